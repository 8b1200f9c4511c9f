#pragma once

#include "core/mdiform.h"

class ListGrid;
class QComboBox;
class QLineEdit;
class StatusPanels;
struct DocKind;

// The read-only query over the stored lines of one kind, by partner, dates, number, warehouse,
// remark and goods, with totals and export. A kind's query derives from it, passes its DocKind
// and instance variable, declares the grid's columns (grid) and implements the partner
// look-up of the filter (BitBtn4Click), and calls FormShow at the end of its constructor. When
// the kind says so, an operator who may see only his own documents sees only his own lines.
//
// The widgets by name (the rows are the kind's lineTable, one row a line of a document):
//   filter  "查询条件": Edit4 partner: start of code, or name or phone anywhere
//           (listPartnerCaption; ">>>" BitBtn4), Edit2 "日期从" (">>>" BitBtn2) and Edit3 "到"
//           (">>>" BitBtn3), Edit1 document number anywhere (listNumberCaption), cbck "仓库名"
//           (ckmc), Edit5 "备注" (bzsm), Edit6 goods: code, name or model anywhere
//           (lineQueryGoodsCaption)
//   buttons spSkinButton5 "查询" (BitBtn1Click), spSkinButton2 "导出Excel", spSkinButton4 "返回"
//   grid    DBGrid2 the lines found (grid()), with sb1 below it: their "总数量" and "总金额"
class LineQueryBase : public MdiForm
{
    Q_OBJECT
public:
    template <class T>
    LineQueryBase(T *&instance, const DocKind &kind)
        : MdiForm(instance, windowCaption(kind)), m_kind(kind)
    {
        build();
    }

public slots:
    void FormShow();
    void BitBtn1Click();             // "查询" (spSkinButton5)
    void BitBtn2Click();             // ">>>" beside "日期从": date picker
    void BitBtn3Click();             // ">>>" beside "到": date picker
    virtual void BitBtn4Click() = 0; // ">>>" beside the partner box
    void spSkinButton2Click();       // "导出Excel"

protected:
    void formClose() override;
    ListGrid *grid() const { return m_grid; }
    QLineEdit *edit(const QString &name) const;

private:
    static QString windowCaption(const DocKind &kind);
    void build();
    void showTotals(double quantity, double amount);

    const DocKind &m_kind;
    ListGrid *m_grid = nullptr;
    StatusPanels *m_status = nullptr;
    QComboBox *m_warehouse = nullptr;
};
