#pragma once

#include "core/mdiform.h"

class ListGrid;
class QLineEdit;
class QPushButton;

// The employee list: a search by name or phone, and the employees added, changed, deleted and
// exported from there.
class TFormywygl : public MdiForm
{
    Q_OBJECT
public:
    TFormywygl();

    QLineEdit *Edit1; // 姓名或电话
    ListGrid *dbgrid3;
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 修改
    QPushButton *BitBtn4; // 删除
    QPushButton *BitBtn5; // 导出Excel
    QPushButton *BitBtn6; // 返回

public slots:
    void BitBtn1Click(); // "查询"
    void BitBtn2Click(); // "新增"
    void BitBtn3Click(); // "修改"
    void BitBtn4Click(); // "删除"
    void BitBtn5Click(); // "导出Excel"

protected:
    void formClose() override;

private:
    void buildControls();
    bool hasRows() const;
};

extern TFormywygl *Formywygl;
