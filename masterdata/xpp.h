#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>

class CaptureDevice;
class PictureView;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The photo window: a live camera picture, a frame drawn on it, a snapshot of the framed part
// as JPEG, and the photo editor for it. "确定" (6) is possible only after a snapshot taken in
// this showing; the goods editor then takes picture().
class TFormxpp : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxpp(QWidget *parent = nullptr);
    ~TFormxpp() override;

    // The snapshot (or its edited version) as JPEG bytes.
    QByteArray picture() const { return m_picture; }

    static const QRect StartFrame; // (130,20)–(360,320), also "显示相框"
    static const QRect WideFrame;  // (20,5)–(460,420), 1.8 s after connecting

    QComboBox *ComboBox7;      // capture devices
    QListWidget *ListBox1;     // formats of the device
    PictureView *ImageEnView1; // live picture, shown 1:1
    PictureView *imgv2;        // the framed part
    QLabel *Image2;            // the snapshot
    QPushButton *Button6;      // 连结摄像头
    QPushButton *Button5;      // 断开
    QPushButton *Button2;      // 显示相框
    QPushButton *Button1;      // 拍照
    QPushButton *BitBtn3;      // 照片编辑
    QPushButton *BitBtn1;      // 确定
    QPushButton *BitBtn2;      // 取消
    QTimer *Timer4;

public slots:
    void FormActivate();
    void ComboBox7Change();
    void Button6Click(); // "连结摄像头"
    void Button5Click(); // "断开"
    void Button2Click(); // "显示相框"
    void Timer4Timer();
    void Button1Click(); // "拍照"
    void BitBtn3Click(); // "照片编辑"

protected:
    void changeEvent(QEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void ListVideoFormats();
    bool StartVideo();
    void StopVideo();
    void newFrame(const QImage &frame);
    void showPicture();

    CaptureDevice *m_device;
    QImage m_framed; // the framed part of the last frame
    QByteArray m_picture;
    QList<QSize> m_largest; // per line of ListBox1
};
