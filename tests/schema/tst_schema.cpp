/*
 * Checks what the schema code builds in the server database and the local work file: the seed
 * rows, the administrator's grants, case-blind uniqueness and comparison, column defaults that
 * keep sums whole, the work file's page size, and that both the program's column lists and the
 * glossary match the created tables. One TestDatabase, opened in initTestCase and closed in
 * cleanupTestCase, supplies both connections to every test function, so server rows written by one
 * test stay there for the later ones; the tests that write to the work file delete their rows. The
 * exec, value and count helpers wrap a throwaway Dataset, and value and count read only a column
 * aliased expr1001.
 */
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/security/passwordhash.h"
#include "schema/schema.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// The server database and the local work file as the schema and the seed rows make them.
class TestSchema : public QObject
{
    Q_OBJECT

private:
    // Owns the database that both connections below are opened from; it lives for the whole run
    // and is released after them.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_server;
    std::unique_ptr<Connection> m_local;

    // Picks the work file when local is true and the server otherwise, matching the bool column of
    // the data tables below.
    Connection *connection(bool local) { return local ? m_local.get() : m_server.get(); }

    void exec(Connection *c, const QString &sql, const QVariantHash &params = {})
    {
        // Binds each hash entry by its key, written without the leading colon, then runs the
        // statement without reading rows; a database error leaves as DbError, which
        // duplicateRefused waits for.
        Dataset q(c, QStringLiteral("q"));
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParameter(it.key(), it.value());
        q.execute();
    }

    QVariant value(Connection *c, const QString &sql, const QVariantHash &params = {})
    {
        Dataset q(c, QStringLiteral("q"));
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParameter(it.key(), it.value());
        q.open();
        // Reads only the first row's expr1001 column, so every query given here must alias its
        // result that way; a query with no row gives an invalid QVariant.
        return q.eof() ? QVariant() : q.field(QStringLiteral("expr1001")).value();
    }

    int count(Connection *c, const QString &sql, const QVariantHash &params = {})
    {
        // An invalid QVariant turns into 0, so a query that returns no row counts as zero.
        return value(c, sql, params).toInt();
    }

