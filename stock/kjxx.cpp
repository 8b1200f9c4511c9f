/*
 * A dialog over dbhouse->qbj that lists dd_kcb rows with a tick column. "查询" reloads the rows and
 * drops every tick, and "全选" ticks or unticks every row. The single and batch buttons ask for
 * limits through TFormkjts, seeded with the current row's limits. They then write sx, xx and a
 * fresh kczt to each row through dbhouse->qup and reload qbj. The batch writes all happen in one
 * transaction. done closes qbj on every way out.
 */
#include "kjxx.h"

#include "kjts.h"
#include "stockview.h"

#include "core/dbware.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/dialoglayout.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The named field of the current row as number text, used to seed the limits prompt.
QString limitText(Dataset *q, const char *field)
{
    return ValueText::number(q->field(QString::fromLatin1(field)).asFloat());
}

} // namespace

TFormkjxx::TFormkjxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formkjxx"));
    setWindowTitle(QStringLiteral("库存上下线设置"));
    buildControls();
    // The first query runs at construction; with an empty box the patterns are "%" and "%%", which
    // match every non-null value.
    Guard::run([this] { BitBtn1Click(); });
}

void TFormkjxx::buildControls()
{
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1 = namedButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), this);
    BitBtn2 = namedButton(QStringLiteral("BitBtn2"), QStringLiteral("单个设置库存上下限"), this);
    BitBtn3 = namedButton(QStringLiteral("BitBtn3"), QStringLiteral("批量设置库存上下限"), this);
    BitBtn4 = namedButton(QStringLiteral("BitBtn4"), QStringLiteral("返回"), this);
    cb1 = new QCheckBox(QStringLiteral("全选"), this);
    cb1->setObjectName(QStringLiteral("cb1"));

    DBGrid2 = new ListGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // The tick column is keyed by iid.
    QList<GridColumn> columns{{.fieldName = QStringLiteral("sfxz"),
                               .title = QStringLiteral("选择"),
                               .width = 50,
                               .tickKey = QStringLiteral("iid"),
                               .sortable = false}};
    columns << stockGoodsColumns();
    columns.append({.fieldName = QStringLiteral("sx"), .title = QStringLiteral("上限(单个)")});
    columns.append({.fieldName = QStringLiteral("xx"), .title = QStringLiteral("下限(单个)")});
    DBGrid2->setColumns(columns);
    DBGrid2->setSumListActive(false);
    // The colour follows the status stored with the limits, not the quantity of today.
    DBGrid2->model()->setRowColor([](int row) {
        Dataset *q = dbhouse->qbj;
        return stockStatusColor(q->valueAt(row, q->fieldIndex(QStringLiteral("kczt"))).toString());
    });
    DBGrid2->setDataset(dbhouse->qbj);

    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("物料编号或名称或型号"), group));
    row->addWidget(Edit1);
    for (QWidget *w : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(cb1),
                       static_cast<QWidget *>(BitBtn2), static_cast<QWidget *>(BitBtn3),
                       static_cast<QWidget *>(BitBtn4)})
        row->addWidget(w);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(DBGrid2, 1);
    resize(900, 560);

    Guard::onClicked(BitBtn1, this, &TFormkjxx::BitBtn1Click);
    Guard::onClicked(BitBtn2, this, &TFormkjxx::BitBtn2Click);
    Guard::onClicked(BitBtn3, this, &TFormkjxx::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    connect(cb1, &QCheckBox::toggled, this, Guard::guarded([this] { cb1Click(); }));
}

void TFormkjxx::done(int result)
{
    // qbj is shared through dbhouse, so it is closed whichever way the dialog ends, "返回" included.
    dbhouse->qbj->close();
    QDialog::done(result);
}

