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
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    virtual void BitBtn4Click() {}
    void spSkinButton2Click();
    void spSkinButton6Click();
    void spSkinButton3Click();
    void spSkinButton1Click();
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
