#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// A customer's points: the caller shows the customer's code and name and its current points;
// "确定" ends it with Yes, "取消" with No.
class TFormxgqcjf : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgqcjf(QWidget *owner);

    QLineEdit *Edit1; // 客户编号, read-only
    QLineEdit *Edit2; // 客户名称, read-only
    QLineEdit *Edit3; // 当前积分
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
