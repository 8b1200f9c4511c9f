/*
 * Copies one party's built statement from x_cwmxb into the print staging tables tb_mxb and tb_khb,
 * with company data read from the server. stage first tags all of the party's lines with a key and
 * then empties both staging tables. It writes one tb_mxb row per line and, when there was at least
 * one, a single tb_khb header, all in one local transaction, and returns the key. shownParty only
 * reads the local lines.
 */
#include "statementprint.h"

#include "statementside.h"

#include "core/dbware.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"

namespace {

QDateTime dayStart(const QDate &date)
{
    // Midnight of the date; staged rows carry today in this form.
    return QDateTime(date, QTime(0, 0));
}

// Quantities, prices and amounts print as their general number text, nothing when missing.
QString numberText(const Field &field)
{
    return field.isNull() ? QString() : ValueText::number(field.asFloat());
}

// An amount rounded to cents, nothing when missing.
QVariant roundedMoney(const Field &field)
{
    return field.isNull() ? QVariant() : QVariant(Money::rounded(field.asFloat()));
}

} // namespace

StatementPrint::StatementPrint(Connection &server, Connection &local, const QDate &today)
    : m_server(server), m_local(local), m_today(today)
{}

QString StatementPrint::shownParty()
{
    // The first row in iid order gives the party; with no rows built, the result is an empty
    // string.
    Dataset q(&m_local, QStringLiteral("qcxbd"));
    q.setSql(QStringLiteral("select * from x_cwmxb order by iid "));
    q.open();
    return q.isEmpty() ? QString() : q.field(QStringLiteral("khbh")).asString();
}

