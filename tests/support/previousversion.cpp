/*
 * Puts a database into an older shape and fills it with fixed partners, documents and one ledger
 * row, then reads chosen columns back as text. declare drops the schema-version table and, on
 * SQLite, rewrites the stored table definitions; write calls declare first and then inserts the
 * rows; snapshot renders the rows of six selects, one line per row.
 */
#include "previousversion.h"

#include "sql.h"

#include "platform/db/connection.h"
#include "platform/db/statement.h"

#include <QDate>

namespace PreviousVersion {

void declare(Connection &server)
{
    // Dropping dd_schemaversion leaves the database with no recorded schema version.
    execSql(server, QStringLiteral("drop table dd_schemaversion"));
    if (server.dialect() == DbDialect::Sqlite) {
        // writable_schema lets the update edit sqlite_master directly: each table definition's
        // "datetime text" becomes plain "text". It is switched off again at once.
        execSql(server, QStringLiteral("pragma writable_schema=1"));
        execSql(server, QStringLiteral("update sqlite_master set sql=replace(sql,'datetime "
                                       "text','text') where type='table'"));
        execSql(server, QStringLiteral("pragma writable_schema=0"));
    }
}

void write(Connection &server)
{
    declare(server);
    // Today at midnight binds to :d and the day before to :y; the same hash goes to every insert,
    // whichever names it uses.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QVariantHash days{{QStringLiteral("d"), today}, {QStringLiteral("y"), today.addDays(-1)}};
    // The amounts have a third decimal (0.245, 12.345, 0.005, 2.675), so each sum and debt meets
    // half cents. The debts run as stored: K7 opens at 12.345, SK1's 0.005 leaves CK1 starting at
    // 12.34, CK1 adds 0.245 to reach 12.585, and CK2 reaches 12.83; G7 runs from 0 through 0.245
    // to 0.49, its zjhje.
    for (const char *sql :
         {"insert into dd_gysmcb(gysbh,gysmc,qcqkje,zjhje,zfkje) values('G7','远东纸业',0,0.49,0)",
          "insert into dd_khmcb(khbh,khmc,qcqkje,zxsje,zskje) values('K7','华光印务',12.345,"
          "0.49,0.005)",
          "insert into dd_khmcb(khbh,khmc,qcqkje,zxsje,zskje) values('K8','新星广告',0.005,0,0)",
          "insert into dd_khmcb(khbh,khmc,qcqkje,zxsje,zskje) values('K9','大地包装',2.675,0,0)",
          "insert into dd_ckhzb(xsdh,khbh,khmc,je,drq,sfqc) values('CK0','K7','华光印务',"
          "12.345,:y,'Y')",
          "insert into dd_ckmxb(xsdh,khbh,spbh,spmc,sl,dj,je,drq,sfqc) values('CK0','K7',"
          "'期初应收款金额','期初应收款金额',1,12.345,12.345,:y,'Y')",
          "insert into dd_rkhzb(ddbh,khbh,khmc,sl,je,drq,yqqzje,bcfkje,ljqkje) values('RK1',"
          "'G7','远东纸业',7,0.245,:d,0,0,0.245)",
          "insert into dd_rkhzb(ddbh,khbh,khmc,sl,je,drq,yqqzje,bcfkje,ljqkje) values('RK2',"
          "'G7','远东纸业',7,0.245,:d,0.245,0,0.49)",
          "insert into dd_rkmxb(ddbh,khbh,spbh,spmc,sl,dj,je,drq) values('RK1','G7','M1',"
          "'铜版纸',7,0.035,0.245,:d)",
          "insert into dd_rkmxb(ddbh,khbh,spbh,spmc,sl,dj,je,drq) values('RK2','G7','M1',"
          "'铜版纸',7,0.035,0.245,:d)",
          "insert into dd_ckhzb(xsdh,khbh,khmc,sl,je,drq,yqqzje,bcskje,ljqkje) values('CK1',"
          "'K7','华光印务',7,0.245,:d,12.34,0,12.585)",
          "insert into dd_ckhzb(xsdh,khbh,khmc,sl,je,drq,yqqzje,bcskje,ljqkje) values('CK2',"
          "'K7','华光印务',7,0.245,:d,12.585,0,12.83)",
          "insert into dd_ckmxb(xsdh,khbh,spbh,spmc,sl,dj,je,drq) values('CK1','K7','P1',"
          "'名片',7,0.035,0.245,:d)",
          "insert into dd_ckmxb(xsdh,khbh,spbh,spmc,sl,dj,je,drq) values('CK2','K7','P1',"
          "'名片',7,0.035,0.245,:d)",
          "insert into dd_hkb(zddh,qkdh,khbh,khmc,hkje,djrq,bz) values('SK1','','K7',"
          "'华光印务',0.005,:y,'应收款')"})
        execSql(server, QString::fromUtf8(sql), days);
}

QString snapshot(Connection &server)
{
    QStringList rows;
    for (const char *sql :
         {"select ddbh,je,bcfkje,yqqzje,ljqkje,drq from dd_rkhzb order by ddbh",
          "select xsdh,je,bcskje,yqqzje,ljqkje,drq from dd_ckhzb order by xsdh",
          "select ddbh,je from dd_rkmxb order by iid", "select zddh,hkje from dd_hkb order by zddh",
          "select gysbh,qcqkje,zjhje,zfkje from dd_gysmcb order by gysbh",
          "select khbh,qcqkje,zxsje,zskje from dd_khmcb order by khbh"}) {
        const QString text = QString::fromLatin1(sql);
        // The columns are the second space-separated word of each select, e.g.
        // "ddbh,je,bcfkje,yqqzje,ljqkje,drq", so each select names its columns with no spaces
        // between them.
        const QStringList columns = text.section(QLatin1Char(' '), 1, 1).split(QLatin1Char(','));
        Statement select(server, text);
        select.exec();
        while (select.next()) {
            QStringList cells;
            for (const QString &column : columns)
                cells << select.value(column).toString();
            rows << cells.join(QLatin1Char(' '));
        }
    }
    // The rows of all six selects are joined by newlines, the cells within a row by spaces.
    return rows.join(QLatin1Char('\n'));
}

} // namespace PreviousVersion
