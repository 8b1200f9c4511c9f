#include "goods.h"

#include "categorypane.h"
#include "xzsp.h"

#include "core/dbware.h"
#include "core/stockrow.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/ui/prompt.h"

#include <QLabel>
#include <QList>
#include <utility>

namespace Goods {

namespace {

// The goods of the statement, a page at a time; the code is unique, so it alone keeps the order.
// The code begins with the text; the other columns contain it. Every code matches an empty
// text, so that adds no condition: "like '%'" would be tested on every row and misjudged by
// the server when it plans.
void open(Dataset &dataset, const QString &text, const QString &matching, const QString &all,
          std::initializer_list<const char *> others,
          const QHash<QString, QVariant> &parameters = {})
{
    dataset.close();
    dataset.setSql(text.isEmpty() ? all : matching);
    if (!text.isEmpty()) {
        dataset.setParameter(QStringLiteral("spbh"), text + QLatin1Char('%'));
        for (const char *name : others)
            dataset.setParameter(QString::fromLatin1(name),
                                 QLatin1Char('%') + text + QLatin1Char('%'));
    }
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        dataset.setParameter(it.key(), it.value());
    dataset.setPaging(QString(), QStringLiteral("spbh"));
    dataset.open();
}

} // namespace

void search(Dataset &dataset, const QString &text)
{
    open(dataset, text,
         QStringLiteral("select * from dd_spmcb where spbh like :spbh or spmc like :spmc or "
                        "xhgg like :xhgg or pyzjh like :pyzjh order by spbh,spmc "),
         QStringLiteral("select * from dd_spmcb order by spbh,spmc "), {"spmc", "xhgg", "pyzjh"});
}

void searchKind(Dataset &dataset, const QString &text, const QString &kind)
{
    open(dataset, text,
         QStringLiteral("select * from dd_spmcb where (spbh like :spbh or spmc like :spmc or "
                        "pyzjh like :pyzjh or xhgg like :xhgg) and wlorcp= :t1 order by "
                        "spbh,spmc "),
         QStringLiteral("select * from dd_spmcb where wlorcp= :t1 order by spbh,spmc "),
         {"spmc", "pyzjh", "xhgg"}, {{QStringLiteral("t1"), kind}});
}

bool deleteListed(Dataset &dataset)
{
    QList<ShownRow> rows;
    for (dataset.first(); !dataset.eof(); dataset.next())
        rows.append(
            ShownRow::current(dataset, QStringLiteral("dd_spmcb"), {QStringLiteral("iid")}));
    Dataset *qup = dbhouse->qup;
    const auto run = [qup](const QString &sql, const QString &name, const QVariant &value) {
        qup->close();
        qup->setSql(sql);
        qup->setParameter(name, value);
        qup->execute();
    };
    Connection &server = *dbhouse->adoconn;
    Transaction transaction(server);
    // The goods rows first, as the goods editor's save takes them before their stock rows. A
    // goods changed since, or deleted and its code given to a new one, keeps every goods.
    QStringList codes;
    for (const ShownRow &row : std::as_const(rows)) {
        if (!row.isStored(server))
            return false;
        codes << row.value(QStringLiteral("spbh")).toString();
    }
    LockStockRows(server, {}, codes);
    for (const ShownRow &row : std::as_const(rows)) {
        const QString spbh = row.value(QStringLiteral("spbh")).toString();
        run(QStringLiteral("delete from dd_sptpb where spbh= :spbh "), QStringLiteral("spbh"),
            spbh);
        run(QStringLiteral("delete from dd_kcb where spbh= :spbh "), QStringLiteral("spbh"), spbh);
        run(QStringLiteral("delete from dd_spmcb where iid= :iid "), QStringLiteral("iid"),
            row.value(QStringLiteral("iid")));
    }
    transaction.commit();
    return true;
}

void openNew(QWidget *owner, const CategoryPane &pane)
{
    TFormxzsp editor(owner);
    editor.iniClick();
    editor.prepareNew(pane.lblNodeCaption->text(), pane.lblNodeIndex->text(),
                      pane.lblParentCaption->text(), pane.lblParentIndex->text());
    Prompt::execModal(&editor);
}

void openModify(QWidget *owner, Dataset &dataset)
{
    TFormxzsp editor(owner);
    editor.iniClick();
    editor.prepareModify(dataset);
    Prompt::execModal(&editor);
}

} // namespace Goods
