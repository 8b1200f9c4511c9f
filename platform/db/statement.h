#pragma once

#include <QString>
#include <QVariant>

class Connection;
class QSqlQuery;

// One statement of a series that runs many times on a connection (the lines of a document
// save): prepared once per connection and text, then bound and run again on each use, so a
// repeated statement costs one round trip. The prepared form lives until the connection closes.
//
//     Statement insert(connection, "insert into dd_kcb(spbh,kcsl) values(:spbh,:kcsl)");
//     insert.bind("spbh", code).bind("kcsl", 0).exec();
class Statement
{
public:
    Statement(Connection &connection, const QString &sql);

    Statement &bind(const QString &name, const QVariant &value);
    int exec(); // throws DbError; the rows a change affected

    // The rows of a select, after exec().
    bool next();
    QVariant value(const QString &column) const;
    double number(const QString &column) const; // null reads 0
    QString text(const QString &column) const;

    // The first column of the first row; null when there is none.
    QVariant scalar();

private:
    Connection &m_connection;
    QSqlQuery *m_query;
};