    // The names the glossary explains: the first cell of each row of its table of names.
    static QSet<QString> glossaryNames()
    {
        // The file lies in the folder named by QUORIN_SCHEMA_DIR; when it can't be opened the set
        // comes back empty, which glossaryExplainsEveryColumn reports as a failure.
        QFile file(qEnvironmentVariable("QUORIN_SCHEMA_DIR") + QStringLiteral("/columns.md"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
        QSet<QString> names;
        bool inTable = false;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // Every level-two heading decides afresh: only the exact heading "## The names" opens
            // the table, and the next heading of any other text closes it.
            if (line.startsWith(QLatin1String("## ")))
                inTable = line == QLatin1String("## The names");
            else if (inTable && line.startsWith(QLatin1String("| `"))) {
                // section(1, 1) keeps the text between the first and second bar, so a row "|
                // `ddbh`, `xsdh` | ..." gives ddbh and xsdh; names are lower-cased to match the
                // lower-cased field names.
                for (auto it = quoted.globalMatch(line.section(QLatin1Char('|'), 1, 1));
                     it.hasNext();)
                    names.insert(it.next().captured(1).toLower());
            }
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        // Opened once for all test functions, so server rows a test leaves stay for every later
        // one; the inserting tests below use key values that no other test repeats.
        m_db = std::make_unique<TestDatabase>();
        m_server = m_db->openServer();
        m_local = m_db->openLocal();
    }

    void cleanupTestCase()
    {
        // The connections go before the TestDatabase that opened them.
        m_local.reset();
        m_server.reset();
        m_db.reset();
    }

    // The work file is made with large pages: the setting takes only before the first table.
    void workFilePages()
    {
        QCOMPARE(selectValue(*m_local, QStringLiteral("pragma page_size")).toInt(), 32768);
    }

    void seedRows()
    {
        // The seed holds exactly one userk row whose dm is admin, checked field by field below.
        Dataset admin(m_server.get(), QStringLiteral("admin"));
        admin.setSql(QStringLiteral("select * from userk where dm=:tj1 "));
        admin.setParameter(QStringLiteral("tj1"), QStringLiteral("admin"));
        admin.open();
        QCOMPARE(admin.recordCount(), 1);
        const QString pd = admin.field(QStringLiteral("pd")).asString();
        // pd holds a hash, not the password: it must verify the administrator's password and
        // refuse the same password with one character added.
        QVERIFY(PasswordHash::isHash(pd));
        QVERIFY(PasswordHash::verify(TestDatabase::adminPassword(), pd));
        QVERIFY(!PasswordHash::verify(TestDatabase::adminPassword() + QLatin1Char('0'), pd));
        QCOMPARE(admin.field(QStringLiteral("userid")).asString(), QStringLiteral("001"));
        QCOMPARE(admin.field(QStringLiteral("loginuser")).asString(), QStringLiteral("admin"));
        QCOMPARE(admin.field(QStringLiteral("grant1")).asString(), QStringLiteral("所有"));

        Dataset main(m_server.get(), QStringLiteral("main"));
        // Exactly one dd_ckmcb row carries this sfzck value, and its ckmc must be the one the
        // admin row names.
        main.setSql(QStringLiteral("select * from dd_ckmcb where sfzck= :t0"));
        main.setParameter(QStringLiteral("t0"), QStringLiteral("是"));
        main.open();
        QCOMPARE(main.recordCount(), 1);
        QVERIFY(!main.field(QStringLiteral("ckmc")).asString().isEmpty());
        QCOMPARE(admin.field(QStringLiteral("ckmc")).asString(),
                 main.field(QStringLiteral("ckmc")).asString());

        // dd_yfgsmcb starts with exactly one row.
        QCOMPARE(
            count(m_server.get(), QStringLiteral("select count(*) as expr1001 from dd_yfgsmcb")),
            1);
        Dataset ratio(m_server.get(), QStringLiteral("ratio"));
        ratio.setSql(QStringLiteral("select * from dd_jfcsb "));
        ratio.open();
        QCOMPARE(ratio.recordCount(), 1);
        // The single dd_jfcsb row is seeded with jfbl1 10 and jfbl2 1.
        QCOMPARE(ratio.field(QStringLiteral("jfbl1")).asFloat(), 10.0);
        QCOMPARE(ratio.field(QStringLiteral("jfbl2")).asFloat(), 1.0);
    }

    // The administrator must reach every function, the rights window included: exactly one
    // grant per catalogue row, as "全部授权" would write them.
    void adminHoldsEveryFunction()
    {
        const QString grants = QStringLiteral(
            "select count(*) as expr1001 from yhqxb where loginuser= :u and funcename= :f");
        // Both catalogues are walked, each aliased to f: fcd by ownerename and scd by funcename;
        // an empty catalogue fails rather than passing with nothing checked.
        for (const QString &catalogue : {QStringLiteral("select ownerename as f from fcd "),
                                         QStringLiteral("select funcename as f from scd ")}) {
            Dataset functions(m_server.get(), QStringLiteral("functions"));
            functions.setSql(catalogue);
            functions.open();
            QVERIFY(functions.recordCount() > 0);
            for (; !functions.eof(); functions.next()) {
                const QString name = functions.field(QStringLiteral("f")).asString();
                // Zero grant rows for a name and two both fail, and the failure message is the
                // name itself.
                QVERIFY2(count(m_server.get(), grants,
                               {{QStringLiteral("u"), QStringLiteral("admin")},
                                {QStringLiteral("f"), name}}) == 1,
                         qPrintable(name));
            }
        }
        // The whole grant table must be as large as fcd and scd together, one row per catalogue
        // row.
        const int rows =
            count(m_server.get(), QStringLiteral("select count(*) as expr1001 from yhqxb"));
        const int functions =
            count(m_server.get(), QStringLiteral("select count(*) as expr1001 from fcd")) +
            count(m_server.get(), QStringLiteral("select count(*) as expr1001 from scd"));
        QCOMPARE(rows, functions);
        // Every scd row's ownerename must also appear in fcd.
        QCOMPARE(
            count(m_server.get(),
                  QStringLiteral("select count(*) as expr1001 from scd where ownerename not in "
                                 "(select ownerename from fcd)")),
            0);
    }

    void duplicateRefused_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("key");
        // Each row gives an insert whose key column takes :v, and the key value; duplicateRefused
        // writes it twice.
        QTest::newRow("stock-in number")
            << QStringLiteral("insert into dd_rkhzb (ddbh, khbh) values (:v, 'G1')")
            << QStringLiteral("RK2405120010001");
        QTest::newRow("sales number")
            << QStringLiteral("insert into dd_ckhzb (xsdh, khbh) values (:v, 'K1')")
            << QStringLiteral("CK2405120010001");
        QTest::newRow("requisition number")
            << QStringLiteral("insert into dd_ckhzbll (xsdh, khbh) values (:v, '001')")
            << QStringLiteral("LL2405120010001");
        QTest::newRow("payment number")
            << QStringLiteral("insert into dd_hkb (zddh, qkdh, hkje) values (:v, '', 5)")
            << QStringLiteral("CW24051200100001");
        QTest::newRow("stock row per goods")
            << QStringLiteral("insert into dd_kcb (spbh, kcsl) values (:v, 0)")
            << QStringLiteral("WL-7");
        QTest::newRow("goods code written in other case")
            << QStringLiteral("insert into dd_spmcb (spbh) values (:v)") << QStringLiteral("ab-9");
        // The userk rows also bind :d into dm and one more column, with a different code on each
        // insert, so only the column under test repeats.
        QTest::newRow("operator id")
            << QStringLiteral("insert into userk (dm, userid, loginuser) values (:d, :v, :d)")
            << QStringLiteral("900");
        QTest::newRow("operator name")
            << QStringLiteral("insert into userk (dm, userid, loginuser) "
                              "values (:d || 'n', :d || 'n', :v)")
            << QStringLiteral("Zhang三");
    }

    void duplicateRefused()
    {
        QFETCH(QString, insert);
        QFETCH(QString, key);
        // Binds d only for statements that contain :d, so the other inserts get no unused
        // parameter.
        auto params = [&insert](const QString &v, const QString &code) {
            QVariantHash p{{QStringLiteral("v"), v}};
            if (insert.contains(QLatin1String(":d")))
                p.insert(QStringLiteral("d"), code);
            return p;
        };
        // The first copy is upper-cased: "ab-9" goes in as "AB-9", then the insert with "ab-9"
        // must be refused, so uniqueness ignores case; keys already in upper case simply collide.
        exec(m_server.get(), insert, params(key.toUpper(), QStringLiteral("op1")));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 exec(m_server.get(), insert, params(key, QStringLiteral("op2"))));
    }

