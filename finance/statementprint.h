#pragma once

#include <QDate>
#include <QString>

class Connection;

// Puts the statement of one party into the print staging tables, where its template reads
// them: every line of the party gets the print key (the first document number of its lines
// and "_1"), the lines go into tb_mxb in entry order and one header into tb_khb, with the
// period, contact and phone of the party's own summary row and the company data. The staging
// is written whole or not at all. Throws DbError.
class StatementPrint
{
public:
    enum class KeyOrder { BySortKey, ByEntry };

    StatementPrint(Connection &server, Connection &local, const QDate &today);

    // The party whose statement the one-party tab shows: that of its first line.
    QString shownParty();
    // The key the party's lines now carry.
    QString stage(const QString &khbh, KeyOrder order);

private:
    Connection &m_server;
    Connection &m_local;
    QDate m_today;
};
