#pragma once

#include "statementside.h"

#include "core/mdiform.h"
#include "platform/grid/gridcolumn.h"

class ListGrid;
class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Report;

// The statement window of one side: the statement of one party on the first tab, the statements
// of all parties on the second. Both sides share the local statement tables, so each shows the
// statement built last in either.
class StatementWindow : public MdiForm
{
    Q_OBJECT
public:
    // One-party tab.
    QTabWidget *pgc;
    QWidget *TabSheet1;
    QLineEdit *Edit1, *Edit4, *Edit2, *Edit3;
    QPushButton *BitBtn9, *BitBtn7, *BitBtn8;
    QPushButton *BitBtn1, *BitBtn5, *BitBtn17, *BitBtn2, *BitBtn4, *BitBtn6;
    QProgressBar *pgg1;
    QLabel *Label9, *Label8;
    ListGrid *DBGridEh2;

    // All-parties tab.
    QWidget *TabSheet3;
    QLineEdit *Edit8, *Edit9;
    QPushButton *BitBtn23, *BitBtn24;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QPushButton *BitBtn18, *BitBtn22, *BitBtn26, *BitBtn25, *BitBtn19, *BitBtn29, *BitBtn20;
    QProgressBar *pgg2;
    QLabel *Label14, *Label15;
    ListGrid *DBGridEh4;
    ListGrid *DBGridEh5;
    QMenu *PopupMenu1;
    QAction *N1;

    void BitBtn9Click();
    void BitBtn1Click();
    void BitBtn5Click();
    void BitBtn4Click();
    void BitBtn18Click();
    void rbb1Click();
    void rbb2Click();
    void BitBtn25Click();
    void BitBtn19Click();
    void BitBtn29Click();
    void BitBtn17Click();
    void BitBtn22Click();
    void BitBtn2Click();
    void N1Click();
    void pgcChange();

protected:
    template <class T>
    StatementWindow(T *&instance, Side side)
        : MdiForm(instance, StatementSide::of(side).caption), m_side(StatementSide::of(side))
    {
        build();
    }

    void formClose() override;

private:
    void build();
    QWidget *buildOnePartyTab();
    QWidget *buildAllPartiesTab();
    QList<GridColumn> lineColumns(bool allParties) const;
    void FormShow();
    void openSummaries();
    void openPartyLines();
    bool confirmDelete();
    void previewStatement();
    QString templatePath() const;

    const StatementSide &m_side;
    QButtonGroup *m_filter;
    Report *m_report;
};
