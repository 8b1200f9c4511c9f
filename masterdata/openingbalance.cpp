/*
 * Keeps a partner's opening-balance document: a header row and a line row in the side's account
 * tables, both found by sfqc = "Y" and the partner code. write reads the stored header's je, then
 * removes, inserts or rewrites both rows; remove deletes them. Rows are built as ordered
 * name/value pairs, which insertRow and updateRows turn into statements with one named parameter
 * per column, run on the shared datasets dbhouse->qcx, qin and qup, each closed before reuse.
 */
#include "openingbalance.h"

#include "partnerside.h"

#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/pinyin.h"
#include "platform/text/money.h"
#include "platform/text/valuerange.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <stdexcept>

namespace {

using Columns = QList<QPair<QString, QVariant>>;

// New rows carry this flag and every where clause here asks for it, so no other document of the
// partner is matched.
const QString Flag = QStringLiteral("Y");
// The opening document of a customer is a wholesale sale.
const QString Wholesale = QStringLiteral("批发");

// Each pair is bound under its own name, which must match a ":name" placeholder in the statement.
void run(Dataset *q, const QString &sql, const Columns &values)
{
    q->close();
    q->setSql(sql);
    for (const auto &[name, value] : values)
        q->setParameter(name, value);
    q->execute();
}

// The key of every statement here: for code "K1" it binds sfqc = "Y" and khbh = "K1".
Columns partnerKey(const QString &code)
{
    return {{QStringLiteral("sfqc"), Flag}, {QStringLiteral("khbh"), code}};
}

// Names and placeholders come out in the pairs' order: {{"a",1},{"b",2}} gives "insert into T(a,b)
// values(:a,:b)".
void insertRow(const QString &table, const Columns &values)
{
    QStringList names;
    QStringList params;
    for (const auto &column : values) {
        names << column.first;
        params << QLatin1Char(':') + column.first;
    }
    run(dbhouse->qin,
        QStringLiteral("insert into ") + table + QLatin1Char('(') + names.join(QLatin1Char(',')) +
            QStringLiteral(") values(") + params.join(QLatin1Char(',')) + QLatin1Char(')'),
        values);
}

void updateRows(const QString &table, const Columns &values, const QString &code)
{
    QStringList sets;
    for (const auto &column : values)
        sets << column.first + QStringLiteral("= :") + column.first;
    // Every row of the table flagged "Y" for this code takes the values.
    run(dbhouse->qup,
        QStringLiteral("update ") + table + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
            QStringLiteral(" where sfqc= :sfqc and khbh= :khbh"),
        values + partnerKey(code));
}

// The columns both rows carry from the partner and the amount; the line names the initials
// khpyzjh, the header pyzjh.
Columns partnerColumns(const OpeningPartner &partner, double amount, const QString &initialsName)
{
    // The initials are derived from the name each time the rows are written, so a rewritten
    // document carries the partner's current initials.
    return {
        {QStringLiteral("khmc"), partner.name},          {QStringLiteral("khdz"), partner.address},
        {initialsName, GetPinyinInitials(partner.name)}, {QStringLiteral("lxr"), partner.contact},
        {QStringLiteral("lxdh"), partner.phone},         {QStringLiteral("je"), amount},
        {QStringLiteral("czy"), DocumentMaker}};
}

// A new document has sl 1, so the header's ljqkje and the line's dj both equal the amount: 150
// gives je 150, dj 150 at quantity 1.
Columns headerRewrite(const OpeningPartner &partner, double amount)
{
    return partnerColumns(partner, amount, QStringLiteral("pyzjh")) +
           Columns{{QStringLiteral("ljqkje"), amount}};
}

Columns lineRewrite(const OpeningPartner &partner, double amount)
{
    return partnerColumns(partner, amount, QStringLiteral("khpyzjh")) +
           Columns{{QStringLiteral("dj"), amount}};
}

// Every listed column gets the same text, empty unless given: texts({"xslx"}, Wholesale) binds
// xslx to "批发".
Columns texts(std::initializer_list<const char *> names, const QString &text = QString())
{
    Columns columns;
    for (const char *name : names)
        columns.append({QString::fromLatin1(name), text});
    return columns;
}

Columns zeros(std::initializer_list<const char *> names)
{
    Columns columns;
    for (const char *name : names)
        columns.append({QString::fromLatin1(name), 0});
    return columns;
}

Columns newHeader(const PartnerSide &side, const OpeningPartner &partner, double amount,
                  const QString &number, const QDate &today)
{
    Columns row{{side.account.headerKey, number},
                {QStringLiteral("khbh"), partner.code},
                {QStringLiteral("sl"), 1},
                {QStringLiteral("drq"), today},
                {QStringLiteral("bzsm"), side.balanceRemark()},
                {QStringLiteral("sfqc"), Flag}};
    // The header repeats the partner's columns and amount; the columns that follow differ between
    // a customer's and a supplier's table.
    row += headerRewrite(partner, amount);
    row += texts({"ywy", "htbh", "ddzt", "ckmc", "skfs"});
    row += zeros({"yqqzje"});
    if (side.isCustomer()) {
        row += texts({"ddbh"});
        row += texts({"xslx"}, Wholesale);
        row += zeros({"llje", "jf"});
    } else {
        row += texts({"cgdh"});
        row += zeros({"se"});
    }
    row.append({side.account.paidHeaderColumn, 0});
    return row;
}

Columns newLine(const PartnerSide &side, const OpeningPartner &partner, double amount,
                const QString &number, const QDate &today)
{
    Columns row{{side.account.headerKey, number},
                {QStringLiteral("khbh"), partner.code},
                {QStringLiteral("spbh"), side.balanceLabel},
                {QStringLiteral("spmc"), side.balanceLabel},
                {QStringLiteral("sl"), 1},
                {QStringLiteral("drq"), today},
                {QStringLiteral("bzsm"), side.balanceRemark()},
                {QStringLiteral("sfzx"), false},
                {QStringLiteral("scrq"), QVariant(QMetaType(QMetaType::QDateTime))},
                {QStringLiteral("yxrq"), QVariant(QMetaType(QMetaType::QDateTime))},
                {QStringLiteral("sfqc"), Flag}};
    row += lineRewrite(partner, amount);
    row += texts(
        {"ywy", "xhgg", "sppyzjh", "dw", "htbh", "ddzt", "qxdw", "ph", "pzwh", "ckmc", "skfs"});
    row += zeros({"jhdj", "qx"});
    if (side.isCustomer()) {
        row += texts({"ddbh"});
        row += texts({"xslx"}, Wholesale);
    } else {
        row += texts({"cgdh"});
        row += zeros({"slz", "se"});
    }
    return row;
}

} // namespace

