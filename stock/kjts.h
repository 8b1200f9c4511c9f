#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for an upper and a lower stock limit. "确定" (6) only with two numbers in the boxes;
// the caller fills the boxes and reads them back with upper() and lower().
class TFormkjts : public QDialog
{
    Q_OBJECT
public:
    explicit TFormkjts(QWidget *parent = nullptr);

    double upper() const { return m_upper; }
    double lower() const { return m_lower; }

    QLineEdit *Edit1;     // 库存上限
    QLineEdit *Edit2;     // 库存下限
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

private:
    void BitBtn1Click(); // "确定"

    double m_upper = 0;
    double m_lower = 0;
};
