/*
 * Trims statement text and builds the texts that pass a list of values as one parameter.
 * withoutOrder() scans the SQL once, tracking quotes and parentheses, to find the last top-level
 * "order by". It cuts the text there unless a limit, offset, fetch, parenthesis or quote follows.
 * textList() makes the JSON array that is bound under the parameter, and textTable() reads that
 * array back as rows of n and value.
 */
#include "sqltext.h"

#include "connection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace SqlText {

QString withoutOrder(const QString &sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // If anything after the cut matches this, the whole text is kept. A row limit depends on the
    // order, and a later parenthesis or quote is also taken as a reason to leave the text whole.
    static const QRegularExpression limit(QStringLiteral("\\b(limit|offset|fetch)\\b|[()']"),
                                          QRegularExpression::CaseInsensitiveOption);
    qsizetype cut = -1;
    int depth = 0;
    bool quoted = false;
    // The last "order by" found at depth 0 outside quotes wins. In "... in (select c from u order
    // by c) order by a", the inner one is at depth 1, so only the final one is cut.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A quote flips the quoted state. A doubled quote inside a literal flips it twice, so the
        // scan stays inside the literal.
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
    // For example, "... order by a limit 10" comes back whole.
    if (cut < 0 || limit.match(sql, cut).hasMatch())
        return sql;
    return sql.left(cut);
}

// A JSON array on both; its values take the type of the program's text columns (the schema's
// T: citext, or text collate nocase).
QString textTable(DbDialect dialect, const QString &parameter)
{
    // Postgres numbers ordinality from 1, hence the -1. SQLite's json_each key is already the
    // 0-based array index.
    if (dialect == DbDialect::Postgres)
        return QStringLiteral("(select ordinality-1 as n,cast(value as citext) as value from "
                              "json_array_elements_text(cast(:%1 as json)) with ordinality)")
            .arg(parameter);
    return QStringLiteral("(select key as n,value collate nocase as value from json_each(:%1))")
        .arg(parameter);
}

QString textList(const QStringList &texts)
{
    // The array is written compact. {a, b"c} gives ["a","b\"c"], with JSON escaping the inner
    // quote.
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

} // namespace SqlText
