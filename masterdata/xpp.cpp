/*
 * Runs the camera window. The device list is rebuilt each time the window becomes active, and
 * choosing a device lists its formats by connecting to it briefly. "连结摄像头" starts the stream at
 * the largest size of the chosen format line. Every arriving frame is shown whole, cropped to the
 * view's current selection and kept as m_framed. "拍照" encodes that crop as JPEG into m_picture,
 * which the photo editor may replace. Closing through done or destroying the window disconnects
 * the device and stops the frame timer.
 */
#include "xpp.h"

#include "tpbj.h"

#include "core/dbware.h"
#include "platform/image/capturedevice.h"
#include "platform/image/imageprocessing.h"
#include "platform/image/picturefile.h"
#include "platform/image/pictureview.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/prompt.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Each rectangle is given as left, top and then the differences of its corners, so StartFrame
// spans x 130..360 and y 20..320: width 230, height 300.
const QRect TFormxpp::StartFrame(130, 20, 360 - 130, 320 - 20);
// WideFrame spans x 20..460 and y 5..420, which gives width 440 and height 415.
const QRect TFormxpp::WideFrame(20, 5, 460 - 20, 420 - 5);

// The capture device is made in the initializer list, before buildControls, so the frameArrived
// connection can be made right after the controls exist.
TFormxpp::TFormxpp(QWidget *parent) : QDialog(parent), m_device(CaptureDevice::create(this))
{
    setObjectName(QStringLiteral("Formxpp"));
    setWindowTitle(QStringLiteral("拍照"));
    buildControls();
    connect(m_device, &CaptureDevice::frameArrived, this, &TFormxpp::newFrame);
    // Every showing starts with no snapshot and "确定" disabled, so the dialog can end with 6 only
    // after "拍照" succeeds.
    Image2->clear();
    BitBtn1->setEnabled(false);
    FormActivate();
}

TFormxpp::~TFormxpp()
{
    StopVideo();
}

void TFormxpp::buildControls()
{
    ComboBox7 = new QComboBox(this);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ImageEnView1 = new PictureView(this);
    ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
    ImageEnView1->setMinimumSize(480, 430);
    imgv2 = new PictureView(this);
    imgv2->setObjectName(QStringLiteral("imgv2"));
    imgv2->setFit(true);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    Image2->setFixedSize(240, 180);
    Button6 = namedButton(QStringLiteral("Button6"), QStringLiteral("连结摄像头"), this);
    Button5 = namedButton(QStringLiteral("Button5"), QStringLiteral("断开"), this);
    Button2 = namedButton(QStringLiteral("Button2"), QStringLiteral("显示相框"), this);
    Button1 = namedButton(QStringLiteral("Button1"), QStringLiteral("拍照"), this);
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("照片编辑"), this);
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("取消"), this);
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    // Single-shot: after each connect the frame is shown as StartFrame and widens to WideFrame
    // once, 1800 ms later.
    Timer4->setSingleShot(true);
    Timer4->setInterval(1800);

    auto *settings = new QVBoxLayout;
    settings->addWidget(new QLabel(QStringLiteral("摄像驱动设置"), this));
    settings->addWidget(ComboBox7);
    settings->addWidget(new QLabel(QStringLiteral("分辨率"), this));
    settings->addWidget(ListBox1);
    for (const char *text : {"提示：请先点击连接摄像头按钮！", "然后再点＂拍照＂按钮！"}) {
        auto *hint = new QLabel(QString::fromUtf8(text), this);
        hint->setStyleSheet(QStringLiteral("color: red"));
        settings->addWidget(hint);
    }
    for (QPushButton *b : {Button6, Button5, Button2, Button1, BitBtn3})
        settings->addWidget(b);
    auto *photo = new QGroupBox(QStringLiteral("相片"), this);
    auto *photoLayout = new QVBoxLayout(photo);
    photoLayout->addWidget(Image2);
    auto *side = new QVBoxLayout;
    side->addWidget(imgv2, 1);
    side->addWidget(photo);
    auto *views = new QHBoxLayout;
    views->addLayout(settings);
    views->addWidget(ImageEnView1, 1);
    views->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(views, 1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2}));

    connect(ComboBox7, &QComboBox::activated, this, &TFormxpp::ComboBox7Change);
    connect(Button6, &QPushButton::clicked, this, &TFormxpp::Button6Click);
    connect(Button5, &QPushButton::clicked, this, &TFormxpp::Button5Click);
    connect(Button2, &QPushButton::clicked, this, &TFormxpp::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TFormxpp::Button1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxpp::BitBtn3Click);
    // Because done is overridden, ending with 6 or 7 also disconnects the camera.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
    connect(Timer4, &QTimer::timeout, this, &TFormxpp::Timer4Timer);
}

