/*
 * The summary-phrase picker over the shared dataset "qcwzy", whose rows come from x_zyb, along
 * with two free functions. SearchSummaryPhrases refills "qcwzy" with the phrases containing a
 * text. AddSummaryPhrase stores a new phrase through dbhouse->qcx. The dialog searches, chooses
 * with 6, returns with 7, and deletes the current phrase after a question and then reopens the
 * list. Because the grid and the search share "qcwzy", a search shows at once in an open picker.
 */
#include "dczyxx.h"

#include "core/datahub.h"
#include "core/dbware.h"
#include "core/listdelete.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormdczyxx *Formdczyxx = nullptr;

namespace {

// Each call looks the dataset up by name, so the grid, the search and the caller all use the same
// one.
Dataset *qcwzy()
{
    return DataHub::shared(QStringLiteral("qcwzy"));
}

} // namespace

void SearchSummaryPhrases(const QString &text)
{
    Dataset *q = qcwzy();
    q->close();
    q->setSql(QStringLiteral("select * from x_zyb where zymc like :zymc order by zymc "));
    // "办公" becomes "%办公%", matching it anywhere. An empty text gives "%%", which matches every
    // phrase, and "%" or "_" in the text stay wildcards.
    q->setParameter(QStringLiteral("zymc"), QLatin1Char('%') + text + QLatin1Char('%'));
    q->open();
}

void AddSummaryPhrase(const QString &zymc)
{
    // An empty text returns before any query.
    if (zymc.isEmpty())
        return;
    Dataset *q = dbhouse->qcx;
    q->close();
    q->setSql(QStringLiteral("select count(*) as expr1001 from x_zyb where zymc= :zymc "));
    q->setParameter(QStringLiteral("zymc"), zymc);
    q->open();
    // The count skips the insert when the phrase is already there, and qcx is closed so it can be
    // reused for the insert. The conflict clause still covers a phrase stored between the count
    // and the insert.
    const bool stored = q->field(QStringLiteral("expr1001")).asInteger() != 0;
    q->close();
    if (stored)
        return;
    q->setSql(
        QStringLiteral("insert into x_zyb(zymc) values(:zymc) on conflict (zymc) do nothing"));
    q->setParameter(QStringLiteral("zymc"), zymc);
    q->execute();
}

TFormdczyxx::TFormdczyxx(QWidget *owner)
    : QDialog(owner), DBGrid1(new ListGrid(this)), Edit1(new QLineEdit(this)),
      spSkinButton1(namedButton(QStringLiteral("spSkinButton1"), QStringLiteral("查询"), this)),
      BitBtn1(namedButton(QStringLiteral("BitBtn1"), QStringLiteral("选择"), this)),
      BitBtn2(namedButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), this)),
      BitBtn3(namedButton(QStringLiteral("BitBtn3"), QStringLiteral("删除"), this))
{
    setObjectName(QStringLiteral("Formdczyxx"));
    setWindowTitle(QStringLiteral("摘要信息查询"));
    Formdczyxx = this;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{.fieldName = QStringLiteral("zymc"),
                          .title = QStringLiteral("摘要名称"),
                          .width = 320,
                          .sortable = false}});
    DBGrid1->setDataset(qcwzy());
    // Enter in the search box searches. The other buttons have auto-default off, so a focused one
    // does not take Enter instead.
    spSkinButton1->setDefault(true);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);

    Guard::onClicked(spSkinButton1, this, &TFormdczyxx::spSkinButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
    Guard::onClicked(BitBtn3, this, &TFormdczyxx::BitBtn3Click);
    // Enter or a double click on an empty or closed list does nothing, rather than ending with 6
    // and no phrase.
    const auto chooseRow = [this] {
        if (hasRows())
            BitBtn1->click();
    };
    connect(DBGrid1->view(), &GridView::rowChosen, this, chooseRow);
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, chooseRow);

    auto *conditions = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *row = new QHBoxLayout(conditions);
    row->addWidget(new QLabel(QStringLiteral("摘要名称"), conditions));
    row->addWidget(Edit1, 1);
    row->addWidget(new QLabel(QStringLiteral("(支持模糊查询)"), conditions));
    row->addWidget(spSkinButton1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttonRow({BitBtn1, BitBtn2, BitBtn3}));
    resize(480, 420);
}

TFormdczyxx::~TFormdczyxx()
{
    if (Formdczyxx == this)
        Formdczyxx = nullptr;
}

bool TFormdczyxx::hasRows() const
{
    Dataset *q = DBGrid1->dataset();
    // The grid may have no dataset, so it is checked for null before its state.
    return q && q->isActive() && !q->isEmpty();
}

void TFormdczyxx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DBGrid1->setFocus();
}

void TFormdczyxx::spSkinButton1Click()
{
    SearchSummaryPhrases(Edit1->text());
}

void TFormdczyxx::BitBtn3Click()
{
    if (!hasRows())
        return;
    // Any answer other than Yes leaves the phrase.
    if (Prompt::question(QStringLiteral("您确定要删除你选择的这条记录吗？")) != Prompt::Yes)
        return;
    Dataset *q = DBGrid1->dataset();
    // The current row is identified in x_zyb by its iid. Afterwards the dataset is reopened so the
    // list is shown anew.
    DeleteListedRow(ShownRow::current(*q, QStringLiteral("x_zyb"), {QStringLiteral("iid")}));
    q->reopen();
}
