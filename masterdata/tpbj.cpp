/*
 * A picture editing dialog: it shows the picture given as bytes in a PictureView, lets the
 * operator apply whole-image operations, brightness offsets, zoom and cropping, and returns a JPEG
 * of what is shown. Each button operation goes through process, which takes the view's image, runs
 * an ImageProcessing step that reports its progress to ProgressBar1, puts the result back and
 * resets the bar. The visible slider TrackBar6 drives the three hidden sliders TrackBar2 to
 * TrackBar4, whose changes set the view's offsets. m_original keeps the given bytes so that 取消剪切照片
 * can restore them; 完成编辑保存 stores the JPEG in m_saved, sets PhotoEditSaved and accepts, while 返回
 * clears PhotoEditSaved and rejects.
 */
#include "tpbj.h"

#include "core/dbware.h"
#include "platform/image/imageprocessing.h"
#include "platform/image/picturefile.h"
#include "platform/image/pictureview.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// A box that does not hold a whole number counts as 0.
double strength(const QLineEdit *box)
{
    // " 45 " trims to 45 and gives 0.45; "abc" or "4.5" fails toInt and gives 0. Values outside
    // 0..100 are not limited here: 150 gives 1.5.
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    return ok ? value / 100.0 : 0.0;
}

QSlider *slider(QWidget *parent, const char *name, int min, int max, int value)
{
    auto *s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QLineEdit *box(QWidget *parent, const char *name, const char *text)
{
    auto *e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel *hint(const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

} // namespace

TFormtpbj::TFormtpbj(QWidget *parent, const QByteArray &picture)
    : QDialog(parent), m_original(picture)
{
    setObjectName(QStringLiteral("Formtpbj"));
    setWindowTitle(QStringLiteral("图片编辑及处理"));
    setWindowState(Qt::WindowMaximized);
    buildControls();
    QString error;
    ImageEnView1->setImage(PictureFile::fromBytes(picture, &error));
    // FormShow runs once, from the constructor, after the image is set.
    FormShow();
}

void TFormtpbj::buildControls()
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Button4 = namedButton(QStringLiteral("Button4"), QStringLiteral("灰暗"), this);
    Button5 = namedButton(QStringLiteral("Button5"), QStringLiteral("变白"), this);
    Edit12 = box(this, "Edit12", "10");
    Edit13 = box(this, "Edit13", "30");
    Button10 = namedButton(QStringLiteral("Button10"), QStringLiteral("开始调节"), this);
    Edit11 = box(this, "Edit11", "30");
    Button11 = namedButton(QStringLiteral("Button11"), QStringLiteral("开始调节"), this);
    // All four brightness sliders range over -255..255 and start at 0.
    TrackBar6 = slider(this, "TrackBar6", -255, 255, 0);
    TrackBar2 = slider(this, "TrackBar2", -255, 255, 0);
    TrackBar3 = slider(this, "TrackBar3", -255, 255, 0);
    TrackBar4 = slider(this, "TrackBar4", -255, 255, 0);
    // The three hidden sliders are moved only by TrackBar6, through the connection made below.
    for (QSlider *s : {TrackBar2, TrackBar3, TrackBar4})
        s->hide();
    Button2 =
        namedButton(QStringLiteral("Button2"), QStringLiteral("保存选择区域照片/剪切照片"), this);
    Button3 = namedButton(QStringLiteral("Button3"), QStringLiteral("取消剪切照片"), this);
    ImageEnView1 = new PictureView(this);
    ImageEnView1->setObjectName(QStringLiteral("ImageEnView1"));
    // The zoom slider covers 0..100 and starts at 50.
    TrackBar_ImageEn_Zoom = slider(this, "TrackBar_ImageEn_Zoom", 0, 100, 50);
    CheckBox_fit = new QCheckBox(QStringLiteral("自动比例"), this);
    CheckBox_fit->setObjectName(QStringLiteral("CheckBox_fit"));
    BitBtn5 = namedButton(QStringLiteral("BitBtn5"), QStringLiteral("完成编辑保存"), this);
    BitBtn10 = namedButton(QStringLiteral("BitBtn10"), QStringLiteral("返回"), this);

    auto *page = new QGroupBox(QStringLiteral("图片亮度调节"), this);
    auto *left = new QVBoxLayout(page);
    left->addWidget(ProgressBar1);
    auto *brighten = new QGroupBox(QStringLiteral("调亮度"), page);
    auto *brightenRow = new QHBoxLayout(brighten);
    brightenRow->addWidget(Button4);
    brightenRow->addWidget(Button5);
    left->addWidget(brighten);
    auto *saturation = new QGroupBox(QStringLiteral("饱和度调节"), page);
    auto *saturationForm = new QFormLayout(saturation);
    saturationForm->addRow(QStringLiteral("饱和度(0..100)"), Edit12);
    saturationForm->addRow(QStringLiteral("亮度(0..100)"), Edit13);
    saturationForm->addRow(Button10);
    left->addWidget(saturation);
    auto *sharpness = new QGroupBox(QStringLiteral("清晰度"), page);
    auto *sharpnessForm = new QFormLayout(sharpness);
    sharpnessForm->addRow(QStringLiteral("范围(0..100)"), Edit11);
    sharpnessForm->addRow(Button11);
    left->addWidget(sharpness);
    auto *brightness = new QGroupBox(QStringLiteral("亮度调节"), page);
    auto *brightnessRow = new QVBoxLayout(brightness);
    brightnessRow->addWidget(TrackBar6);
    left->addWidget(brightness);
    left->addWidget(Button2);
    left->addWidget(Button3);
    for (const char *text : {"提示:选择区域显示：可以先", "按下鼠标左键拖动鼠标就可以了！",
                             "照片符合要求直接点“完成编辑", "保存”按钮！"})
        left->addWidget(hint(text, page));
    left->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(TrackBar_ImageEn_Zoom, 1);
    top->addWidget(CheckBox_fit);
    top->addWidget(BitBtn5);
    top->addWidget(BitBtn10);
    auto *right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(ImageEnView1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(page);
    layout->addLayout(right, 1);

    connect(Button4, &QPushButton::clicked, this, &TFormtpbj::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFormtpbj::Button5Click);
    connect(Button10, &QPushButton::clicked, this, &TFormtpbj::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &TFormtpbj::Button11Click);
    connect(Button2, &QPushButton::clicked, this, &TFormtpbj::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFormtpbj::Button3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormtpbj::BitBtn5Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TFormtpbj::BitBtn10Click);
    connect(CheckBox_fit, &QCheckBox::toggled, this, &TFormtpbj::CheckBox_fitClick);
    connect(TrackBar_ImageEn_Zoom, &QSlider::valueChanged, this,
            &TFormtpbj::TrackBar_ImageEn_ZoomChange);
    // Moving TrackBar6 to 40 sets TrackBar2, 3 and 4 to 40 in turn; each change calls
    // ApplyColorAdjust, so the view gets (40,0,0), then (40,40,0), then (40,40,40) when starting
    // from 0.
    connect(TrackBar6, &QSlider::valueChanged, this, [this](int value) {
        for (QSlider *s : {TrackBar2, TrackBar3, TrackBar4})
            s->setValue(value);
    });
    for (QSlider *s : {TrackBar2, TrackBar3, TrackBar4})
        connect(s, &QSlider::valueChanged, this, &TFormtpbj::ApplyColorAdjust);
}

void TFormtpbj::FormShow()
{
    ProgressBar1->setValue(0);
    // The slider already holds 50 from its creation, so this setValue emits no valueChanged; the
    // view's zoom is therefore set directly on the next line.
    TrackBar_ImageEn_Zoom->setValue(50);
    ImageEnView1->setZoom(50);
}

template <class F> void TFormtpbj::process(F step)
{
    // A null image, when nothing could be shown, skips the step and leaves the bar untouched.
    QImage image = ImageEnView1->image();
    if (image.isNull())
        return;
    // The step gets a callback that moves the bar to each percent it reports while it runs.
    step(image, [this](int percent) { ProgressBar1->setValue(percent); });
    ImageEnView1->setImage(image);
    ProgressBar1->setValue(0);
}

void TFormtpbj::Button4Click()
{
    process([](QImage &image, const ImageProcessing::Progress &p) {
        ImageProcessing::grayWorld(image, p);
    });
}

void TFormtpbj::Button5Click()
{
    process([](QImage &image, const ImageProcessing::Progress &p) {
        ImageProcessing::whitePatch(image, p);
    });
}

// The saturation box drives the brightness (value) channel and the brightness box the
// saturation channel, as the operators know it.
void TFormtpbj::Button10Click()
{
    // With the defaults, Edit12's "10" gives 0.10 as the first argument and Edit13's "30" gives
    // 0.30 as the second.
    const double value = strength(Edit12);
    const double saturation = strength(Edit13);
    process([value, saturation](QImage &image, const ImageProcessing::Progress &p) {
        ImageProcessing::histogramAdjust(image, value, saturation, p);
    });
}

void TFormtpbj::Button11Click()
{
    // With the default "30" the amount is 0.30.
    const double amount = strength(Edit11);
    process([amount](QImage &image, const ImageProcessing::Progress &p) {
        ImageProcessing::contrast(image, amount, p);
    });
}

void TFormtpbj::ApplyColorAdjust()
{
    // Only the view's offsets change here; no process() step runs, so the progress bar stays as it
    // is.
    ImageEnView1->setOffsets(TrackBar2->value(), TrackBar3->value(), TrackBar4->value());
}

void TFormtpbj::CheckBox_fitClick()
{
    if (CheckBox_fit->isChecked()) {
        ImageEnView1->setFit(true);
        // The blocker keeps this setValue from calling TrackBar_ImageEn_ZoomChange, which would
        // call setZoom on the view and rewrite the checkbox text while fit is on.
        const QSignalBlocker block(TrackBar_ImageEn_Zoom);
        // The slider shows the fit's zoom truncated to int and clamped to its 0..100 range: a zoom
        // of 37.6 shows 37, one of 140 shows 100.
        TrackBar_ImageEn_Zoom->setValue(int(ImageEnView1->zoom()));
        TrackBar_ImageEn_Zoom->setEnabled(false);
    } else {
        ImageEnView1->setFit(false);
        TrackBar_ImageEn_Zoom->setEnabled(true);
        // Turning fit off applies the zoom the slider holds, which may be the fit zoom copied into
        // it above.
        ImageEnView1->setZoom(TrackBar_ImageEn_Zoom->value());
    }
}

void TFormtpbj::TrackBar_ImageEn_ZoomChange()
{
    const int position = TrackBar_ImageEn_Zoom->value();
    ImageEnView1->setZoom(position);
    // The checkbox text carries the percent, for example 自动比例(75%) at position 75.
    CheckBox_fit->setText(QStringLiteral("自动比例(%1%)").arg(position));
}

void TFormtpbj::Button2Click()
{
    const QRect selection = ImageEnView1->selection();
    // The selection is empty when nothing was dragged, or after a crop or 取消剪切照片 cleared it.
    if (selection.isEmpty()) {
        Prompt::message(QStringLiteral("请先按下鼠标左键拖动选择区域！"));
        return;
    }
    // The crop takes image(), not shownImage(), and the selection is cleared afterwards so a
    // second click asks for a new area.
    ImageEnView1->setImage(ImageProcessing::crop(ImageEnView1->image(), selection));
    ImageEnView1->setSelection(QRect());
    // setChecked(false) calls CheckBox_fitClick only when the box was checked; the next lines do
    // the same work for the case where it was not.
    CheckBox_fit->setChecked(false);
    ImageEnView1->setFit(false);
    TrackBar_ImageEn_Zoom->setEnabled(true);
    ImageEnView1->setZoom(TrackBar_ImageEn_Zoom->value());
}

void TFormtpbj::Button3Click()
{
    QString error;
    // Reading m_original again drops every crop and processing step done since the dialog opened.
    const QImage original = PictureFile::fromBytes(m_original, &error);
    if (original.isNull()) {
        Prompt::message(QStringLiteral("图片读取失败：") + error);
        return;
    }
    ImageEnView1->setImage(original);
    ImageEnView1->setSelection(QRect());
}

// What the operator sees is what is saved, brightness included.
void TFormtpbj::BitBtn5Click()
{
    // shownImage is encoded at quality 80, while ReencodePhoto encodes chosen files at 95.
    const QByteArray jpeg = PictureFile::jpeg(ImageEnView1->shownImage(), 80);
    if (jpeg.isEmpty()) {
        Prompt::message(QStringLiteral("图片保存失败！"));
        return;
    }
    m_saved = jpeg;
    // The flag is set before accept(), and the JPEG stays in m_saved for the caller to read.
    PhotoEditSaved = true;
    Prompt::message(QStringLiteral("图片保存成功！"));
    accept();
}

void TFormtpbj::BitBtn10Click()
{
    // A caller reading PhotoEditSaved after 返回 sees that nothing was saved.
    PhotoEditSaved = false;
    reject();
}
