#pragma once

#include "core/mdiform.h"

class Dataset;
class DocEditorBase;
class ListGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class StatusPanels;
struct DocKind;

// The list of the stored documents of one kind: filter, totals, the lines of the current
// document, new, modify, delete and export. A kind's list derives from it, passes its DocKind
// and instance variable, declares its grid columns (headerGrid, lineGrid), creates its editor
// (createEditor), implements the partner look-up of the filter (BitBtn4Click) when its kind has
// one, and calls FormShow at the end of its constructor. An opening-balance document is listed but
// neither modified nor deleted here.
//
// The widgets by name (the list's rows are the kind's headerTable, one row a document):
//   filter  "查询条件": Edit4 partner: start of code, or name or initials anywhere (caption
//           listPartnerCaption; ">>>" BitBtn4 when listPartnerLookup), Edit2 "日期从" (">>>"
//           BitBtn2) and Edit3 "到" (">>>" BitBtn3), Edit1 number anywhere (listNumberCaption;
//           only when listNumberFilter), Edit5 "备注" (bzsm), ComboBox2 "操作员" (czy),
//           ComboBox3 "业务员" (ywy; only when listSalesmanFilter)
//   buttons spSkinButton5 "查询" (BitBtn1Click), spSkinButton2 "新增", spSkinButton6 the kind's
//           "修改" (listModifyCaption), spSkinButton3 "导出Excel", spSkinButton1 "删除",
//           spSkinButton4 "返回"
//   grids   dbgrid3 the documents (headerGrid(); a click shows its lines), with sb1 below it:
//           "总数量" and "总金额" of the documents listed; the lines of the current document on
//           a tab (lineGrid(), named by listLinesGridName: dbgrid55 for stock-in, DBGrid2 for
//           sales and requisition)
class DocListBase : public MdiForm
{
    Q_OBJECT
public:
    template <class T>
    DocListBase(T *&instance, const DocKind &kind)
        : MdiForm(instance, windowCaption(kind)), m_kind(kind)
    {
        build();
    }

    const DocKind &kind() const { return m_kind; }
    Dataset *headers() const;
    Dataset *lines() const;

public slots:
    void FormShow();
    void BitBtn1Click();           // "查询" (spSkinButton5)
    void BitBtn2Click();           // ">>>" beside "日期从": date picker
    void BitBtn3Click();           // ">>>" beside "到": date picker
    virtual void BitBtn4Click() {} // ">>>" beside the partner box
    void spSkinButton2Click();     // "新增"
    void spSkinButton6Click();     // the kind's "修改"
    void spSkinButton3Click();     // "导出Excel"
    void spSkinButton1Click();     // "删除"
    void dbgrid3CellClick();

protected:
    virtual DocEditorBase *createEditor() = 0;
    void formClose() override;

    ListGrid *headerGrid() const { return m_headerGrid; }
    ListGrid *lineGrid() const { return m_lineGrid; }
    QLineEdit *edit(const QString &name) const;
    void showLinesOf(const QString &number);

private:
    static QString windowCaption(const DocKind &kind);
    void build();
    void runEditor(DocEditorBase *editor);
    bool refusedOpening();

    const DocKind &m_kind;
    ListGrid *m_headerGrid = nullptr;
    ListGrid *m_lineGrid = nullptr;
    StatusPanels *m_status = nullptr;
    QComboBox *m_operator = nullptr;
    QComboBox *m_salesman = nullptr;
};
