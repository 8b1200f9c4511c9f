#pragma once

#include <QByteArray>
#include <QDialog>

class PictureView;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;

// The photo editor: white balance, histogram, contrast and brightness adjustment, zoom and
// crop of one picture. "完成编辑保存" sets PhotoEditSaved and keeps the result as JPEG bytes
// (savedJpeg()); "返回" clears it.
class TFormtpbj : public QDialog
{
    Q_OBJECT
public:
    // picture: the JPEG bytes to edit; "取消剪切照片" goes back to them.
    TFormtpbj(QWidget *parent, const QByteArray &picture);

    QByteArray savedJpeg() const { return m_saved; }

    QProgressBar *ProgressBar1;
    QPushButton *Button4;  // 灰暗
    QPushButton *Button5;  // 变白
    QLineEdit *Edit12;     // 饱和度(0..100): strength of the value channel
    QLineEdit *Edit13;     // 亮度(0..100): strength of the saturation channel
    QPushButton *Button10; // 开始调节 (histogram)
    QLineEdit *Edit11;     // 范围(0..100)
    QPushButton *Button11; // 开始调节 (contrast)
    QSlider *TrackBar6;    // brightness, −255..255
    QSlider *TrackBar2, *TrackBar3, *TrackBar4; // red, green, blue offsets, hidden
    QPushButton *Button2;                       // 保存选择区域照片/剪切照片
    QPushButton *Button3;                       // 取消剪切照片
    PictureView *ImageEnView1;
    QSlider *TrackBar_ImageEn_Zoom;
    QCheckBox *CheckBox_fit;
    QPushButton *BitBtn5;  // 完成编辑保存
    QPushButton *BitBtn10; // 返回

public slots:
    void Button4Click();  // "灰暗"
    void Button5Click();  // "变白"
    void Button10Click(); // "开始调节" of the saturation
    void Button11Click(); // "开始调节" of the sharpness
    void Button2Click();  // "保存选择区域照片/剪切照片"
    void Button3Click();  // "取消剪切照片"
    void BitBtn5Click();  // "完成编辑保存"
    void BitBtn10Click(); // "返回"
    void CheckBox_fitClick();
    void TrackBar_ImageEn_ZoomChange();
    void ApplyColorAdjust();

private:
    void buildControls();
    void FormShow();
    // Runs one processing step on the picture with the progress bar, then resets it.
    template <class F> void process(F step);

    QByteArray m_original;
    QByteArray m_saved;
};