void TFormkjxx::BitBtn1Click()
{
    // If the box was checked, unchecking it fires cb1Click, which unticks the old rows; clearTicks
    // then empties the rest.
    cb1->setChecked(false);
    DBGrid2->model()->clearTicks();
    const QString t = Edit1->text();
    Dataset *q = dbhouse->qbj;
    q->close();
    q->clearSql();
    q->clearParameters();
    q->addSql(QStringLiteral("select * from dd_kcb where spmc like :spmc or xhgg like :xhgg or "
                             "spbh like :spbh  order by spbh, spmc,xhgg "));
    // Name and model are matched anywhere and the code only by prefix.
    q->setParameter(QStringLiteral("spmc"), QLatin1Char('%') + t + QLatin1Char('%'));
    q->setParameter(QStringLiteral("xhgg"), QLatin1Char('%') + t + QLatin1Char('%'));
    q->setParameter(QStringLiteral("spbh"), t + QLatin1Char('%'));
    q->open();
}

void TFormkjxx::cb1Click()
{
    Dataset *q = dbhouse->qbj;
    if (!q->isActive() || q->isEmpty())
        return;
    GridModel *model = DBGrid2->model();
    // fetchAll loads rows not yet fetched, so that "全选" reaches every row of the result and not
    // just the loaded ones.
    model->fetchAll();
    const bool tick = cb1->isChecked();
    for (int row = 0; row < model->rowCount(); ++row)
        model->setTicked(row, tick);
    // The current row goes back to the first.
    q->first();
}

void TFormkjxx::updateLimits(int row, double sx, double xx)
{
    Dataset *q = dbhouse->qbj;
    // The status is worked out from the row's quantity at the time of setting:
    // StockStatusRule(kcsl, sx, xx).
    const double kcsl = q->valueAt(row, q->fieldIndex(QStringLiteral("kcsl"))).toDouble();
    Dataset *up = dbhouse->qup;
    up->close();
    up->setSql(QStringLiteral("update dd_kcb set sx= :sx,xx= :xx ,kczt= :kczt where iid= :iid "));
    up->clearParameters();
    up->setParameter(QStringLiteral("sx"), sx);
    up->setParameter(QStringLiteral("xx"), xx);
    up->setParameter(QStringLiteral("kczt"), StockStatusRule(kcsl, sx, xx));
    up->setParameter(QStringLiteral("iid"),
                     q->valueAt(row, q->fieldIndex(QStringLiteral("iid"))).toLongLong());
    up->execute();
}

bool TFormkjxx::askLimits(double *sx, double *xx)
{
    Dataset *q = dbhouse->qbj;
    TFormkjts ask(this);
    ask.Edit1->setText(limitText(q, "sx"));
    ask.Edit2->setText(limitText(q, "xx"));
    // 6 comes back only when both boxes held numbers; anything else leaves the limits untouched.
    if (Prompt::execModal(&ask) != 6)
        return false;
    *sx = ask.upper();
    *xx = ask.lower();
    return true;
}

void TFormkjxx::BitBtn2Click()
{
    Dataset *q = dbhouse->qbj;
    if (!q->isActive() || q->isEmpty())
        return;
    GridModel *model = DBGrid2->model();
    // The current row is the only one the single setting writes, and it must be ticked.
    const int row = q->recNo();
    if (!model->isTicked(row)) {
        Prompt::message(QStringLiteral("请先钩选一条记录！"));
        return;
    }
    double sx = 0, xx = 0;
    if (!askLimits(&sx, &xx))
        return;
    if (model->isTicked(row))
        updateLimits(row, sx, xx);
    // The reload shows the stored limits and status.
    q->open();
}

void TFormkjxx::BitBtn3Click()
{
    Dataset *q = dbhouse->qbj;
    if (!q->isActive() || q->isEmpty())
        return;
    const QList<int> ticked = DBGrid2->model()->tickedRows();
    if (ticked.isEmpty()) {
        Prompt::message(QStringLiteral("至少要钩选一条记录！"));
        return;
    }
    double sx = 0, xx = 0;
    if (!askLimits(&sx, &xx))
        return;
    {
        // An exception in any row's update skips the commit, so the batch is stored all together
        // or not at all.
        Transaction tx(*dbhouse->adoconn);
        for (int row : ticked)
            updateLimits(row, sx, xx);
        tx.commit();
    }
    q->open();
}
