#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The search prompt of the lists: the caller sets the label; "查询" ends with 6, "取消" with 7.
class TFormspcxts : public QDialog
{
    Q_OBJECT
public:
    explicit TFormspcxts(QWidget *owner);

    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 取消
};
