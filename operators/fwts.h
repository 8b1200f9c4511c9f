#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

// The data scopes an operator can have: every document, or only the documents it wrote.
inline QStringList OperatorScopes()
{
    return {QStringLiteral("所有"), QStringLiteral("自已输入的数据")};
}

// Choosing the data scope of an operator; "确定" closes with Yes, "取消" with No.
class TFormfwts : public QDialog
{
    Q_OBJECT
public:
    explicit TFormfwts(QWidget *owner);

    QComboBox *ComboBox1;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消
};