namespace OpeningBalance {

void write(const PartnerSide &side, const OpeningPartner &partner, double amount,
           const QDate &today)
{
    // An amount the range check refuses throws std::runtime_error with its text before anything is
    // read or written.
    if (const QString refusal = ValueRange::checkNumber(amount, side.balanceLabel);
        !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    if (Money::sameCents(amount, 0)) {
        remove(side, partner.code);
        return;
    }
    Dataset *q = dbhouse->qcx;
    q->close();
    q->setSql(QStringLiteral("select je from ") + side.account.headerTable +
              QStringLiteral(" where sfqc= :sfqc and khbh= :khbh"));
    for (const auto &[name, value] : partnerKey(partner.code))
        q->setParameter(name, value);
    q->open();
    // Only the header decides whether a document is stored; the line is not read.
    const bool stored = !q->isEmpty();
    const double storedAmount = stored ? q->field(QStringLiteral("je")).asFloat() : 0;
    q->close();

    if (!stored) {
        // A customer's document draws from the stock-out numbers, a supplier's from the stock-in
        // numbers, both of today.
        const QString number =
            side.isCustomer() ? NewStockOutNumber(today) : NewStockInNumber(today);
        // The line is written before its header, the same order remove deletes in.
        insertRow(side.account.lineTable, newLine(side, partner, amount, number, today));
        insertRow(side.account.headerTable, newHeader(side, partner, amount, number, today));
    } else if (!Money::sameCents(amount, storedAmount)) {
        updateRows(side.account.lineTable, lineRewrite(partner, amount), partner.code);
        updateRows(side.account.headerTable, headerRewrite(partner, amount), partner.code);
    }
}

void remove(const PartnerSide &side, const QString &code)
{
    for (const QString &table : {side.account.lineTable, side.account.headerTable})
        run(dbhouse->qup,
            QStringLiteral("delete from ") + table +
                QStringLiteral(" where sfqc= :sfqc and khbh= :khbh"),
            partnerKey(code));
}

} // namespace OpeningBalance
