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
    QLineEdit *Edit1;         // the party's name (">>>" BitBtn9: look-up)
    QLineEdit *Edit4;         // the party's code, filled by the look-up
    QLineEdit *Edit2, *Edit3; // period start and end (">>>" BitBtn7, BitBtn8)
    QPushButton *BitBtn9, *BitBtn7, *BitBtn8;
    // 查询统计, 导出Excel, 打印, 报表设计, 删除当前对账数据, 返回
    QPushButton *BitBtn1, *BitBtn5, *BitBtn17, *BitBtn2, *BitBtn4, *BitBtn6;
    QProgressBar *pgg1;
    QLabel *Label9, *Label8; // hints: the side's, and that a negative debt shows as 余款
    ListGrid *DBGridEh2;     // the statement's lines (qcwhzbd) with the monthly subtotals

    // All-parties tab.
    QWidget *TabSheet3;
    QLineEdit *Edit8, *Edit9; // period start and end (">>>" BitBtn23, BitBtn24)
    QPushButton *BitBtn23, *BitBtn24;
    QRadioButton *rbb1, *rbb2, *rbb3; // 所有, 欠款记录, 结清款记录
    // 查询统计, 打印, 报表设计, 导出对账汇总Excel, 导出对账明细Excel, 删除当前对账数据, 返回
    QPushButton *BitBtn18, *BitBtn22, *BitBtn26, *BitBtn25, *BitBtn19, *BitBtn29, *BitBtn20;
    QProgressBar *pgg2;
    QLabel *Label14, *Label15; // the hints, as Label9 and Label8
    ListGrid *DBGridEh4;       // a summary row a party (qplhz): opening, period and closing sums
    ListGrid *DBGridEh5;       // the statement lines of the current summary row (qplmx)
    QMenu *PopupMenu1;         // DBGridEh5's menu
    QAction *N1;

    void BitBtn9Click();  // ">>>" beside the partner name: partner look-up
    void BitBtn1Click();  // "查询统计", one party
    void BitBtn5Click();  // "导出Excel"
    void BitBtn4Click();  // "删除当前对账数据", one party
    void BitBtn18Click(); // "查询统计", all parties
    void rbb1Click();     // "所有"
    void rbb2Click();     // "欠款记录" and "结清款记录"
    void BitBtn25Click(); // "导出对账汇总Excel"
    void BitBtn19Click(); // "导出对账明细Excel"
    void BitBtn29Click(); // "删除当前对账数据", all parties
    void BitBtn17Click(); // "打印", one party
    void BitBtn22Click(); // "打印", all parties
    void BitBtn2Click();  // "报表设计", on both tabs (BitBtn2, BitBtn26)
    void N1Click();       // "修改一行记录" in the all-parties lines' menu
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
