#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "修改记录": the amounts and remark of one statement line. 确定 ends with 6, 取消 with 7.
class TFormxgcwdz : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgcwdz(QWidget *owner);

    QLineEdit *Edit1; // 销售金额 (je)
    QLineEdit *Edit2; // 已收款金额 (yfkje)
    QLineEdit *Edit3; // 余额（欠款） (qkje)
    QLineEdit *Edit4; // 备注说明 (bzsm)
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
