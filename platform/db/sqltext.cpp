#include "sqltext.h"

#include <QRegularExpression>

namespace SqlText {

QString withoutOrder(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression limit(QStringLiteral("\\b(limit|offset|fetch)\\b|[()']"),
                                          QRegularExpression::CaseInsensitiveOption);
    qsizetype cut = -1;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        else if (!quoted && depth == 0 && (c == QLatin1Char('o') || c == QLatin1Char('O')) &&
                 orderBy
                     .match(sql, i, QRegularExpression::NormalMatch,
                            QRegularExpression::AnchorAtOffsetMatchOption)
                     .hasMatch())
            cut = i;
    }
    if (cut < 0 || limit.match(sql, cut).hasMatch())
        return sql;
    return sql.left(cut);
}

} // namespace SqlText