void TFormxpp::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // This runs on every activation, including the return from the photo editor, so the device
    // list, the formats and the selected row are rebuilt each time.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormxpp::done(int result)
{
    StopVideo();
    QDialog::done(result);
}

void TFormxpp::FormActivate()
{
    ComboBox7->clear();
    ComboBox7->addItems(m_device->deviceNames());
    ListBox1->clear();
    // m_largest is cleared together with ListBox1 so that its indices keep matching the rows of
    // the list.
    m_largest.clear();
    // With no device both lists stay empty, and "连结摄像头" then reports that no camera was found.
    if (ComboBox7->count() == 0)
        return;
    ComboBox7->setCurrentIndex(0);
    ListVideoFormats();
}

void TFormxpp::ComboBox7Change()
{
    if (ComboBox7->currentIndex() >= 0)
        ListVideoFormats();
}

// Listing needs the device connected; it is disconnected again afterwards.
void TFormxpp::ListVideoFormats()
{
    StartVideo();
    ListBox1->clear();
    m_largest.clear();
    for (const CaptureFormatLine &line : captureFormatLines(m_device->formats())) {
        ListBox1->addItem(line.text);
        // The size added here has the same index as the list row just added, which Button6Click
        // relies on.
        m_largest << line.largest;
    }
    // StopVideo also stops Timer4, and leaves the device disconnected until "连结摄像头" is pressed.
    StopVideo();
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

bool TFormxpp::StartVideo()
{
    // A device that is already connected is not connected again; otherwise the device at
    // ComboBox7's current index is connected.
    return m_device->isConnected() || m_device->connectDevice(ComboBox7->currentIndex());
}

void TFormxpp::StopVideo()
{
    Timer4->stop();
    m_device->disconnectDevice();
}

void TFormxpp::Button6Click()
{
    if (ComboBox7->count() == 0) {
        Prompt::message(QStringLiteral("没有找到摄像头！"));
        return;
    }
    const int line = ListBox1->currentRow();
    // The row is tested before m_largest.at, so a list with no selection (row −1) is never
    // indexed. Any failure disconnects the device again before the message.
    if (!StartVideo() || line < 0 || !m_device->run(m_largest.at(line))) {
        StopVideo();
        Prompt::message(QStringLiteral("摄像头连接失败！"));
        return;
    }
    // The frame starts at StartFrame and Timer4 widens it to WideFrame.
    ImageEnView1->setSelection(StartFrame);
    Timer4->start();
}

void TFormxpp::Button5Click()
{
    StopVideo();
}

void TFormxpp::Button2Click()
{
    ImageEnView1->setSelection(StartFrame);
}

void TFormxpp::Timer4Timer()
{
    Timer4->stop();
    ImageEnView1->setSelection(WideFrame);
}

void TFormxpp::newFrame(const QImage &frame)
{
    ImageEnView1->setImage(frame);
    const QRect frameRect = ImageEnView1->selection();
    // An empty selection keeps the whole frame, and the framed preview shows the same image that
    // "拍照" will encode.
    m_framed = frameRect.isEmpty() ? frame : ImageProcessing::crop(frame, frameRect);
    imgv2->setImage(m_framed);
}

void TFormxpp::Button1Click()
{
    Image2->clear();
    // The old snapshot is dropped first, so a failed snapshot leaves no picture and "确定" disabled.
    m_picture.clear();
    BitBtn1->setEnabled(false);
    const QByteArray jpeg = PictureFile::jpeg(m_framed, 90);
    // An empty result is taken to mean that no frame has arrived yet.
    if (jpeg.isEmpty()) {
        Prompt::message(QStringLiteral("没有摄像头画面，请先连接摄像头！"));
        return;
    }
    m_picture = jpeg;
    showPicture();
    BitBtn1->setEnabled(true);
}

void TFormxpp::showPicture()
{
    QString error;
    // The decode error text is not used; the label simply shows whatever image the bytes give.
    const QImage image = PictureFile::fromBytes(m_picture, &error);
    Image2->setPixmap(QPixmap::fromImage(image));
}

void TFormxpp::BitBtn3Click()
{
    if (m_picture.isEmpty()) {
        Prompt::message(QStringLiteral("请先拍照"));
        return;
    }
    // PhotoEditSaved is cleared before the editor runs, so only a "完成编辑保存" in this run replaces
    // m_picture; "返回" leaves the snapshot as it was.
    PhotoEditSaved = false;
    TFormtpbj editor(this, m_picture);
    Prompt::execModal(&editor);
    if (PhotoEditSaved) {
        m_picture = editor.savedJpeg();
        showPicture();
    }
}
