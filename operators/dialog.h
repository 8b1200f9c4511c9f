#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password entry of the operator window: the caller names the operator in Label2.
class TDialogfm : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogfm(QWidget *owner);

    // The password typed, when the dialog was closed with "确定" (also Enter); empty otherwise.
    QString password() const;

    QLabel *Label2;
    QLineEdit *Edit1;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
