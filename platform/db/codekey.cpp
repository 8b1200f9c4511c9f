/*
 * Turns codes into comparison keys by mapping each code point through a server's folding table, so
 * codes that differ only in folded case compare equal. A folding is built either for A–Z only or
 * from a string of code-point pairs; of, same and distinctInOrder all fold through the table the
 * connection supplies.
 */
#include "codekey.h"

#include "connection.h"

#include <algorithm>
#include <numeric>

namespace CodeKey {

Folding Folding::asciiOnly()
{
    Folding folding;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        folding.m_lower.insert(c, c - U'A' + U'a');
    return folding;
}

Folding Folding::fromPairs(const QString &pairs)
{
    Folding folding;
    const QList<uint> points = pairs.toUcs4();
    // Points pair up as from, to; with an odd count the last point is ignored, so three points
    // give one mapping.
    for (qsizetype i = 0; i + 1 < points.size(); i += 2)
        folding.m_lower.insert(points.at(i), points.at(i + 1));
    return folding;
}

QString Folding::key(const QString &code) const
{
    QString key;
    key.reserve(code.size());
    for (const uint point : code.toUcs4()) {
        // Points without a mapping pass through unchanged.
        const char32_t lower = m_lower.value(point, point);
        // A folded point above U+FFFF is written back as a surrogate pair.
        if (QChar::requiresSurrogates(lower)) {
            key += QChar(QChar::highSurrogate(lower));
            key += QChar(QChar::lowSurrogate(lower));
        } else {
            key += QChar(char16_t(lower));
        }
    }
    return key;
}

QString of(const Connection &server, const QString &code)
{
    return server.codeFolding().key(code);
}

bool same(const Connection &server, const QString &a, const QString &b)
{
    return of(server, a) == of(server, b);
}

QList<qsizetype> distinctInOrder(const Connection &server, const QStringList &codes)
{
    QStringList keys;
    keys.reserve(codes.size());
    for (const QString &code : codes)
        keys << of(server, code);
    QList<qsizetype> order(codes.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps input order within equal keys, so unique keeps each key's earliest
    // index; with ASCII folding, {"b","A","a"} gives keys b, a, a, sorted [1,2,0], then [1,0], in
    // key order rather than input order.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
    order.erase(std::unique(order.begin(), order.end(),
                            [&keys](qsizetype a, qsizetype b) { return keys.at(a) == keys.at(b); }),
                order.end());
    return order;
}

} // namespace CodeKey
