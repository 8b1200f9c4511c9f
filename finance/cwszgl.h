#pragma once

#include "core/mdiform.h"

class Dataset;
class ListGrid;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Report;
class StatusPanels;
struct StatementSide;

// One tab of the income and expense window: the ledger rows of one kind for a period.
class LedgerTab : public QWidget
{
    Q_OBJECT
public:
    // The component names of the tab's controls, as the window's code addresses them.
    struct Names
    {
        const char *nameBox, *monthly, *yearly, *startBox, *endBox, *startButton, *endButton;
        const char *query, *add, *remove, *exportList, *close, *reprint, *design, *grid;
    };

    LedgerTab(const StatementSide &side, Dataset *list, const Names &names, QWidget *parent);

    const StatementSide &side;
    Dataset *list;
    QLineEdit *nameBox, *startBox, *endBox;
    QRadioButton *monthly, *yearly;
    QPushButton *startButton, *endButton;
    QPushButton *queryButton, *addButton, *removeButton, *exportButton, *closeButton;
    QPushButton *reprintButton, *designButton;
    ListGrid *grid;

    void setMonth();
    void setYear();
};

// "财务收支管理": receipts and payments of a period with their totals and balance.
class TFormcwszgl : public MdiForm
{
    Q_OBJECT
public:
    TFormcwszgl();

    QTabWidget *pgg1;
    LedgerTab *TabSheet1, *TabSheet2;
    StatusPanels *sb1;
    Report *RMsdg;

    void FormShow();
    void query(LedgerTab *tab);
    void addEntry(LedgerTab *tab);
    void removeEntry(LedgerTab *tab);
    void reprint(LedgerTab *tab);
    void design(LedgerTab *tab);
    void pgg1Change();

protected:
    void formClose() override;

private:
    void connectTab(LedgerTab *tab);
};

extern TFormcwszgl *Formcwszgl;
