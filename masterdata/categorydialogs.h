#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The name of a new category, beside or under the chosen one, whose name and parent's name the
// caller shows in the two labels. "确定" ends it with Yes, "返回" with No.
class TFormxzqy : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxzqy(QWidget *owner);

    QLineEdit *Edit1;
    QLabel *lblNodeCaption;
    QLabel *lblParentCaption;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 返回
};

// The new name of a category, which the caller puts into Edit1 first. "确定" ends it with Yes,
// "取消" with No.
class TFormxgt : public QDialog
{
    Q_OBJECT
public:
    explicit TFormxgt(QWidget *owner);

    QLineEdit *Edit1;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消
};
