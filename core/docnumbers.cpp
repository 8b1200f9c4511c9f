#include "core/docnumbers.h"

#include "core/dbware.h"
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

const DocumentSpace &documentSpace(DocumentKind kind)
{
    static const DocumentSpace spaces[] = {
        {QStringLiteral("RK"), 4, QStringLiteral("ddbh"),
         QStringLiteral("select ddbh as expr1000 from dd_rkhzb where ddbh>= :lo and ddbh<= :hi "
                        "order by ddbh desc limit 1"),
         QStringLiteral("select ddbh as expr1000 from dd_rkhzb where ddbh>= :lo and ddbh<= :hi"),
         QStringLiteral("select count(*) as expr1000 from dd_rkhzb where ddbh= :ddbh")},
        {QStringLiteral("CK"), 4, QStringLiteral("xsdh"),
         QStringLiteral("select xsdh as expr1000 from dd_ckhzb where xsdh>= :lo and xsdh<= :hi "
                        "order by xsdh desc limit 1"),
         QStringLiteral("select xsdh as expr1000 from dd_ckhzb where xsdh>= :lo and xsdh<= :hi"),
         QStringLiteral("select count(*) as expr1000 from dd_ckhzb where xsdh= :xsdh")},
        {QStringLiteral("LL"), 4, QStringLiteral("xsdh"),
         QStringLiteral("select xsdh as expr1000 from dd_ckhzbll where xsdh>= :lo and xsdh<= :hi "
                        "order by xsdh desc limit 1"),
         QStringLiteral("select xsdh as expr1000 from dd_ckhzbll where xsdh>= :lo and xsdh<= :hi"),
         QStringLiteral("select count(*) as expr1000 from dd_ckhzbll where xsdh= :xsdh")},
        {QStringLiteral("CW"), 5, QStringLiteral("zddh"),
         QStringLiteral("select zddh as expr1000 from dd_hkb where zddh>= :lo and zddh<= :hi "
                        "order by zddh desc limit 1"),
         QStringLiteral("select zddh as expr1000 from dd_hkb where zddh>= :lo and zddh<= :hi"),
         QStringLiteral("select count(*) as expr1000 from dd_hkb where zddh= :zddh")},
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

QString newMasterCode(const QString &prefix, const QString &highest, const QString &all)
{
    const int width = 5;
    return nextKey({highest, all, {{QStringLiteral("t0"), int(prefix.size()) + width}}}, prefix,
                   width);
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
    return newMasterCode(OperatorId,
                         QStringLiteral("select max(zdspbh) as expr1000 from dd_spmcb where "
                                        "len(zdspbh)= :t0 and zdspbh>= :lo and zdspbh<= :hi  "),
                         QStringLiteral("select zdspbh as expr1000 from dd_spmcb where "
                                        "len(zdspbh)= :t0 and zdspbh>= :lo and zdspbh<= :hi"));
}

QString NewSupplierCode()
{
    return newMasterCode(QLatin1Char('G') + OperatorId,
                         QStringLiteral("select max(zdgysbh) as expr1000 from dd_gysmcb where "
                                        "len(zdgysbh)= :t0 and zdgysbh>= :lo and zdgysbh<= :hi  "),
                         QStringLiteral("select zdgysbh as expr1000 from dd_gysmcb where "
                                        "len(zdgysbh)= :t0 and zdgysbh>= :lo and zdgysbh<= :hi"));
}

QString NewCustomerCode()
{
    return newMasterCode(QLatin1Char('K') + OperatorId,
                         QStringLiteral("select max(zdkhbh) as expr1000 from dd_khmcb where "
                                        "len(zdkhbh)= :t0 and zdkhbh>= :lo and zdkhbh<= :hi "),
                         QStringLiteral("select zdkhbh as expr1000 from dd_khmcb where "
                                        "len(zdkhbh)= :t0 and zdkhbh>= :lo and zdkhbh<= :hi"));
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
