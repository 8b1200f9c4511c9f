#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The support dialog: whom to contact for help.
class TFormzxbz : public QDialog
{
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget *owner);

    QLabel *Image1;
    QLabel *Label7;
    QLabel *Label8, *Label2, *Label9, *Label5;
    QLabel *Label17;
    QLineEdit *Edit1;
    QProgressBar *pg1;
    QPushButton *BitBtn6; // 自动升级
    QPushButton *BitBtn3; // 返回

public slots:
    void BitBtn6Click(); // "自动升级"
};
