#pragma once

#include <QDialog>

class ListGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The stock limits of ticked stock rows, one at a time or all at once, stored with the status
// the rows' quantities give then. The ticks belong to this window alone.
class TFormkjxx : public QDialog
{
    Q_OBJECT
public:
    explicit TFormkjxx(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // goods code, name or model
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 单个设置库存上下限
    QPushButton *BitBtn3; // 批量设置库存上下限
    QPushButton *BitBtn4; // 返回
    QCheckBox *cb1;       // 全选
    ListGrid *DBGrid2;

public slots:
    void BitBtn1Click(); // "查询"
    void cb1Click();
    void BitBtn2Click(); // "单个设置库存上下限"
    void BitBtn3Click(); // "批量设置库存上下限"

protected:
    void done(int result) override;

private:
    void buildControls();
    void updateLimits(int row, double sx, double xx);
    // The limits typed into the prompt, shown with the current row's; false when cancelled.
    bool askLimits(double *sx, double *xx);
};
