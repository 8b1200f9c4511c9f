/*
 * Seeds a server database with statement test rows and reads the local statement tables back as
 * comparable text. The writers (addParty, addDocument, addLedger) take a Side and get table and
 * column names from StatementSide::of, so one call shape fills either the customer or the supplier
 * tables. loadExample combines the writers into one fixed data set. rows() opens a local query and
 * flattens each row into a '|'-joined string through cell(), so tests compare whole rows as plain
 * strings; statement() applies it to one party's lines.
 */
#pragma once

#include "finance/statementside.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"
#include "tests/support/sql.h"

#include <QDate>
#include <QStringList>

// Server rows of statement tests, written straight into the document and ledger tables of
// either side, and the statement tables read back as text.
namespace StatementFixture {

// Parses an ISO date such as "2024-01-10" and pins it to midnight, so every seeded row of one day
// carries the same time.
inline QDateTime day(const char *text)
{
    return QDateTime(QDate::fromString(QString::fromLatin1(text), Qt::ISODate), QTime(0, 0));
}

inline void addParty(Connection &server, Side side, const QString &code, const QString &name,
                     const QString &contact = QString(), const QString &phone = QString())
{
    // Table, key and name column come from the side; the contact and phone columns lxr and lxdh
    // are written literally because both sides share those names.
    const StatementSide &s = StatementSide::of(side);
    execSql(server,
            QStringLiteral("insert into %1(%2,%3,lxr,lxdh) values(:code,:name,:lxr,:lxdh)")
                .arg(s.account.partnerTable, s.account.partnerKey, s.account.nameColumn),
            {{QStringLiteral("code"), code},
             {QStringLiteral("name"), name},
             {QStringLiteral("lxr"), contact},
             {QStringLiteral("lxdh"), phone}});
}

// A document header and its lines; returns go to the return tables. The header holds the lines'
// total in cents, as the saves store it.
struct Line
{
    // Text columns, written unchanged into each line row.
    QString spmc, xhgg, dw;
    // Quantity, unit price and line amount; je is written as given, is not derived from sl and dj
    // here, and is the only value summed into the header total.
    double sl, dj, je;
};

inline void addDocument(Connection &server, Side side, bool isReturn, const QString &number,
                        const QString &code, const char *date, const QList<Line> &lines,
                        bool opening = false)
{
    const StatementSide &s = StatementSide::of(side);
    // Collects the line amounts for the header total; lines of 250 and 120 give the header 370.
    QList<double> amounts;
    for (const Line &line : lines)
        amounts << line.je;
    // Return headers have no sfqc opening-flag column, so for returns both the column and its
    // placeholder are dropped. An opening document writes "Y" and any other document writes an
    // empty string.
    execSql(server,
            QStringLiteral("insert into %1(%2,khbh,drq,je%3) values(:n,:k,:d,:je%4)")
                .arg(isReturn ? s.account.returnHeaderTable : s.account.headerTable,
                     s.account.headerKey, isReturn ? QString() : QStringLiteral(",sfqc"),
                     isReturn ? QString() : QStringLiteral(",:qc")),
            {{QStringLiteral("n"), number},
             {QStringLiteral("k"), code},
             {QStringLiteral("d"), day(date)},
             {QStringLiteral("je"), Money::amount(Money::centsOfSum(amounts))},
             {QStringLiteral("qc"), opening ? QStringLiteral("Y") : QString()}});
    // Lines go into the line or return-line table that matches the header table chosen above,
    // under the same document-number column and with the header's party and date.
    for (const Line &line : lines)
        execSql(server,
                QStringLiteral("insert into %1(%2,khbh,drq,spmc,xhgg,dw,sl,dj,je) "
                               "values(:n,:k,:d,:spmc,:xhgg,:dw,:sl,:dj,:je)")
                    .arg(isReturn ? s.account.returnLineTable : s.account.lineTable,
                         s.account.headerKey),
                {{QStringLiteral("n"), number},
                 {QStringLiteral("k"), code},
                 {QStringLiteral("d"), day(date)},
                 {QStringLiteral("spmc"), line.spmc},
                 {QStringLiteral("xhgg"), line.xhgg},
                 {QStringLiteral("dw"), line.dw},
                 {QStringLiteral("sl"), line.sl},
                 {QStringLiteral("dj"), line.dj},
                 {QStringLiteral("je"), line.je}});
}

// A ledger row, its amount in cents as the saves store it; `otherKind` files it under the other
// side's kind.
inline void addLedger(Connection &server, Side side, const QString &zddh, const QString &code,
                      const QString &qkdh, const QString &zy, double hkje, const char *date,
                      const QString &czy, bool otherKind = false)
{
    // Both sides share dd_hkb and tell their rows apart by bz. Flipping the side writes the other
    // side's ledgerKind, which gives a row meant to stay out of this side's statements, as the 999
    // row in loadExample does.
    const Side kindSide =
        otherKind ? (side == Side::Customer ? Side::Supplier : Side::Customer) : side;
    // xh is fixed at 1, and the amount goes through Money::rounded, the same Money helpers
    // addDocument uses for its header total.
    execSql(server,
            QStringLiteral("insert into dd_hkb(zddh,qkdh,zy,hkje,djrq,khbh,bz,czy,xh) "
                           "values(:zddh,:qkdh,:zy,:hkje,:djrq,:khbh,:bz,:czy,1)"),
            {{QStringLiteral("zddh"), zddh},
             {QStringLiteral("qkdh"), qkdh},
             {QStringLiteral("zy"), zy},
             {QStringLiteral("hkje"), Money::rounded(hkje)},
             {QStringLiteral("djrq"), day(date)},
             {QStringLiteral("khbh"), code},
             {QStringLiteral("bz"), StatementSide::of(kindSide).account.ledgerKind},
             {QStringLiteral("czy"), czy}});
}

// The worked example of a party K00100001 "甲印务" with a second party's noise.
inline void loadExample(Connection &server, Side side)
{
    // With the 2024-01-15 to 2024-04-30 period the tests build, K00100001's earlier rows are the
    // 1000 opening document plus 500 sold less a 100 return, which makes 1400, against 300 + 200 =
    // 500 paid, so 900 is brought forward. In the period 370 + 500 + 121.5 − 50 = 941.5 is sold
    // and 100 + 50 + 200 + 300 = 650 is paid, which leaves 1191.5 owed.
    const QString k = QStringLiteral("K00100001");
    const QString k2 = QStringLiteral("K00100002");
    const QString paper = QStringLiteral("铜版纸");
    const QString a4 = QStringLiteral("A4");
    const QString pack = QStringLiteral("包");
    const QString card = QStringLiteral("名片");
    const QString cardSize = QStringLiteral("90x54");
    const QString box = QStringLiteral("盒");
    addParty(server, side, k, QStringLiteral("甲印务"), QStringLiteral("张三"),
             QStringLiteral("13800000000"));
    addParty(server, side, k2, QStringLiteral("乙印务"));
    // Flagged as opening and dated before the period, this document is the 1000 that starts the
    // balance.
    addDocument(server, side, false, QStringLiteral("CK2312010010001"), k, "2023-12-01",
                {{QStringLiteral("期初应收款金额"), QString(), QString(), 1, 1000, 1000}}, true);
    addDocument(server, side, false, QStringLiteral("CK2401100010001"), k, "2024-01-10",
                {{paper, a4, pack, 20, 25, 500}});
    addDocument(server, side, false, QStringLiteral("CK2401200010001"), k, "2024-01-20",
                {{paper, a4, pack, 10, 25, 250},
                 {QStringLiteral("胶版纸"), QStringLiteral("A3"), pack, 4, 30, 120}});
    addDocument(server, side, false, QStringLiteral("CK2403050010002"), k, "2024-03-05",
                {{paper, a4, pack, 20, 25, 500}});
    addDocument(server, side, false, QStringLiteral("CK2403100020001"), k2, "2024-03-10",
                {{card, cardSize, box, 10, 99.9, 999}});
    addDocument(server, side, false, QStringLiteral("CK2403200010001"), k, "2024-03-20",
                {{card, cardSize, box, 3, 40.5, 121.5}});
    // One return falls before the period (2024-01-05) and one inside it (2024-03-25); the later
    // one appears in the statement as a negative line.
    addDocument(server, side, true, QStringLiteral("TH2401050010001"), k, "2024-01-05",
                {{paper, a4, pack, 4, 25, 100}});
    addDocument(server, side, true, QStringLiteral("TH2403250010001"), k, "2024-03-25",
                {{paper, a4, pack, 2, 25, 50}});
    const QString admin = QStringLiteral("admin");
    const QString clerk = QStringLiteral("张会计");
    // The receipts of 2023-12-15 and 2024-01-10 fall before the period and feed the
    // brought-forward paid figure of 500.
    addLedger(server, side, QStringLiteral("CW23121500100001"), k, QString(),
              QStringLiteral("预付"), 300, "2023-12-15", admin);
    addLedger(server, side, QStringLiteral("CW24011000100001"), k,
              QStringLiteral("CK2401100010001"), QString(), 200, "2024-01-10", clerk);
    addLedger(server, side, QStringLiteral("CW24012000100001"), k,
              QStringLiteral("CK2401200010001"), QString(), 100, "2024-01-20", clerk);
    addLedger(server, side, QStringLiteral("CW24020500100001"), k, QString(),
              QStringLiteral("预收"), 50, "2024-02-05", admin);
    // Filed under the other side's kind with a 999 amount, so a leak into this side's statement
    // would show plainly in the totals.
    addLedger(server, side, QStringLiteral("CW24022000100001"), k, QString(),
              QStringLiteral("误录"), 999, "2024-02-20", admin, true);
    addLedger(server, side, QStringLiteral("CW24032000100001"), k, QString(),
              QStringLiteral("转账收款"), 200, "2024-03-20", admin);
    addLedger(server, side, QStringLiteral("CW24041500100001"), k, QString(),
              QStringLiteral("现金收款"), 300, "2024-04-15", admin);
    // K00100002's payment matches its 999 document, which leaves that party at zero.
    addLedger(server, side, QStringLiteral("CW24031000200001"), k2,
              QStringLiteral("CK2403100020001"), QString(), 999, "2024-03-10", admin);
}

// Nulls print as "∅" so they stay distinct from empty strings. Dates and doubles go through
// ValueText, so expected strings follow the program's own formatting; anything else uses
// QVariant::toString.
inline QString cell(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("∅");
    if (v.typeId() == QMetaType::QDateTime)
        return ValueText::dateTime(v.toDateTime());
    if (v.typeId() == QMetaType::Double)
        return ValueText::number(v.toDouble());
    return v.toString();
}

// Each row of a local query as its columns' texts joined by '|'.
inline QStringList rows(Connection &local, const QString &sql, const QStringList &columns,
                        const QVariantHash &params = {})
{
    // The dataset runs on the connection passed in, and parameters are bound by name before open.
    Dataset q(&local, QStringLiteral("check"));
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParameter(it.key(), it.value());
    q.open();
    QStringList all;
    // Cells follow the given column list rather than the query's column order, so one list fixes
    // the layout of every expected string.
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const QString &c : columns) {
            const Field f = q.field(c);
            QVariant v = f.value();
            // Date columns are read as date-times so cell() formats them whatever type the driver
            // returns. khbh and djh are codes and stay as text; any other non-null, non-text value
            // is read as a float, so integer and decimal columns both go through
            // ValueText::number.
            if (!v.isNull() && (c == QLatin1String("pxdrq") || c == QLatin1String("drq") ||
                                c == QLatin1String("ksrq") || c == QLatin1String("jsrq") ||
                                c == QLatin1String("dzrq")))
                v = f.asDateTime();
            else if (!v.isNull() && c != QLatin1String("khbh") && c != QLatin1String("djh") &&
                     v.typeId() != QMetaType::QString)
                v = f.asFloat();
            cells << cell(v);
        }
        all << cells.join(QLatin1Char('|'));
    }
    return all;
}

