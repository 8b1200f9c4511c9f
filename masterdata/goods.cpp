#include "goods.h"

#include "categorypane.h"
#include "xzsp.h"

#include "core/dbware.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompt.h"

#include <QLabel>
#include <QList>
#include <utility>

namespace Goods {

namespace {

// The code begins with the text; the other columns contain it.
void prepareSearch(Dataset &dataset, const QString &sql, const QString &text,
                   std::initializer_list<const char *> others)
{
    dataset.close();
    dataset.setSql(sql);
    // A page at a time; the code is unique, so it alone keeps the order.
    dataset.setPaging(QString(), QStringLiteral("spbh"));
    dataset.setParameter(QStringLiteral("spbh"), text + QLatin1Char('%'));
    for (const char *name : others)
        dataset.setParameter(QString::fromLatin1(name), QLatin1Char('%') + text + QLatin1Char('%'));
}

} // namespace

void search(Dataset &dataset, const QString &text)
{
    prepareSearch(
        dataset,
        QStringLiteral("select * from dd_spmcb where spbh like :spbh or spmc like :spmc or "
                       "xhgg like :xhgg or pyzjh like :pyzjh order by spbh,spmc "),
        text, {"spmc", "xhgg", "pyzjh"});
    dataset.open();
}

void searchKind(Dataset &dataset, const QString &text, const QString &kind)
{
    prepareSearch(
        dataset,
        QStringLiteral("select * from dd_spmcb where (spbh like :spbh or spmc like :spmc or "
                       "pyzjh like :pyzjh or xhgg like :xhgg) and wlorcp= :t1 order by "
                       "spbh,spmc "),
        text, {"spmc", "pyzjh", "xhgg"});
    dataset.setParameter(QStringLiteral("t1"), kind);
    dataset.open();
}

void deleteListed(Dataset &dataset)
{
    QList<std::pair<QString, qint64>> rows;
    for (dataset.first(); !dataset.eof(); dataset.next())
        rows.append({dataset.field(QStringLiteral("spbh")).asString(),
                     dataset.field(QStringLiteral("iid")).asLargeInt()});
    Dataset *qup = dbhouse->qup;
    const auto run = [qup](const QString &sql, const QString &name, const QVariant &value) {
        qup->close();
        qup->setSql(sql);
        qup->setParameter(name, value);
        qup->execute();
    };
    Transaction transaction(*dbhouse->adoconn);
    for (const auto &[spbh, iid] : std::as_const(rows)) {
        run(QStringLiteral("delete from dd_sptpb where spbh= :spbh "), QStringLiteral("spbh"),
            spbh);
        run(QStringLiteral("delete from dd_kcb where spbh= :spbh "), QStringLiteral("spbh"), spbh);
        run(QStringLiteral("delete from dd_spmcb where iid= :iid "), QStringLiteral("iid"), iid);
    }
    transaction.commit();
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
