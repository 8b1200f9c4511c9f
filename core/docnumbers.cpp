#include "core/docnumbers.h"

#include "core/dbware.h"
#include "core/partneraccount.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"

#include <QVariantHash>
#include <algorithm>
#include <stdexcept>

namespace {

// How one kind of key is read on the server: the statement of its highest key and the statement
// listing its keys, both over the range :lo to :hi of the generated keys, and their other
// parameters. A range rather than a LIKE on the prefix, which the case-insensitive key's index
// cannot serve, so a draw costs the same however many records are stored. A document's highest
// key is the first of the range read backwards: PostgreSQL plans max() over a table it believes
// small as a read of the whole day's keys, and keeps that plan while the day fills.
struct KeyQuery
{
    QString highest;
    QString all;
    QVariantHash params;
};

struct DocumentSpace
{
    QString kind;
    int width;
    QString param;
    QString highest;
    QString all;
    QString held;
};

// The statements over the number column `key` of the document table `table`.
DocumentSpace spaceOver(const QString &kind, int width, const QString &table, const QString &key)
{
    const QString range =
        QStringLiteral("select %1 as expr1000 from %2 where %1>= :lo and %1<= :hi").arg(key, table);
    return {
        .kind = kind,
        .width = width,
        .param = key,
        .highest = range + QStringLiteral(" order by %1 desc limit 1").arg(key),
        .all = range,
        .held =
            QStringLiteral("select count(*) as expr1000 from %1 where %2= :%2").arg(table, key)};
}

DocumentSpace spaceOf(const QString &kind, const PartnerAccount &side)
{
    return spaceOver(kind, 4, side.headerTable, side.headerKey);
}

const DocumentSpace &documentSpace(DocumentKind kind)
{
    // The payments are rows of the ledger, which has no document kind.
    static const DocumentSpace spaces[] = {
        spaceOf(QStringLiteral("RK"), PartnerAccount::supplier()),
        spaceOf(QStringLiteral("CK"), PartnerAccount::customer()),
        spaceOf(QStringLiteral("LL"), PartnerAccount::employee()),
        spaceOver(QStringLiteral("CW"), 5, QStringLiteral("dd_hkb"), QStringLiteral("zddh")),
    };
    return spaces[static_cast<int>(kind)];
}

// The first column of every row, as text. Runs through the connection's prepared statements:
// a save draws numbers again and again.
QStringList readValues(const QString &sql, const QVariantHash &params)
{
    Statement q(*dbhouse->adoconn, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QStringList values;
    while (q.next())
        values << q.text(QStringLiteral("expr1000"));
    return values;
}

QString readValue(const QString &sql, const QVariantHash &params)
{
    const QStringList values = readValues(sql, params);
    return values.isEmpty() ? QString() : values.first();
}

// The serial of a key of the generated form: the prefix, then exactly `width` digits.
bool serialOf(const QString &key, const QString &prefix, int width, int *serial)
{
    if (key.size() != prefix.size() + width || !key.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    int value = 0;
    for (const QChar c : key.mid(prefix.size())) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    *serial = value;
    return true;
}

QString nextKey(const KeyQuery &query, const QString &prefix, int width)
{
    QVariantHash params = query.params;
    params.insert(QStringLiteral("lo"), prefix + QString(width, QLatin1Char('0')));
    params.insert(QStringLiteral("hi"), prefix + QString(width, QLatin1Char('9')));
    const QString highest = readValue(query.highest, params);
    int serial = 0;
    if (!highest.isEmpty() && !serialOf(highest, prefix, width, &serial)) {
        // A key typed or imported by hand tops the text order: count the generated ones only.
        for (const QString &key : readValues(query.all, params)) {
            int stored = 0;
            if (serialOf(key, prefix, width, &stored))
                serial = std::max(serial, stored);
        }
    }
    int limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    if (serial + 1 >= limit)
        throw std::runtime_error("编号已用完，无法生成新编号！");
    return prefix + QString::number(serial + 1).rightJustified(width, QLatin1Char('0'));
}

QString newDocumentNumber(DocumentKind kind, const QDate &today)
{
    const DocumentSpace &space = documentSpace(kind);
    const QString date = ValueText::date(today);
    const QString prefix =
        space.kind + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + OperatorId;
    return nextKey({space.highest, space.all, {}}, prefix, space.width);
}

// The statements over the automatic code column `column` of the master table `table`.
QString newMasterCode(const QString &prefix, const QString &table, const QString &column)
{
    const int width = 5;
    const QString range = QStringLiteral(" as expr1000 from %2 where len(%1)= :t0 and %1>= :lo and "
                                         "%1<= :hi")
                              .arg(column, table);
    return nextKey({QStringLiteral("select max(%1)").arg(column) + range,
                    QStringLiteral("select ") + column + range,
                    {{QStringLiteral("t0"), int(prefix.size()) + width}}},
                   prefix, width);
}

} // namespace

QString NewStockInNumber(const QDate &today)
{
    return newDocumentNumber(DocumentKind::StockIn, today);
}

QString NewStockOutNumber(const QDate &today)
{
    return newDocumentNumber(DocumentKind::StockOut, today);
}

QString NewRequisitionNumber(const QDate &today)
{
    return newDocumentNumber(DocumentKind::Requisition, today);
}

QString NewPaymentNumber(const QDate &today)
{
    return newDocumentNumber(DocumentKind::Payment, today);
}

QString NewGoodsCode()
{
    return newMasterCode(OperatorId, QStringLiteral("dd_spmcb"), QStringLiteral("zdspbh"));
}

QString NewSupplierCode()
{
    const PartnerAccount &side = PartnerAccount::supplier();
    return newMasterCode(QLatin1Char('G') + OperatorId, side.partnerTable, side.autoCodeColumn);
}

QString NewCustomerCode()
{
    const PartnerAccount &side = PartnerAccount::customer();
    return newMasterCode(QLatin1Char('K') + OperatorId, side.partnerTable, side.autoCodeColumn);
}

// Every all-digit number counts by its value, whatever its width: the text maximum would rank
// "99" above "100" and hand out "100" again.
QString NewEmployeeNumber()
{
    constexpr qint64 Limit = 1000;
    qint64 highest = 0;
    for (const QString &bh : readValues(QStringLiteral("select bh as expr1000 from dd_ywyb"), {})) {
        const bool digits = !bh.isEmpty() && std::all_of(bh.cbegin(), bh.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (digits)
            highest = std::max(highest, bh.size() > 9 ? Limit : bh.toLongLong());
    }
    if (highest + 1 >= Limit)
        throw std::runtime_error("编号已用完，无法生成新编号！");
    return QString::number(highest + 1).rightJustified(3, QLatin1Char('0'));
}

QString ConfirmDocumentNumber(DocumentKind kind, const QString &proposed, bool ownVersion,
                              const QDate &today)
{
    // An editor whose draw failed holds no number, or none of the generated form: draw it now,
    // or refuse the save. No number is any document's own.
    if (ownVersion && !proposed.isEmpty())
        return proposed;
    const DocumentSpace &space = documentSpace(kind);
    const qsizetype prefixSize = space.kind.size() + 6 + OperatorId.size();
    int serial = 0;
    if (!serialOf(proposed, proposed.left(prefixSize), space.width, &serial) ||
        !proposed.startsWith(space.kind) || serial == 0)
        return newDocumentNumber(kind, today);
    const bool held = readValue(space.held, {{space.param, proposed}}).toInt() > 0;
    return held ? newDocumentNumber(kind, today) : proposed;
}
