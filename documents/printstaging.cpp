/*
 * Prepares the document in the kind's work table for printing. pageSplit gives each work line a
 * page key in its zdjh column and returns the keys. stage then empties tb_khb and tb_mxb and
 * refills them: one tb_mxb row per line and one tb_khb row per key. stage reads zdjh back from the
 * lines, so pageSplit must run first. Each writer runs its statements in one transaction on the
 * local connection and commits after the last one. templatePath picks the report file that reads
 * these tables.
 */
#include "printstaging.h"

#include "docheader.h"
#include "dockind.h"
#include "queries.h"
#include "worktable.h"

#include "core/Global.h"
#include "core/capitals.h"
#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"
#include "platform/os/os.h"
#include "platform/text/money.h"
#include "platform/text/numberformat.h"

namespace PrintStaging {

namespace {

// Every statement and transaction here goes through the connection dbhouse->adobd points to, so
// that pointer must be set before any call.
Connection &local()
{
    return *dbhouse->adobd;
}

// Amounts, the page totals and the amount in capitals all use this fixed two-place pattern.
QString twoDecimals(double value)
{
    return NumberFormat::apply(value, QStringLiteral("0.00"));
}

// The company's name, phone and address are copied onto every page row. All three stay empty when
// dd_yfgsmcb has no row.
struct Company
{
    QString name, phone, address;
};

// prepareQuery closes and resets the shared qdyy dataset before the select. The fields are read
// from the opened dataset's current row, and an empty table gives an empty Company rather than an
// error.
Company readCompany()
{
    Dataset *q = &prepareQuery(dbhouse->qdyy, QStringLiteral("select * from dd_yfgsmcb "));
    q->open();
    Company company;
    if (!q->isEmpty()) {
        company.name = q->field(QStringLiteral("gsmc")).asString();
        company.phone = q->field(QStringLiteral("gsdh")).asString();
        company.address = q->field(QStringLiteral("gsdz")).asString();
    }
    q->close();
    return company;
}

} // namespace

// Lines come in iid order. The running page number is shared by all lines, and each line's own key
// column is prefixed to it. With 3 lines per page and 7 lines numbered A, the lines get A_1 three
// times, A_2 three times and A_3 once, and the result is [A_1, A_2, A_3]. With linesPerPage 0 or
// less, ++count >= linesPerPage holds after every line, so each line starts a new page.
QStringList pageSplit(const DocKind &kind, int linesPerPage)
{
    const QList<QVariantHash> lines = WorkTable(kind).lines();
    // Without lines there is no transaction and no update, so any old zdjh values are left as they
    // were.
    if (lines.isEmpty())
        return {};
    Transaction transaction(local());
    // Every row's key is blanked first, so that no row keeps a key from an earlier split.
    Statement(local(), QStringLiteral("update %1 set zdjh= :zdjh ").arg(kind.workTable))
        .bind(QStringLiteral("zdjh"), QString())
        .exec();
    // This statement is prepared once and rebound for each line. The update finds the row by iid,
    // so each line must carry that column.
    Statement update(
        local(), QStringLiteral("update %1 set zdjh= :zdjh where iid= :iid ").arg(kind.workTable));
    QStringList pages;
    int page = 1;
    int count = 0;
    for (const QVariantHash &line : lines) {
        const QString key =
            line.value(kind.keyColumn).toString() + QLatin1Char('_') + QString::number(page);
        // Lines on the same page share a key. The contains check keeps each key once, in the order
        // it first appears.
        if (!pages.contains(key))
            pages << key;
        update.bind(QStringLiteral("zdjh"), key)
            .bind(QStringLiteral("iid"), line.value(QStringLiteral("iid")))
            .exec();
        if (++count >= linesPerPage) {
            ++page;
            count = 0;
        }
    }
    transaction.commit();
    return pages;
}

// The lines are read again from the work table, so their zdjh values are the ones pageSplit
// stored. Every page row carries the whole document's totals; only zdjh differs between page rows.
void stage(const DocKind &kind, const DocHeader &header, const QStringList &pages)
{
    const QList<QVariantHash> lines = WorkTable(kind).lines();
    const Company company = readCompany();
    // Unit prices keep three decimals unless the kind asks for two or the ss_ws setting is "2".
    const QString pricePattern =
        kind.pricesTwoDecimals || GlobalSettings->ss_ws == QLatin1String("2")
            ? QStringLiteral("0.00")
            : QStringLiteral("0.000");
    // Quantity is a plain sum of doubles. The amount is summed in cents instead, so that it
    // matches WorkTable::totals.
    double quantity = 0;
    QList<double> amounts;
    for (const QVariantHash &line : lines) {
        quantity += line.value(QStringLiteral("sl")).toDouble();
        amounts << line.value(QStringLiteral("je")).toDouble();
    }
    // The total the editor shows and the save stores.
    const double amount = Money::amount(Money::centsOfSum(amounts));

    // Both tables are emptied inside the same transaction before the inserts, so they end up
    // holding only this document's rows.
    Transaction transaction(local());
    Statement(local(), QStringLiteral("delete from tb_khb ")).exec();
    Statement(local(), QStringLiteral("delete from tb_mxb ")).exec();
    Statement line(
        local(), QStringLiteral("insert into tb_mxb(ddbh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,"
                                "spmc,xhgg,sppyzjh,dw,ddsl,dj,ddje ,czy,yjrq,drq,bzsm,yjsl,wjsl,"
                                "ddzt,jhdj,zdjh,ixh,scrq,qx,qxdw,yxrq,ph,pzwh) values(:ddbh,:khbh,"
                                ":khmc,:khdz,:khpyzjh,:lxr,:lxdh,:ywy,:spbh,:spmc,:xhgg,:sppyzjh,"
                                ":dw,:ddsl,:dj,:ddje,:czy,:yjrq,:drq,:bzsm,:yjsl,:wjsl,:ddzt,:jhdj,"
                                ":zdjh,:ixh,:scrq,:qx,:qxdw,:yxrq,:ph,:pzwh )"));
    int ixh = 0;
    for (const QVariantHash &l : lines) {
        // ddbh comes from the kind's own order column, while the tb_khb rows take the header
        // number instead.
        line.bind(QStringLiteral("ddbh"), l.value(kind.stagingOrderColumn).toString());
        // These columns are copied under the same name as text. A column missing from the line
        // gives a default QVariant, which converts to an empty string.
        for (const char *column :
             {"khbh", "khmc", "khdz", "khpyzjh", "lxr", "lxdh", "ywy", "spbh", "spmc", "xhgg",
              "sppyzjh", "dw", "czy", "bzsm", "zdjh", "qxdw", "ph", "pzwh"})
            line.bind(QLatin1String(column), l.value(QLatin1String(column)).toString());
        line.bind(QStringLiteral("ddsl"),
                  ValueText::number(l.value(QStringLiteral("sl")).toDouble()))
            .bind(QStringLiteral("dj"),
                  NumberFormat::apply(l.value(QStringLiteral("dj")).toDouble(), pricePattern))
            .bind(QStringLiteral("ddje"), twoDecimals(l.value(QStringLiteral("je")).toDouble()))
            .bind(QStringLiteral("yjrq"), QVariant(QMetaType(QMetaType::QDateTime)))
            .bind(QStringLiteral("drq"), header.date)
            .bind(QStringLiteral("yjsl"), 0)
            .bind(QStringLiteral("wjsl"), 0)
            .bind(QStringLiteral("ddzt"), QString())
            .bind(QStringLiteral("jhdj"), l.value(QStringLiteral("jhdj")).toDouble())
            .bind(QStringLiteral("ixh"), ++ixh)
            .bind(QStringLiteral("scrq"), l.value(QStringLiteral("scrq")))
            .bind(QStringLiteral("qx"), QString::number(l.value(QStringLiteral("qx")).toInt()))
            .bind(QStringLiteral("yxrq"), l.value(QStringLiteral("yxrq")))
            .exec();
    }
    // The templates of both sides read what the document paid from tb_khb.bcfkje.
    Statement page(local(),
                   QStringLiteral("insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,"
                                  "ddje,drq,czy,bzsm,htbh,ddzt,zdjh,jedx,gsmc,gsdh,gsdz,yqqzje,"
                                  "bcfkje,ljqkje) values(:ddbh,:khbh,:khmc,:khdz,:pyzjh,:lxr,:lxdh,"
                                  ":ywy,:ddsl,:ddje,:drq,:czy,:bzsm,:htbh,:ddzt,:zdjh,:jedx,:gsmc,"
                                  ":gsdh,:gsdz,:yqqzje,:bcfkje,:ljqkje)"));
    // This is a Double-typed QVariant with no value. It fills the three debt columns when the kind
    // does not stage debts.
    const QVariant noDebt(QMetaType(QMetaType::Double));
    // One row is written per key, in the order given by pages. For 3 keys, tb_khb gets 3 rows with
    // the same totals and a different zdjh.
    for (const QString &key : pages) {
        page.bind(QStringLiteral("ddbh"), header.number)
            .bind(QStringLiteral("khbh"), header.partnerCode)
            .bind(QStringLiteral("khmc"), header.partnerName)
            .bind(QStringLiteral("khdz"), header.address)
            .bind(QStringLiteral("pyzjh"), QString())
            .bind(QStringLiteral("lxr"), header.contact)
            .bind(QStringLiteral("lxdh"), header.phone)
            .bind(QStringLiteral("ywy"), header.salesman)
            .bind(QStringLiteral("ddsl"), twoDecimals(quantity))
            .bind(QStringLiteral("ddje"), twoDecimals(amount))
            .bind(QStringLiteral("drq"), header.date)
            .bind(QStringLiteral("czy"), DocumentMaker)
            .bind(QStringLiteral("bzsm"), header.remark)
            .bind(QStringLiteral("htbh"), header.contract)
            .bind(QStringLiteral("ddzt"), QString())
            .bind(QStringLiteral("zdjh"), key)
            .bind(QStringLiteral("jedx"), AmountToChineseCapitals(twoDecimals(amount)))
            .bind(QStringLiteral("gsmc"), company.name)
            .bind(QStringLiteral("gsdh"), company.phone)
            .bind(QStringLiteral("gsdz"), company.address)
            .bind(QStringLiteral("yqqzje"),
                  kind.stagingDebts ? QVariant(header.debtBefore) : noDebt)
            .bind(QStringLiteral("bcfkje"), kind.stagingDebts ? QVariant(header.paid) : noDebt)
            .bind(QStringLiteral("ljqkje"), kind.stagingDebts ? QVariant(header.debtAfter) : noDebt)
            .exec();
    }
    transaction.commit();
}

// The kind chooses a file name from three print settings. An empty name gives an empty path; any
// other name is appended to the program folder plus "report/".
QString templatePath(const DocKind &kind)
{
    const QString name = kind.templateName(GlobalSettings->strdyxz, GlobalSettings->strdyspbh,
                                           GlobalSettings->s_qydj);
    return name.isEmpty() ? QString() : Os::programFolder() + QStringLiteral("report/") + name;
}

} // namespace PrintStaging
