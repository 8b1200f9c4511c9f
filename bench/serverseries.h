#pragma once

// Rows made on the server by statements over a series of numbers, so that a database of a
// million documents fills in seconds: the pieces of those statements on either database.
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <stdexcept>

struct ServerSeries
{
    bool postgres;

    static void run(QSqlQuery &q, const QString &sql)
    {
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }

    // The statement of the numbers 1 to `count` as column `name`.
    QString series(qint64 count, const QString &name) const
    {
        return postgres
                   ? QStringLiteral("select %1 from generate_series(1,%2) %1").arg(name).arg(count)
                   : QStringLiteral("with recursive s(%1) as (select 1 union all select %1+1 "
                                    "from s where %1<%2) select %1 from s")
                         .arg(name)
                         .arg(count);
    }

    // The day `back` days before today (an expression), as a stored date and as the yymmdd of
    // a number.
    QString dayBack(const QString &back) const
    {
        return postgres ? QStringLiteral("(current_date-(%1))::timestamp").arg(back)
                        : QStringLiteral("date('now','localtime','-'||(%1)||' days')||' 00:00:00'")
                              .arg(back);
    }

    QString yymmdd(const QString &back) const
    {
        return postgres ? QStringLiteral("to_char(current_date-(%1),'YYMMDD')").arg(back)
                        : QStringLiteral("substr(strftime('%Y%m%d','now','localtime','-'||(%1)||' "
                                         "days'),3)")
                              .arg(back);
    }

    // The integer expression as a text of `width` digits, zeros in front.
    QString padded(const QString &value, int width) const
    {
        const QString w = QString::number(width);
        return postgres ? QStringLiteral("lpad((") + value + QStringLiteral(")::text,") + w +
                              QStringLiteral(",'0')")
                        : QStringLiteral("printf('%0") + w + QStringLiteral("d',") + value +
                              QLatin1Char(')');
    }
};