QString StatementPrint::stage(const QString &khbh, KeyOrder order)
{
    // The company data first: when the server cannot be read, nothing is staged.
    Dataset company(&m_server, QStringLiteral("qdyy"));
    company.setSql(QStringLiteral("select * from dd_yfgsmcb "));
    company.open();
    const QString gsmc = company.field(QStringLiteral("gsmc")).asString();
    const QString gsdh = company.field(QStringLiteral("gsdh")).asString();
    const QString gsdz = company.field(QStringLiteral("gsdz")).asString();
    company.close();

    Dataset q(&m_local, QStringLiteral("qcxbd"));
    Dataset w(&m_local, QStringLiteral("qupbd"));
    // Sets zdjh on every row of the party, lines and labelled rows alike.
    auto setKey = [&](const QString &key) {
        w.setSql(QStringLiteral("update x_cwmxb set zdjh= :zdjh  where khbh= :khbh "));
        w.setParameter(QStringLiteral("zdjh"), key);
        w.setParameter(QStringLiteral("khbh"), khbh);
        w.execute();
    };

    Transaction transaction(m_local);
    // The party's rows lose their key first and get the new one once it is found, both inside the
    // transaction.
    setKey(QString());
    // Only rows with a document number count: BySortKey takes the earliest by pxdrq, ByEntry the
    // first entered.
    q.setSql(
        QStringLiteral("select * from x_cwmxb where djh<> :t0 and khbh= :khbh order by ") +
        (order == KeyOrder::BySortKey ? QStringLiteral("pxdrq,iid ") : QStringLiteral("iid ")));
    q.setParameter(QStringLiteral("t0"), QString());
    q.setParameter(QStringLiteral("khbh"), khbh);
    q.open();
    // E.g. a first number XS001 gives XS001_1; with no numbered row the key is just _1.
    const QString key = (q.isEmpty() ? QString() : q.field(QStringLiteral("djh")).asString()) +
                        QStringLiteral("_1");
    setKey(key);

    // Both tables are emptied whole, not only for this party, so the staging holds this one
    // statement.
    w.setSql(QStringLiteral("delete from tb_khb "));
    w.execute();
    w.setSql(QStringLiteral("delete from tb_mxb "));
    w.execute();

    q.setSql(QStringLiteral("select * from x_cwmxb where khbh= :khbh order by iid "));
    q.setParameter(QStringLiteral("khbh"), khbh);
    q.open();
    w.setSql(QStringLiteral("insert into tb_mxb(strdrq,ddbh,khbh,khmc,spmc,xhgg,dw,ddsl,dj,ddje "
                            " ,drq,bzsm,zdjh,ixh,yfkje,qkje,ye) values(:strdrq,:ddbh,:khbh,:khmc,"
                            ":spmc,:xhgg,:dw,:ddsl,:dj,:ddje,:drq,:bzsm,:zdjh,:ixh,:yfkje,:qkje,"
                            ":ye)"));
    int ixh = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QString strdrq = q.field(QStringLiteral("strdrq")).asString();
        const Field ye = q.field(QStringLiteral("ye"));
        // Only the total line prints a surplus of 0; other lines print none.
        QVariant surplus;
        if (!ye.isNull() && ye.asFloat() != 0)
            surplus = roundedMoney(ye);
        else if (strdrq == StatementText::Total && ye.isNull())
            surplus = 0.0;
        w.setParameter(QStringLiteral("strdrq"), strdrq);
        w.setParameter(QStringLiteral("ddbh"), q.field(QStringLiteral("djh")).asString());
        for (const char *column : {"khbh", "khmc", "spmc", "xhgg", "dw", "bzsm"})
            w.setParameter(QString::fromLatin1(column),
                           q.field(QString::fromLatin1(column)).asString());
        // Numbers go in as text, so a missing one stays empty instead of becoming 0.
        w.setParameter(QStringLiteral("ddsl"), numberText(q.field(QStringLiteral("sl"))));
        w.setParameter(QStringLiteral("dj"), numberText(q.field(QStringLiteral("dj"))));
        w.setParameter(QStringLiteral("ddje"), numberText(q.field(QStringLiteral("je"))));
        // Every staged line is dated today at midnight, not with its own date.
        w.setParameter(QStringLiteral("drq"), dayStart(m_today));
        w.setParameter(QStringLiteral("zdjh"), key);
        w.setParameter(QStringLiteral("ixh"), ++ixh);
        w.setParameter(QStringLiteral("yfkje"), roundedMoney(q.field(QStringLiteral("yfkje"))));
        w.setParameter(QStringLiteral("qkje"), roundedMoney(q.field(QStringLiteral("qkje"))));
        w.setParameter(QStringLiteral("ye"), surplus);
        w.execute();
    }

    // With no lines, no header is written, though the staging tables were still emptied and the
    // key set.
    if (ixh > 0) {
        // The header starts from the first line in iid order; its document number need not be the
        // one the key came from when the key follows pxdrq.
        q.first();
        const QString ddbh = q.field(QStringLiteral("djh")).asString();
        const QString khmc = q.field(QStringLiteral("khmc")).asString();
        QDateTime start = q.field(QStringLiteral("ksrq")).asDateTime();
        QDateTime end = q.field(QStringLiteral("jsrq")).asDateTime();
        QString lxr;
        QString lxdh;
        q.setSql(QStringLiteral("select * from x_cwhzb  where khbh= :khbh order  by iid "));
        q.setParameter(QStringLiteral("khbh"), khbh);
        q.open();
        // When the party has a summary row, its contact, phone and period replace those of the
        // first line.
        if (!q.isEmpty()) {
            lxr = q.field(QStringLiteral("lxr")).asString();
            lxdh = q.field(QStringLiteral("lxdh")).asString();
            start = q.field(QStringLiteral("ksrq")).asDateTime();
            end = q.field(QStringLiteral("jsrq")).asDateTime();
        }
        // The header columns the statement has no value for get empty text or 0 as literals.
        w.setSql(QStringLiteral(
            "insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,"
            "ddzt,zdjh,jedx,gsmc,gsdh,gsdz,zzl,zfs,yfdrq,yddrq,wlf,zxs) values(:ddbh,:khbh,:khmc,"
            "'','',:lxr,:lxdh,'','0','0',:drq,:czy,:bzsm,'','',:zdjh,'',:gsmc,:gsdh,:gsdz,0,0,'',"
            "'','',0)"));
        w.setParameter(QStringLiteral("ddbh"), ddbh);
        w.setParameter(QStringLiteral("khbh"), khbh);
        w.setParameter(QStringLiteral("khmc"), khmc);
        w.setParameter(QStringLiteral("lxr"), lxr);
        w.setParameter(QStringLiteral("lxdh"), lxdh);
        w.setParameter(QStringLiteral("drq"), dayStart(m_today));
        w.setParameter(QStringLiteral("czy"), OperatorName);
        // The period text is built from the dates of start and end.
        w.setParameter(QStringLiteral("bzsm"),
                       QStringLiteral("账期：") + ValueText::date(start.date()) +
                           QStringLiteral(" 到 ") + ValueText::date(end.date()));
        w.setParameter(QStringLiteral("zdjh"), key);
        w.setParameter(QStringLiteral("gsmc"), gsmc);
        w.setParameter(QStringLiteral("gsdh"), gsdh);
        w.setParameter(QStringLiteral("gsdz"), gsdz);
        w.execute();
    }
    // Only now do the key, the emptied tables and the staged rows become visible together.
    transaction.commit();
    return key;
}
