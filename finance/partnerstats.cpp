/*
 * Fills a per-partner statistics window for either customers or suppliers. One query joins each
 * partner with its sums of documents, ledger rows and returns, all in cents. Calculated fields
 * turn these sums into the document total, the paid total and the outstanding debt, and the grid
 * shows them with footer sums. buildControls sets up the query, fields and handler before the grid
 * is bound and runs the first query. BitBtn1Click rebinds the parameters and reopens the rows, and
 * formClose stops the sums and closes the rows.
 */
#include "partnerstats.h"

#include "fileexport.h"
#include "statementside.h"

#include "core/datahub.h"
#include "core/dbware.h"
#include "core/listexport.h"
#include "platform/db/dataset.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void PartnerStatsForm::buildControls()
{
    // This flag picks the shared dataset's name, the first column's title, the filter label and
    // the print title.
    const bool customers = m_side.side == Side::Customer;
    // Rows of the window's own: the partner lists and pickers refill the shared ones.
    rows = DataHub::own(customers ? QStringLiteral("qkhcx") : QStringLiteral("qgyscx"), this);
    // The documents leave the opening-balance document out, since the opening arrears are
    // counted apart, and their returns come off them as in the statements; the ledger counts
    // the rows of this side's kind only. Every sum is in whole cents, as the statements count,
    // and so is each opening debt, so that the footer adds the cents the rows show.
    rows->setSql(
        QStringLiteral("select p.%1,p.%2,p.lxr,p.lxdh,cents(p.qcqkje)/100.0 as qcqkje,d.je as "
                       "expr1001,h.hkje as expr1002,"
                       "r.je as expr1003 from %3 p left join (select khbh,sum(cents(je)) as je "
                       "from %4 where coalesce(sfqc,'')<> :sfqc group by khbh) d on d.khbh=p.%1 "
                       "left join (select khbh,sum(cents(hkje)) as hkje from dd_hkb where bz= :bz "
                       "group by khbh) h on h.khbh=p.%1 left join (select khbh,sum(cents(je)) as "
                       "je from %5 group by khbh) r on r.khbh=p.%1 where p.%1 like :%1 or p.%2 "
                       "like :%2 or p.lxdh like :lxdh order by p.%1 ")
            .arg(m_side.account.partnerKey, m_side.account.nameColumn, m_side.account.partnerTable,
                 m_side.account.headerTable, m_side.returnHeaderTable));
    // These three fields hold no database column; calculate fills them from the aliases expr1001
    // (documents), expr1002 (ledger rows) and expr1003 (returns), plus qcqkje.
    rows->addCalculatedField(m_side.account.totalColumn);
    rows->addCalculatedField(m_side.account.paidColumn);
    rows->addCalculatedField(QStringLiteral("zqkje"));
    // The handler is set before the grid is bound and before the first open, so every row arrives
    // with its fields computed.
    rows->onCalcFields = [this](Dataset &row) { calculate(row); };

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"), this);
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("打印列表"), this);
    BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("返回"), this);

    // Every money column shows two decimals and sums in the footer.
    const auto money = [](const QString &field, const QString &title) {
        return GridColumn{.fieldName = field,
                          .title = title,
                          .width = 100,
                          .displayFormat = QStringLiteral("0.00"),
                          .footer = GridColumn::Footer::Sum};
    };
    dbgrid3 = new ListGrid(this);
    dbgrid3->setObjectName(QStringLiteral("dbgrid3"));
    // The code column's footer carries only the label in front of the sums.
    dbgrid3->setColumns(
        {{.fieldName = m_side.account.partnerKey,
          .title = customers ? QStringLiteral("客户编号") : QStringLiteral("供应商编号"),
          .width = 90,
          .footer = GridColumn::Footer::Text,
          .footerText = QStringLiteral("合计：")},
         {.fieldName = m_side.account.nameColumn, .title = QStringLiteral("名称"), .width = 204},
         {.fieldName = QStringLiteral("lxr"), .title = QStringLiteral("联系人"), .width = 62},
         {.fieldName = QStringLiteral("lxdh"), .title = QStringLiteral("联系方式"), .width = 113},
         money(QStringLiteral("qcqkje"), QStringLiteral("期初欠款")),
         money(m_side.account.totalColumn, QStringLiteral("应付款金额")),
         money(m_side.account.paidColumn, QStringLiteral("已付款金额")),
         money(QStringLiteral("zqkje"), QStringLiteral("累计欠款金额"))});
    dbgrid3->setDataset(rows);

    connect(BitBtn1, &QPushButton::clicked, this, Guard::guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, Guard::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, Guard::guarded([this] { BitBtn3Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);

    auto *filter = new QGroupBox(QStringLiteral("统计条件"), this);
    auto *filterLayout = new QHBoxLayout(filter);
    filterLayout->addWidget(new QLabel(customers ? QStringLiteral("客户编号或名称或电话")
                                                 : QStringLiteral("供应商编号或名称或电话"),
                                       filter));
    filterLayout->addWidget(Edit1);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        filterLayout->addWidget(b);
    filterLayout->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addWidget(dbgrid3, 1);
    // The first query runs at once with Edit1 empty, so the pattern "%%" matches any partner whose
    // code, name or phone is not null.
    Guard::run([this] { BitBtn1Click(); });
}

void PartnerStatsForm::calculate(Dataset &row)
{
    const auto cents = [&row](const char *field) {
        return row.field(QLatin1String(field)).asLargeInt();
    };
    // Returns come off the document sum before the debt is worked out.
    const qint64 documents = cents("expr1001") - cents("expr1003");
    const qint64 paid = cents("expr1002");
    row.setValue(m_side.account.totalColumn, Money::amount(documents));
    row.setValue(m_side.account.paidColumn, Money::amount(paid));
    // Example: opening debt 500.00 (50000 cents), documents 150000, returns 20000, paid 100000
    // gives 50000 + 130000 - 100000 = 80000 cents, shown as 800.00.
    row.setValue(QStringLiteral("zqkje"),
                 Money::amount(Money::cents(row.field(QStringLiteral("qcqkje")).asFloat()) +
                               documents - paid));
}

void PartnerStatsForm::BitBtn1Click()
{
    // The sums are worked out once for the new rows, not while they arrive.
    dbgrid3->setSumListActive(false);
    rows->close();
    // The same pattern goes to all three parameters, so "13" becomes "%13%" and matches a
    // substring of the code, name or phone.
    const QString pattern = QLatin1Char('%') + Edit1->text() + QLatin1Char('%');
    rows->setParameter(m_side.account.partnerKey, pattern);
    rows->setParameter(m_side.account.nameColumn, pattern);
    rows->setParameter(QStringLiteral("lxdh"), pattern);
    // Documents whose sfqc is "Y" are left out of the document sum.
    rows->setParameter(QStringLiteral("sfqc"), QStringLiteral("Y"));
    // Only ledger rows whose bz is this side's kind are summed.
    rows->setParameter(QStringLiteral("bz"), m_side.account.ledgerKind);
    rows->open();
    dbgrid3->setSumListActive(true);
}

void PartnerStatsForm::BitBtn2Click()
{
    // With no open rows, or none found, nothing is exported and no message shows.
    if (!rows->isActive() || rows->isEmpty())
        return;
    ExportGridEhToFile(dbgrid3, this);
}

void PartnerStatsForm::BitBtn3Click()
{
    // The report title follows the side; the line type and "s" are passed as they stand.
    PrintGridEh(dbgrid3, this,
                m_side.side == Side::Customer ? QStringLiteral("客户应收款统计报表")
                                              : QStringLiteral("供应商应付款统计报表"),
                GridPrinter::LineType::None, QStringLiteral("s"));
}

void PartnerStatsForm::formClose()
{
    // Matches the order in BitBtn1Click: the sums are switched off before the rows close.
    dbgrid3->setSumListActive(false);
    rows->close();
}
