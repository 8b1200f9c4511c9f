#include "codekey.h"

#include "connection.h"

#include <algorithm>
#include <numeric>

namespace CodeKey {

QString of(DbDialect dialect, const QString &code)
{
    QString key;
    key.reserve(code.size());
    if (dialect == DbDialect::Sqlite) {
        for (const QChar c : code)
            key += c >= u'A' && c <= u'Z' ? QChar(c.unicode() - u'A' + u'a') : c;
        return key;
    }
    for (const uint point : code.toUcs4())
        key += QChar::fromUcs4(QChar::toLower(char32_t(point)));
    return key;
}

bool same(DbDialect dialect, const QString &a, const QString &b)
{
    return of(dialect, a) == of(dialect, b);
}

QList<qsizetype> distinctInOrder(DbDialect dialect, const QStringList &codes)
{
    QStringList keys;
    keys.reserve(codes.size());
    for (const QString &code : codes)
        keys << of(dialect, code);
    QList<qsizetype> order(codes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
    order.erase(std::unique(order.begin(), order.end(),
                            [&keys](qsizetype a, qsizetype b) { return keys.at(a) == keys.at(b); }),
                order.end());
    return order;
}

} // namespace CodeKey
