#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Changing the name of an operator; "确定" closes with Yes, "取消" with No.
class TFormxgxm : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgxm(QWidget *owner);

    QLineEdit *Edit1; // 员工编号, read-only
    QLineEdit *Edit2; // 员工姓名
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
