#pragma once

#include <QDialog>

class ListGrid;
class QLineEdit;
class QPushButton;

// The employee picker "领料人查询". The caller fills and opens qywycx with the employees it
// offers, then:
//
//   TFormdcygxx picker(this);
//   if (Prompt::execModal(&picker) == Prompt::Yes)
//       ... bh, xm and lxdh of the current row of dbhouse->qywycx ...
//
// Showing it leaves the caller's rows; "查询" searches by the beginning of the name or phone.
// "选择", Enter in the grid or a double click end it with Yes, "取消" with No.
class TFormdcygxx : public QDialog
{
    Q_OBJECT
public:
    explicit TFormdcygxx(QWidget *owner);

    QLineEdit *Edit1;
    ListGrid *dbgrid3;
    QPushButton *BitBtn3; // 查询
    QPushButton *BitBtn1; // 选择
    QPushButton *BitBtn2; // 取消

protected:
    void showEvent(QShowEvent *event) override;
};