    void workLinesStartUnprinted_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("mark");
        QTest::newRow("stock-in")
            << QStringLiteral("dd_rkmxbls")
            << QStringLiteral(
                   "insert into dd_rkmxbls(ddbh,spbh,spmc,sl,dj,je) values(:n,'A','a',1,2,2)")
            << QStringLiteral("update dd_rkmxbls set ddzt= :ddzt where ddbh= :n and ddzt= :t0 ");
        QTest::newRow("sales")
            << QStringLiteral("dd_ckmxbls")
            << QStringLiteral(
                   "insert into dd_ckmxbls(xsdh,spbh,spmc,sl,dj,je) values(:n,'A','a',1,2,2)")
            << QStringLiteral("update dd_ckmxbls set ddzt= :ddzt where xsdh= :n and ddzt= :t0 ");
        QTest::newRow("requisition")
            << QStringLiteral("dd_ckmxblsll")
            << QStringLiteral(
                   "insert into dd_ckmxblsll(xsdh,spbh,spmc,sl,dj,je) values(:n,'A','a',1,2,2)")
            << QStringLiteral("update dd_ckmxblsll set ddzt= :ddzt where xsdh= :n and ddzt= :t0 ");
        QTest::newRow("print kind 1")
            << QStringLiteral("dd_bjmxbls")
            << QStringLiteral("insert into dd_bjmxbls(ddbh) values(:n)")
            << QStringLiteral("update dd_bjmxbls set ddzt= :ddzt where ddbh= :n  and ddzt= :t0  ");
    }

    void workLinesStartUnprinted()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(QString, mark);
        // Every data row uses this one number as its key, in whichever column that table keys by.
        const QVariantHash number{{QStringLiteral("n"), QStringLiteral("RK2405120010002")}};
        exec(m_local.get(), insert, number);
        // The state query reads ddzt of the first row, which is this test's only line in that
        // table.
        const QString state = QStringLiteral("select ddzt as expr1001 from %1").arg(table);
        // A line inserted without ddzt must come back with the default state compared here.
        QCOMPARE(value(m_local.get(), state).toString(), QStringLiteral("未打印"));
        QVariantHash params = number;
        params.insert(QStringLiteral("ddzt"), QStringLiteral("已打印"));
        params.insert(QStringLiteral("t0"), QStringLiteral("未打印"));
        // The mark statement changes ddzt only where it still equals :t0, the starting state, so
        // it must hit the new line.
        exec(m_local.get(), mark, params);
        QCOMPARE(value(m_local.get(), state).toString(), QStringLiteral("已打印"));
        // Removes the line, leaving the work file with nothing from this test.
        exec(m_local.get(), QStringLiteral("delete from %1").arg(table));
    }

    void textComparesWithoutCase()
    {
        // ADMIN differs only in case from the dm value seedRows finds with admin, and must still
        // match exactly one row.
        QCOMPARE(count(m_server.get(),
                       QStringLiteral("select count(*) as expr1001 from userk where dm=:tj1 "),
                       {{QStringLiteral("tj1"), QStringLiteral("ADMIN")}}),
                 1);
        exec(
            m_server.get(),
            QStringLiteral("insert into dd_khmcb(khbh,khmc,pyzjh) values('Kx01','Paper Co','pc')"));
        // Each condition differs only in case from the row just inserted: kX% against Kx01,
        // %PAPER% against Paper Co, and PC for pc under plain equality.
        QCOMPARE(
            count(m_server.get(),
                  QStringLiteral("select count(*) as expr1001 from dd_khmcb where khbh like :khbh "
                                 "and khmc like :khmc and pyzjh= :pyzjh"),
                  {{QStringLiteral("khbh"), QStringLiteral("kX%")},
                   {QStringLiteral("khmc"), QStringLiteral("%PAPER%")},
                   {QStringLiteral("pyzjh"), QStringLiteral("PC")}}),
            1);
        exec(m_local.get(),
             QStringLiteral("insert into x_cwmxb(khbh,strdrq,spmc) values('Kx01','小计','')"));
        // The work file compares the same way: KX01 finds the row stored as Kx01.
        QCOMPARE(count(m_local.get(),
                       QStringLiteral("select count(*) as expr1001 from x_cwmxb where khbh= :khbh"),
                       {{QStringLiteral("khbh"), QStringLiteral("KX01")}}),
                 1);
        // Empties x_cwmxb so the work file keeps nothing from this test.
        exec(m_local.get(), QStringLiteral("delete from x_cwmxb"));
    }

    // Rows inserted without these columns must still add up: a NULL would swallow the change.
    void defaultsKeepArithmetic_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("result");
        QTest::addColumn<double>("expected");
        const QString paid = QStringLiteral(" set yfkje=yfkje+ :yfkje,wfkje=wfkje+ :wfkje where ");
        // With je 50 and both amounts defaulting to 0, the change gives yfkje -12 and wfkje 12, so
        // wfkje-yfkje is 12-(-12) = 24.
        QTest::newRow("stock-in paid amounts")
            << QStringLiteral(
                   "insert into dd_rkhzb(ddbh,khbh,je) values('RK2405120010009','G9',50)")
            << QStringLiteral("update dd_rkhzb") + paid + QStringLiteral("ddbh='RK2405120010009'")
            << QStringLiteral(
                   "select wfkje-yfkje as expr1001 from dd_rkhzb where ddbh='RK2405120010009'")
            << 24.0;
        QTest::newRow("sales paid amounts")
            << QStringLiteral(
                   "insert into dd_ckhzb(xsdh,khbh,je) values('CK2405120010009','K9',50)")
            << QStringLiteral("update dd_ckhzb") + paid + QStringLiteral("xsdh='CK2405120010009'")
            << QStringLiteral(
                   "select wfkje-yfkje as expr1001 from dd_ckhzb where xsdh='CK2405120010009'")
            << 24.0;
        // The :wfkje guard is 12, not 0, so the update runs and kcsl goes from its default 0 to
        // -12.
        QTest::newRow("stock quantity")
            << QStringLiteral("insert into dd_kcb(spbh) values('WL-8')")
            << QStringLiteral(
                   "update dd_kcb set kcsl=kcsl+ :yfkje where spbh='WL-8' and 0<> :wfkje")
            << QStringLiteral("select kcsl as expr1001 from dd_kcb where spbh='WL-8'") << -12.0;
        // No change runs for these rows: the untouched columns must default to 0, leaving 0-0+7 =
        // 7 here and 8 for the customer.
        QTest::newRow("supplier debt")
            << QStringLiteral("insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G9','g',7)")
            << QString()
            << QStringLiteral(
                   "select (zjhje-zfkje+qcqkje) as expr1001 from dd_gysmcb where gysbh='G9'")
            << 7.0;
        QTest::newRow("customer debt")
            << QStringLiteral("insert into dd_khmcb(khbh,khmc,qcqkje) values('K9','k',8)")
            << QString()
            << QStringLiteral(
                   "select (qcqkje+zxsje-zskje) as expr1001 from dd_khmcb where khbh='K9'")
            << 8.0;
        // thsl and thje default to 0, so (3-0)+(6-0) = 9.
        QTest::newRow("net sales")
            << QStringLiteral(
                   "insert into dd_ckmxb(xsdh,spbh,sl,dj,je) values('CK2405120010008','A',3,2,6)")
            << QString()
            << QStringLiteral("select sum(sl-thsl)+sum(je-thje) as expr1001 from dd_ckmxb where "
                              "xsdh='CK2405120010008'")
            << 9.0;
    }

    void defaultsKeepArithmetic()
    {
        QFETCH(QString, insert);
        QFETCH(QString, change);
        QFETCH(QString, result);
        QFETCH(double, expected);
        exec(m_server.get(), insert);
        // Change statements take yfkje as -12 and wfkje as 12; an empty change leaves only the
        // inserted row and its defaults to check.
        if (change.contains(QLatin1String(":t0")))
            exec(m_server.get(), change, {{QStringLiteral("t0"), -12.0}});
        else if (!change.isEmpty())
            exec(m_server.get(), change,
                 {{QStringLiteral("yfkje"), -12.0}, {QStringLiteral("wfkje"), 12.0}});
        QCOMPARE(value(m_server.get(), result).toDouble(), expected);
    }

    // The column lists of the program's own statements, as they name them.
    void statementColumnsExist_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // The detail-line columns the line tables share; stockIn and stockOut extend it, while
        // header is the common list of the document header tables.
        const QString line =
            QStringLiteral("ddbh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,sppyzjh,dw,sl,"
                           "dj,je,czy,drq,bzsm,"
                           "jhdj,htbh,ddzt,sfzx,scrq,qx,qxdw,yxrq,ph,pzwh,ckmc,iid");
        const QString stockIn = line + QStringLiteral(",cgdh,slz,se");
        const QString stockOut = line + QStringLiteral(",xsdh,skfs,xslx");
        const QString header = QStringLiteral(
            "ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,sl,je,drq,czy,bzsm,htbh,ddzt,ckmc");
        const QString category = QStringLiteral("ID,PID,Caption2,kmh,kmm");
        const QString ancestry = QStringLiteral("lb,jiid,fid,fid2,fid3,fid4,fid5,fid6,fid7,fid8");
        // Each row is named after its table and carries which connection it is checked on.
        auto server = [](const char *table, const QString &columns) {
            QTest::newRow(table) << false << QString::fromLatin1(table) << columns;
        };
        auto local = [](const char *table, const QString &columns) {
            QTest::newRow(table) << true << QString::fromLatin1(table) << columns;
        };
        server("userk", QStringLiteral("dm,pd,userid,loginuser,grant1,ckmc"));
        server("fcd", QStringLiteral("ownerename,ownercname"));
        server("scd", QStringLiteral("ownerename,funcename,funccname"));
        server("yhqxb", QStringLiteral("loginuser,funcename,funccname"));
        server("dd_yfgsmcb", QStringLiteral("gsmc,gsdz,gsdh,gscz,gslxr,gskhyh,gszh,gssh"));
        server("dd_jfcsb", QStringLiteral("jfbl1,jfbl2"));
        server("dd_spmcb",
               QStringLiteral("iid,spbh,spmc,xhgg,dw,jhdj,xsdj,pyzjh,bzsm,zdspbh,zxs,zxdj,"
                              "scrq,qx,qxdw,yxrq,zxjhdj,dglsdj,zxlsdj,pzwh,cd,slz,fydj,"
                              "wlorcp,ph,sfxz,sfzx,") +
                   ancestry);
        server("dd_sptpb", QStringLiteral("spbh,tp"));
        server("dd_fzb", QStringLiteral("iid,bz,nr"));
        server("dd_ckmcb", QStringLiteral("iid,ckbh,ckmc,sfzck"));
        server("dd_kcb",
               QStringLiteral("iid,spbh,spmc,xhgg,sppyzjh,dw,kcsl,dj,kcje,scrq,yxrq,ph,pzwh,"
                              "cd,ckmc,sx,xx,sxz,xxz,kczt,sfxz"));
        server("dd_gysmcb",
               QStringLiteral("iid,gysbh,gysmc,gysdz,lxr,pyzjh,lxdh,bzsm,khyh,gszh,gssh,"
                              "czhm,zdgysbh,qcqkje,zjhje,zfkje,") +
                   ancestry);
        server("dd_khmcb",
               QStringLiteral("iid,khbh,khmc,khdz,lxr,pyzjh,lxdh,bzsm,khyh,gszh,gssh,czhm,"
                              "zdkhbh,jf,zxsje,zskje,qcqkje,") +
                   ancestry);
        server("dd_ywyb", QStringLiteral("iid,xm,lxdh,sfzh,addr,bh"));
        server("jf_qyb", category);
        server("jf_qybgys", category);
        server("jf_qybsp", category);
        server("x_zyb", QStringLiteral("iid,zymc"));
        server("dd_rkhzb",
               header + QStringLiteral(",cgdh,se,skfs,yqqzje,bcfkje,ljqkje,sfqc,thsl,thje,"
                                       "yfkje,wfkje"));
        server("dd_rkmxb", stockIn + QStringLiteral(",skfs,sfqc,thsl,thje"));
        server("dd_rkhzbth", header + QStringLiteral(",cgdh"));
        server("dd_rkmxbth", line + QStringLiteral(",cgdh"));
        server("dd_ckhzb",
               header + QStringLiteral(",xsdh,llje,skfs,xslx,jf,yqqzje,ljqkje,bcskje,sfqc,"
                                       "yfkje,wfkje"));
        server("dd_ckmxb", stockOut + QStringLiteral(",sfqc,thsl,thje"));
        server("dd_ckhzbll", header + QStringLiteral(",xsdh,llje,skfs,xslx,jf"));
        server("dd_ckmxbll", stockOut);
        server("dd_ckhzbth", header + QStringLiteral(",xsdh"));
        server("dd_ckmxbth", line + QStringLiteral(",xsdh"));
        server("dd_ckwjb", QStringLiteral("iid,xsdh,wjmc,wjpath,bzsm,czy,drq,wj,kzm"));
        server("j_ckb", QStringLiteral("khbh,spbh,dj,zxdj"));
        server("dd_hkb",
               QStringLiteral("iid,zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,khbh,"
                              "skfs,xh"));
        server("tb_bgsxxb", QStringLiteral("iid,bgsdz"));
        // These five tables are checked only for their iid column.
        for (const char *table : {"x_yeb", "tb_skfsb", "tb_ygxxb", "tb_ggb", "nh_khb"})
            server(table, QStringLiteral("iid"));
        // The work-file line tables add yjrq and zdjh to the same lists the server line tables
        // start from.
        local("dd_rkmxbls", stockIn + QStringLiteral(",yjrq,zdjh"));
        local("dd_ckmxbls", stockOut + QStringLiteral(",yjrq,zdjh"));
        local("dd_ckmxblsll", stockOut + QStringLiteral(",yjrq,zdjh"));
        local("dd_bjmxbls", QStringLiteral("ddbh,ddzt"));
        local("tb_khb",
              QStringLiteral("ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,"
                             "htbh,ddzt,zdjh,jedx,gsmc,gsdh,gsdz,yqqzje,bcfkje,ljqkje,zzl,zfs,"
                             "yfdrq,yddrq,wlf,zxs"));
        local("tb_mxb",
              QStringLiteral("iid,ddbh,khbh,khmc,khdz,khpyzjh,lxr,lxdh,ywy,spbh,spmc,xhgg,"
                             "sppyzjh,dw,ddsl,dj,ddje,czy,yjrq,drq,bzsm,yjsl,wjsl,ddzt,jhdj,"
                             "zdjh,ixh,scrq,qx,qxdw,yxrq,ph,pzwh,strdrq,yfkje,qkje,ye"));
        local("x_cwmxb",
              QStringLiteral("iid,khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,"
                             "ye,bzsm,ksrq,jsrq,pxdrq,zdjh"));
        local("x_cwhzb",
              QStringLiteral("iid,khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,sqye,bqxsje,bqfkje,"
                             "bqjyje,ye,dzrq,zdr,zdjh,bzsm"));
        local("x_hkdyb", QStringLiteral("drq,dwmc,skfs,je,jedx,zy,czy,cn,djh"));
    }

    // A column added to either schema is explained in the glossary beside them.
    void glossaryExplainsEveryColumn_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("server") << false;
        QTest::newRow("work file") << true;
    }

    void glossaryExplainsEveryColumn()
    {
        QFETCH(bool, local);
        const QSet<QString> explained = glossaryNames();
        QVERIFY2(!explained.isEmpty(), "schema/columns.md has no table of names");
        // Anchored at the start and case-blind: only statements that open with create table count,
        // and group 1 is the table name.
        static const QRegularExpression created(QStringLiteral("^create\\s+table\\s+(\\w+)"),
                                                QRegularExpression::CaseInsensitiveOption);
        Connection *c = connection(local);
        QStringList missing;
        int tables = 0;
        for (const QString &statement :
             Schema::statements(*c, local ? Schema::Kind::Local : Schema::Kind::Server)) {
            const QRegularExpressionMatch table = created.match(statement);
            if (!table.hasMatch())
                continue;
            ++tables;
            Dataset q(c, QStringLiteral("q"));
            // where 1=0 returns no rows but still gives the full column list.
            q.setSql(QStringLiteral("select * from %1 where 1=0").arg(table.captured(1)));
            q.open();
            // Field names are lower-cased as the glossary names are, so case alone never makes a
            // column missing; each miss is listed as table.column.
            for (int i = 0; i < q.fieldCount(); ++i)
                if (!explained.contains(q.fieldName(i).toLower()))
                    missing << table.captured(1) + QLatin1Char('.') + q.fieldName(i);
        }
        // Guards against a statement list with no create table, which would leave nothing to check
        // and pass.
        QVERIFY(tables > 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    void statementColumnsExist()
    {
        QFETCH(bool, local);
        QFETCH(QString, table);
        QFETCH(QString, columns);
        Dataset q(connection(local), QStringLiteral("q"));
        // The listed columns go straight into the select, so any name the table lacks makes the
        // open fail.
        q.setSql(QStringLiteral("select %1 from %2 where 1=0").arg(columns, table));
        try {
            q.open();
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.reason()));
        }
        QCOMPARE(q.recordCount(), 0);
    }
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
