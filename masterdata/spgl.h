#pragma once

#include "categorylist.h"

class QPushButton;

// The goods list: materials and products beside the goods category tree.
class TFormspgl : public CategoryListForm
{
    Q_OBJECT
public:
    TFormspgl();

    QPushButton *BitBtn9; // 新增
    QPushButton *BitBtn1; // 修改
    QPushButton *BitBtn6; // 全部删除
    QPushButton *BitBtn8; // 查询

    void BitBtn9Click(); // "新增"
    void BitBtn1Click(); // "修改"
    void BitBtn6Click(); // "全部删除"
    void BitBtn8Click(); // "查询"
};

extern TFormspgl *Formspgl;