// Statement-line columns in the order rows() joins them; strdrq holds either a date text or the
// opening, subtotal and total labels.
inline const QStringList LineColumns{
    QStringLiteral("strdrq"), QStringLiteral("djh"), QStringLiteral("spmc"),
    QStringLiteral("xhgg"),   QStringLiteral("dw"),  QStringLiteral("sl"),
    QStringLiteral("dj"),     QStringLiteral("je"),  QStringLiteral("yfkje"),
    QStringLiteral("qkje"),   QStringLiteral("ye"),  QStringLiteral("bzsm"),
    QStringLiteral("pxdrq")};

// Summary-row columns in the order rows() joins them.
inline const QStringList SummaryColumns{
    QStringLiteral("khbh"),   QStringLiteral("khmc"),   QStringLiteral("lxr"),
    QStringLiteral("lxdh"),   QStringLiteral("czhm"),   QStringLiteral("ksrq"),
    QStringLiteral("jsrq"),   QStringLiteral("sqje"),   QStringLiteral("sqye"),
    QStringLiteral("bqxsje"), QStringLiteral("bqfkje"), QStringLiteral("bqjyje"),
    QStringLiteral("ye"),     QStringLiteral("dzrq"),   QStringLiteral("zdr"),
    QStringLiteral("zdjh"),   QStringLiteral("bzsm")};

// The party's statement lines in display order.
inline QStringList statement(Connection &local, const QString &code)
{
    // Rows sort by pxdrq, and iid breaks ties between rows that share a sort date.
    return rows(local, QStringLiteral("select * from x_cwmxb where khbh= :k order by pxdrq,iid"),
                LineColumns, {{QStringLiteral("k"), code}});
}

} // namespace StatementFixture
