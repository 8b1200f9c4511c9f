/*
 * Exercises Dataset and Connection against a fresh test database, either PostgreSQL or a local
 * database file, holding a table t with two rows. init creates the database, opens a server
 * connection and fills t; cleanup drops the connection first and then the database. The helpers
 * run statements through execSql, count rows of t through a one-off Dataset whose condition and
 * named parameters are given per call, and open t editable under a chosen key. Tests that need
 * server-only features branch or skip on isPostgres.
 */
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "tests/support/localzone.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QtTest>
#include <algorithm>
#include <cstring>
#include <limits>

class TestDataset : public QObject
{
    Q_OBJECT

private:
    // Owns the database for one test; reset after m_conn so the connection is closed first.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;

    void exec(const QString &sql, const QVariantHash &params = {})
    {
        execSql(*m_conn, sql, params);
    }

    // Builds a one-off Dataset, binds each given parameter by name and reads the count through the
    // alias expr1000. where is spliced in as text, so values belong in params.
    int count(const QString &where, const QVariantHash &params = {})
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select count(*) as expr1000 from t where ") + where);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParameter(it.key(), it.value());
        q.open();
        return q.field(QStringLiteral("expr1000")).asInteger();
    }

    // The fixture's rows, editable through their key.
    void openEditable(Dataset &q, const QString &key)
    {
        // Ordered by code, so row 0 is always AB01 and row 1 is ab02.
        q.setSql(QStringLiteral("select * from t order by code"));
        // key names the column that identifies a row for updates and deletes; tests pass code
        // where a rename must make the write miss its row.
        q.setUpdateTable(QStringLiteral("t"), {key});
        q.open();
    }

    void terminateSession()
    {
        // Ends this connection's own backend from a second connection, so m_conn finds its session
        // gone without having closed it. pg_backend_pid and pg_terminate_backend exist only on
        // PostgreSQL, which is why callers check isPostgres.
        const qint64 backend =
            selectValue(*m_conn, QStringLiteral("select pg_backend_pid()")).toLongLong();
        Connection other;
        other.setParams(m_db->serverParams());
        QVERIFY(other.open());
        selectValue(other, QStringLiteral("select pg_terminate_backend(:p)"),
                    {{QStringLiteral("p"), backend}});
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_conn = m_db->openServer();
        execScript(
            *m_conn,
            QStringLiteral(
                "create table t (iid {ID}, code {T} not null default '', name {T} default '',"
                " qty {F} default 0, n {I} default 0, d {DT}, flag {B} default {FALSE})"));
        // AB01 gets qty 2.5, n 1, midnight on 29 February and flag true. ab02 gets qty 4, n 2,
        // 13:05:07 on 1 March and flag false. The counts in later tests rely on these values.
        exec(QStringLiteral("insert into t (code, name, qty, n, d, flag) values "
                            "('AB01', '中国银行', 2.5, 1, :d1, :f1)"),
             {{QStringLiteral("d1"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
              {QStringLiteral("f1"), true}});
        exec(QStringLiteral("insert into t (code, name, qty, n, d, flag) values "
                            "('ab02', 'Paper', 4, 2, :d1, :f1)"),
             {{QStringLiteral("d1"), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 7))},
              {QStringLiteral("f1"), false}});
    }

    void cleanup()
    {
        m_conn.reset();
        m_db.reset();
    }

    void textComparesWithoutCase()
    {
        // ab01 finds AB01 through =, and %PAPER% finds Paper, so both = and like ignore case.
        QCOMPARE(count(QStringLiteral("code=:c"), {{QStringLiteral("c"), QStringLiteral("ab01")}}),
                 1);
        QCOMPARE(
            count(QStringLiteral("code like :c"), {{QStringLiteral("c"), QStringLiteral("AB%")}}),
            2);
        QCOMPARE(
            count(QStringLiteral("name like :c"), {{QStringLiteral("c"), QStringLiteral("%银行")}}),
            1);
        QCOMPARE(count(QStringLiteral("name like :c"),
                       {{QStringLiteral("c"), QStringLiteral("%PAPER%")}}),
                 1);
    }

    void sameParameterTwice()
    {
        // One name bound at two places takes the same value in both. %a% matches both codes, AB01
        // and ab02, without regard to case.
        QCOMPARE(count(QStringLiteral("code like :p or name like :p"),
                       {{QStringLiteral("p"), QStringLiteral("%a%")}}),
                 2);
    }

    // Set in any order and form, the last value counts and stays for the next run; a name the
    // text lacks is ignored, one never set is null, and a new statement starts with none.
    void parametersBindByName()
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        const QString insert =
            QStringLiteral("insert into t (code, name, n) values (:code, :name, :n)");
        q.setSql(insert);
        q.setParameter(QStringLiteral("n"), 7);
        q.setParameter(QStringLiteral("unused"), 1);
        // The name is accepted with a leading colon as well.
        q.setParameter(QStringLiteral(":code"), QStringLiteral("P1"));
        q.setParameter(QStringLiteral("name"), QStringLiteral("first"));
        q.setParameter(QStringLiteral("name"), QStringLiteral("纸张"));
        q.execute();
        q.setParameter(QStringLiteral("code"), QStringLiteral("P2"));
        q.execute();
        QCOMPARE(count(QStringLiteral("name='纸张' and n=7 and code in ('P1','P2')")), 2);

        // setSql clears every binding, even when the text is the same. name and n are named in the
        // insert, so the nulls bound to them replace the table defaults '' and 0.
        q.setSql(insert);
        q.setParameter(QStringLiteral("code"), QStringLiteral("P3"));
        q.execute();
        QCOMPARE(count(QStringLiteral("code='P3' and name is null and n is null")), 1);
    }

    void lenIgnoresTrailingBlanks()
    {
        // 'X1  ' ends in two blanks, and len gives 2 for it.
        exec(QStringLiteral("insert into t (code) values ('X1  ')"));
        QCOMPARE(count(QStringLiteral("len(code)= :n and code like :c"),
                       {{QStringLiteral("n"), 2}, {QStringLiteral("c"), QStringLiteral("X%")}}),
                 1);
        // 中国银行 is four characters but twelve UTF-8 bytes, while Paper is five, so the single match
        // shows that len counts characters.
        QCOMPARE(count(QStringLiteral("len(name)= :n"), {{QStringLiteral("n"), 4}}), 1);
    }

    void datesAndRanges()
    {
        // The upper bound of 23:59:59 on 1 March takes in ab02's 13:05:07. A bare date compares as
        // midnight, so d < 1 March keeps only AB01.
        const QVariantHash range{
            {QStringLiteral("a"), QDate(2024, 2, 29)},
            {QStringLiteral("b"), QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59))}};
        QCOMPARE(count(QStringLiteral("d>= :a and d<= :b"), range), 2);
        QCOMPARE(count(QStringLiteral("d< :a"), {{QStringLiteral("a"), QDate(2024, 3, 1)}}), 1);
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select d from t order by code"));
        q.open();
        QCOMPARE(q.field(QStringLiteral("d")).asDateTime(),
                 QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        // A midnight value prints as the date alone; any other time prints with its seconds.
        QCOMPARE(q.field(QStringLiteral("d")).asString(), QStringLiteral("2024-02-29"));
        q.next();
        QCOMPARE(q.field(QStringLiteral("d")).asString(), QStringLiteral("2024-03-01 13:05:07"));
    }

    void booleans()
    {
        // true matches only AB01. After the update, both rows hold false.
        QCOMPARE(count(QStringLiteral("flag= :f"), {{QStringLiteral("f"), true}}), 1);
        exec(QStringLiteral("update t set flag= :f"), {{QStringLiteral("f"), false}});
        QCOMPARE(count(QStringLiteral("flag= :f"), {{QStringLiteral("f"), false}}), 2);
    }

    void identityAndEmptySums()
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select iid from t order by iid"));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        const qint64 first = q.field(QStringLiteral("iid")).asLargeInt();
        q.next();
        QVERIFY(q.field(QStringLiteral("iid")).asLargeInt() > first);
        q.next();
        QVERIFY(q.eof());

        q.close();
        q.setSql(QStringLiteral(
            "select sum(qty) as expr1001, count(*) as expr1002 from t where code= :c"));
        q.setParameter(QStringLiteral("c"), QStringLiteral("none"));
        q.open();
        // A sum over no rows is null: asFloat reads it as 0.0 and asString as empty, while count
        // gives 0.
        QVERIFY(q.field(QStringLiteral("expr1001")).isNull());
        QCOMPARE(q.field(QStringLiteral("expr1001")).asFloat(), 0.0);
        QCOMPARE(q.field(QStringLiteral("expr1001")).asString(), QString());
        QCOMPARE(q.field(QStringLiteral("expr1002")).asInteger(), 0);
    }

    void typedReadsAndLocate()
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select * from t order by code"));
        q.open();
        // Field names are matched without case, so QTY finds qty.
        QCOMPARE(q.field(QStringLiteral("QTY")).asFloat(), 2.5);
        QCOMPARE(q.field(QStringLiteral("qty")).asString(), QStringLiteral("2.5"));
        QCOMPARE(q.field(QStringLiteral("n")).asInteger(), 1);
        // locate moves the cursor to the matching row; recNo counts from 0, so ab02 is 1.
        QVERIFY(q.locate(QStringLiteral("code"), QStringLiteral("ab02")));
        QCOMPARE(q.recNo(), 1);
        QCOMPARE(q.field(QStringLiteral("name")).asString(), QStringLiteral("Paper"));
        QVERIFY(!q.locate(QStringLiteral("code"), QStringLiteral("zz")));
        // An unknown field name throws DbError rather than giving an empty field.
        QVERIFY_THROWS_EXCEPTION(DbError, q.field(QStringLiteral("nosuch")));
    }

    // A number reads back as the very value that was stored, whatever form the server writes it
    // in: a short decimal, one with seventeen digits, one past a double's exact integers, or
    // with an exponent.
    void numbersReadExactly()
    {
        // Each value goes through an update and is read back. memcmp compares the bits, because
        // QCOMPARE on doubles is fuzzy and would let an error in the last digit pass.
        const double numbers[] = {2.25,
                                  -1252.5,
                                  0.1,
                                  0.30000000000000004,
                                  123456789.123,
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  1e22,
                                  1e-7,
                                  1.7976931348623157e308,
                                  5e-324};
        for (const double number : numbers) {
            exec(QStringLiteral("update t set qty= :q where code='AB01'"),
                 {{QStringLiteral("q"), number}});
            Dataset q(m_conn.get(), QStringLiteral("q"));
            q.setSql(QStringLiteral("select qty from t where code='AB01'"));
            q.open();
            const double read = q.field(0).asFloat();
            QVERIFY2(
                std::memcmp(&read, &number, sizeof read) == 0,
                qPrintable(
                    QStringLiteral("%1 read as %2").arg(number, 0, 'g', 17).arg(read, 0, 'g', 17)));
        }
        // Integers go through a bigint cast. 9007199254740993 is 2^53+1, which a double cannot
        // hold; a read that passed through a double would give 9007199254740992.
        for (const qint64 number :
             {qint64(-7), qint64(9007199254740993), std::numeric_limits<qint64>::min(),
              std::numeric_limits<qint64>::max()}) {
            Dataset q(m_conn.get(), QStringLiteral("q"));
            q.setSql(QStringLiteral("select cast(:n as bigint) as n"));
            q.setParameter(QStringLiteral("n"), number);
            q.open();
            QCOMPARE(q.field(0).asLargeInt(), number);
        }
    }

    void textsReadAsStored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("latin and chinese") << QStringLiteral("W-001 中国银行 120g/m²");
        QTest::newRow("outside the basic plane") << QStringLiteral("𠀀纸𝄞");
        // 40000 characters of three UTF-8 bytes each, that is 120000 bytes in one value.
        QTest::newRow("longer than a block") << QString(40000, QChar(u'纸'));
    }

    void textsReadAsStored()
    {
        QFETCH(QString, text);
        exec(QStringLiteral("update t set name= :n where code='AB01'"),
             {{QStringLiteral("n"), text}});
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select name from t order by code"));
        q.open();
        QCOMPARE(q.field(0).asString(), text);
        // The QVariant from value must give the same text as field.
        QCOMPARE(q.value(0).toString(), text);
        // The malformed-byte check runs only on the local database.
        if (m_db->isPostgres())
            return;
        // Malformed UTF-8 in a stored text reads as the replacement character.
        q.setSql(QStringLiteral("select cast(x'ff41' as text) as bad"));
        q.open();
        // 0xff is not valid UTF-8, so fromUtf8 gives U+FFFD followed by A. The literal is split
        // because A is a hex digit: written together, \xffA would be read as one escape.
        QCOMPARE(q.field(0).asString(), QString::fromUtf8("\xff"
                                                          "A"));
    }

    // A text read from a dataset is the caller's own: reopening, changing or closing the
    // dataset leaves it as it was, and changing it leaves the dataset's row as it was.
    void textsReadOutliveTheirRows()
    {
        // Held in a unique_ptr so the dataset can be destroyed partway through the test.
        auto q = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("q"));
        q->setSql(QStringLiteral("select code, name from t order by code"));
        q->open();
        const QString kept = q->field(1).asString();
        QString changed = q->field(1).asString();
        changed.replace(0, 1, QChar(u'外'));
        changed.append(QStringLiteral("分行"));
        QCOMPARE(q->field(1).asString(), QStringLiteral("中国银行"));
        exec(QStringLiteral("update t set name='Board' where code='AB01'"));
        q->open();
        QCOMPARE(q->field(1).asString(), QStringLiteral("Board"));
        QCOMPARE(kept, QStringLiteral("中国银行"));
        QCOMPARE(changed, QStringLiteral("外国银行分行"));
        QString last = q->field(1).asString();
        // Destroys the dataset; last is changed afterwards, which works only if it owns its text.
        q.reset();
        last.append(QStringLiteral(" A4"));
        QCOMPARE(last, QStringLiteral("Board A4"));
        QCOMPARE(kept, QStringLiteral("中国银行"));
    }

    void tableEditingWithHooks()
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select * from t order by iid"));
        q.setUpdateTable(QStringLiteral("t"), {QStringLiteral("iid")});
        QStringList calls;
        // beforePost runs before the row is written and can still set values: qty becomes n times
        // 10, so n 3 stores qty 30.
        q.beforePost = [&](Dataset &d) {
            calls << QStringLiteral("before");
            d.setValue(QStringLiteral("qty"), d.field(QStringLiteral("n")).asFloat() * 10);
        };
        q.afterPost = [&](Dataset &) { calls << QStringLiteral("after"); };
        q.afterDelete = [&](Dataset &) { calls << QStringLiteral("deleted"); };
        q.open();
        q.append();
        q.setValue(QStringLiteral("code"), QStringLiteral("NEW"));
        q.setValue(QStringLiteral("n"), 3);
        q.post();
        QCOMPARE(q.recordCount(), 3);
        // After post the field already holds the iid the server generated.
        QVERIFY(q.field(QStringLiteral("iid")).asLargeInt() > 0);
        QCOMPARE(q.field(QStringLiteral("name")).asString(), QString()); // the table's default
        QCOMPARE(count(QStringLiteral("code='NEW' and qty=30")), 1);

        // first goes to the lowest iid, AB01; setting n to 7 makes the hook store qty 70.
        q.first();
        q.edit();
        q.setValue(QStringLiteral("n"), 7);
        q.post();
        QCOMPARE(count(QStringLiteral("code='AB01' and n=7 and qty=70")), 1);

        // remove deletes the current row, AB01, and runs afterDelete but neither post hook, which
        // gives the five calls checked below.
        q.remove();
        QCOMPARE(count(QStringLiteral("code='AB01'")), 0);
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(calls, (QStringList{QStringLiteral("before"), QStringLiteral("after"),
                                     QStringLiteral("before"), QStringLiteral("after"),
                                     QStringLiteral("deleted")}));
    }

    void calculatedFieldsAndMasterDetail()
    {
        Dataset master(m_conn.get(), QStringLiteral("m"));
        master.setSql(QStringLiteral("select * from t order by code"));
        // big is not part of the statement; onCalcFields fills it for each row. AB01's qty of 2.5
        // is not above 3, while ab02's qty of 4 is.
        master.addCalculatedField(QStringLiteral("big"));
        master.onCalcFields = [](Dataset &d) {
            d.setValue(QStringLiteral("big"), d.field(QStringLiteral("qty")).asFloat() > 3
                                                  ? QStringLiteral("是")
                                                  : QStringLiteral("否"));
        };
        master.open();
        QCOMPARE(master.field(QStringLiteral("big")).asString(), QStringLiteral("否"));

        Dataset detail(m_conn.get(), QStringLiteral("d"));
        detail.setSql(QStringLiteral("select * from t"));
        // Ties detail to master on code. detail has no where clause of its own, yet it holds only
        // the master's current row and follows master.next.
        detail.setMaster(&master, {QStringLiteral("code")}, {QStringLiteral("code")},
                         {QStringLiteral("code")});
        detail.open();
        QCOMPARE(detail.recordCount(), 1);
        QCOMPARE(detail.field(QStringLiteral("name")).asString(), QStringLiteral("中国银行"));
        master.next();
        QCOMPARE(master.field(QStringLiteral("big")).asString(), QStringLiteral("是"));
        QCOMPARE(detail.field(QStringLiteral("name")).asString(), QStringLiteral("Paper"));
    }

    void transactionRollsBack()
    {
        {
            // Leaving the scope without commit rolls back. The delete is seen by count on the same
            // connection, then undone.
            Transaction tx(*m_conn);
            exec(QStringLiteral("delete from t"));
            QCOMPARE(count(QStringLiteral("1=1")), 0);
        }
        QCOMPARE(count(QStringLiteral("1=1")), 2);
        {
            Transaction tx(*m_conn);
            exec(QStringLiteral("delete from t where code='AB01'"));
            tx.commit();
        }
        QCOMPARE(count(QStringLiteral("1=1")), 1);
    }

    void refusedStatementIsReported()
    {
        try {
            exec(QStringLiteral("insert into nosuchtable values (1)"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY(!e.reason().isEmpty());
            // A refused statement is a server error, not a lost connection.
            QVERIFY(!e.connectionLost());
        }
    }

    // A statement the server refuses inside a save is not a lost connection: the connection is
    // kept and the save rolled back. A session the server ends is lost, and reconnects.
    void failureInsideTransaction_data()
    {
        // Chooses whether the second insert fails because the session was cut or because code is
        // bound to null.
        QTest::addColumn<bool>("terminate");
        QTest::newRow("refused insert") << false;
        QTest::newRow("session terminated") << true;
    }

    void failureInsideTransaction()
    {
        QFETCH(bool, terminate);
        if (terminate && !m_db->isPostgres())
            QSKIP("only a server can end a session");
        bool thrown = false;
        bool lost = false;
        {
            Transaction tx(*m_conn);
            exec(QStringLiteral("insert into t (code) values ('TX')"));
            // The session is cut after the first insert. In the other case, the null bound to code
            // breaks code's not null rule.
            if (terminate)
                terminateSession();
            try {
                exec(QStringLiteral("insert into t (code) values (:c)"),
                     {{QStringLiteral("c"),
                       terminate ? QVariant(QStringLiteral("X")) : QVariant()}});
            } catch (const DbError &e) {
                thrown = true;
                lost = e.connectionLost();
            }
        }
        QVERIFY(thrown);
        QCOMPARE(lost, terminate);
        // After the session is lost, reconnect is needed before count can run.
        if (terminate)
            QVERIFY(m_conn->reconnect());
        // Two rows in both cases: TX was rolled back or went with the lost session.
        QCOMPARE(count(QStringLiteral("1=1")), 2);
    }

    void failureWhileReadingLeavesTheConnectionUsable()
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        // The second row fails only when the server reaches it.
        q.setSql(m_db->isPostgres()
                     ? QStringLiteral("select 10/(iid-2) as x from t order by iid")
                     : QStringLiteral(
                           "select abs(-9223372036854775807 - iid) as x from t order by iid"));
        // open throws and leaves the dataset inactive, yet the same connection still answers the
        // count.
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(!q.isActive());
        QCOMPARE(count(QStringLiteral("1=1")), 2);
    }

    // Another workstation deleted or renamed the row meanwhile: a write that reaches no row is
    // an error, and the save it belongs to is rolled back.
    void writeThatReachesNoRowFails_data()
    {
        QTest::addColumn<QString>("meanwhile");
        // action 0 edits and posts, 1 removes, and 2 runs an update statement through
        // executeAffecting.
        QTest::addColumn<int>("action");
        const QString deleted = QStringLiteral("delete from t where code='AB01'");
        const QString renamed = QStringLiteral("update t set code='AB09' where code='AB01'");
        QTest::newRow("edit a deleted row") << deleted << 0;
        QTest::newRow("edit a renamed row") << renamed << 0;
        QTest::newRow("remove a deleted row") << deleted << 1;
        // The key, code, is unchanged, yet remove still fails, so the delete's condition covers
        // more than the key column.
        QTest::newRow("remove a changed row")
            << QStringLiteral("update t set n=n+1 where code='AB01'") << 1;
        QTest::newRow("statement on a renamed row") << renamed << 2;
    }

    void writeThatReachesNoRowFails()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, action);
        Dataset q(m_conn.get(), QStringLiteral("q"));
        // Editable under code, so a renamed code makes the write miss its row.
        openEditable(q, QStringLiteral("code"));
        exec(meanwhile);
        try {
            Transaction tx(*m_conn);
            // Written first in the same transaction; its absence afterwards shows the whole save
            // was rolled back.
            exec(QStringLiteral("insert into t (code) values ('TX')"));
            if (action == 0) {
                q.edit();
                q.setValue(QStringLiteral("n"), 9);
                q.post();
            } else if (action == 1) {
                q.remove();
            } else {
                Dataset up(m_conn.get(), QStringLiteral("up"));
                up.setSql(QStringLiteral("update t set n=9 where code= :c"));
                up.setParameter(QStringLiteral("c"), QStringLiteral("AB01"));
                // An update that changes no row must fail here, like edit and remove.
                up.executeAffecting();
            }
            tx.commit();
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.reason(), QStringLiteral("记录已被其他用户修改或删除"));
            QVERIFY(!e.connectionLost());
        }
        // Neither TX nor any row with n=9 is stored.
        QCOMPARE(count(QStringLiteral("code='TX' or n=9")), 0);
        QCOMPARE(q.recordCount(), 2); // the row a failed delete names stays in the list
    }

    void removeWhileAppendingOnlyCancelsTheNewRow()
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        openEditable(q, QStringLiteral("iid"));
        q.append();
        q.setValue(QStringLiteral("code"), QStringLiteral("NEW"));
        // While appending, remove only drops the unsaved row: the dataset returns to Browse on
        // AB01 and nothing reaches the server.
        q.remove();
        QCOMPARE(q.state(), Dataset::State::Browse);
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.field(QStringLiteral("code")).asString(), QStringLiteral("AB01"));
        QCOMPARE(count(QStringLiteral("1=1")), 2);
    }

    void damagedFileIsRefusedAtOpen_data()
    {
        QTest::addColumn<int>("keptBytes"); // of the work file; -1: not a database at all
        QTest::newRow("not a database") << -1;
        QTest::newRow("truncated") << 8192;
        QTest::newRow("empty") << 0;
    }

    void damagedFileIsRefusedAtOpen()
    {
        QFETCH(int, keptBytes);
        const QString path = m_db->home() + QStringLiteral("dat/damaged.db");
        QFile work(m_db->localParams().databaseName);
        QVERIFY(work.open(QIODevice::ReadOnly));
        QByteArray bytes = work.readAll();
        // The work file must be larger than 8192 bytes for the truncated case to cut it.
        QVERIFY(bytes.size() > 8192);
        // -1 writes 8192 bytes of 'x', which is no database header at all. Otherwise the real file
        // is cut to keptBytes, and 0 gives an empty file.
        bytes = keptBytes < 0 ? QByteArray(8192, 'x') : bytes.left(keptBytes);
        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        damaged.close();

        Connection c;
        ConnectionParams p = m_db->localParams();
        p.databaseName = path;
        c.setParams(p);
        // The damaged file is refused at open, with an error text and no connection.
        QVERIFY(!c.open());
        QVERIFY(!c.lastError().isEmpty());
        QVERIFY(!c.isConnected());
    }

    // A date-time is stored as it was typed, whatever the zones of the workstation and of the
    // server, by statements and by table editing alike.
    void dateTimesAreStoredAsTyped_data()
    {
        QTest::addColumn<QByteArray>("clientZone");
        QTest::addColumn<QString>("serverZone");
        QTest::newRow("east of the server") << QByteArray("Asia/Shanghai") << QStringLiteral("UTC");
        QTest::newRow("west of the server")
            << QByteArray("America/New_York") << QStringLiteral("Asia/Tokyo");
    }

    void dateTimesAreStoredAsTyped()
    {
        QFETCH(QByteArray, clientZone);
        QFETCH(QString, serverZone);
        const LocalZone zone(clientZone);
        // The server zone is set only on PostgreSQL. false keeps it for the whole session rather
        // than only the current transaction.
        if (m_db->isPostgres())
            selectValue(*m_conn, QStringLiteral("select set_config('timezone', :z, false)"),
                        {{QStringLiteral("z"), serverZone}});

        const QDateTime typed(QDate(2024, 5, 6), QTime(0, 0));
        exec(QStringLiteral("insert into t (code, d) values ('S1', :d)"),
             {{QStringLiteral("d"), typed}});
        // A bare date is stored as midnight, so AB01 joins the two rows written with typed.
        exec(QStringLiteral("update t set d= :d where code='AB01'"),
             {{QStringLiteral("d"), QDate(2024, 5, 6)}});
        Dataset q(m_conn.get(), QStringLiteral("q"));
        openEditable(q, QStringLiteral("iid"));
        q.append();
        q.setValue(QStringLiteral("code"), QStringLiteral("S2"));
        q.setValue(QStringLiteral("d"), typed);
        q.post();
        QCOMPARE(q.field(QStringLiteral("d")).asDateTime(), typed);
        // Three rows: S1 by insert, AB01 by update, S2 by table editing. The comparison with the
        // literal text shows no zone shift in any of them.
        QCOMPARE(count(QStringLiteral("d= :d"), {{QStringLiteral("d"), typed}}), 3);
        QCOMPARE(count(QStringLiteral("d= '2024-05-06 00:00:00'")), 3);
    }

    void statementsArePreparedOncePerConnection()
    {
        const QString sql = QStringLiteral("update t set n=n+1 where code= :c");
        const QVariantHash ab01{{QStringLiteral("c"), QStringLiteral("AB01")}};
        // Three runs of one text on the same connection.
        for (int i = 0; i < 3; ++i)
            exec(sql, ab01);
        // pg_prepared_statements lists the prepared statements of this session; a single entry
        // means the text was prepared once and reused.
        if (m_db->isPostgres())
            QCOMPARE(selectValue(*m_conn, QStringLiteral("select count(*) from "
                                                         "pg_prepared_statements where statement "
                                                         "like '%n=n+1%'"))
                         .toInt(),
                     1);
        QVERIFY(m_conn->reconnect()); // a new session knows none of them
        exec(sql, ab01);
        // n starts at 1; three runs and one more after reconnect make 5, so the statement was
        // prepared again in the new session.
        QCOMPARE(count(QStringLiteral("code='AB01' and n=5")), 1);
    }

    void batchRunsAllOrNothing()
    {
        Dataset b(m_conn.get(), QStringLiteral("b"));
        b.setSql(QStringLiteral("update t set qty=qty+ :q where code= :c"));
        b.setParameter(QStringLiteral("q"), 1);
        // A row without a value of its own for q takes the dataset's.
        const QList<qint64> counts = b.executeBatch(
            {QStringLiteral("c"), QStringLiteral("q")},
            {{QStringLiteral("AB01")}, {QStringLiteral("ab02"), 10}, {QStringLiteral("none")}});
        // Row 1 gives no q and takes 1, so AB01 goes from 2.5 to 3.5. Row 2 gives q 10, so ab02
        // goes from 4 to 14. Row 3 matches no code, so its count is 0.
        QCOMPARE(counts, (QList<qint64>{1, 1, 0}));
        QCOMPARE(count(QStringLiteral("(code='AB01' and qty=3.5) or (code='ab02' and qty=14)")), 2);

        b.setSql(QStringLiteral("insert into t (code, n) values (:c, :n)"));
        // The failure carries the code the statement run alone gives: a transaction decides
        // on it whether to start again.
        QString alone, batched;
        try {
            // After setSql, no c is bound, so code gets null and the not null column refuses the
            // insert.
            b.setParameter(QStringLiteral("n"), 2);
            b.execute();
        } catch (const DbError &error) {
            alone = error.code();
        }
        try {
            // The second row's null code fails; B1, written before it, is undone, and B3 is never
            // stored.
            b.executeBatch({QStringLiteral("c"), QStringLiteral("n")},
                           {{QStringLiteral("B1"), 1}, {QVariant(), 2}, {QStringLiteral("B3"), 3}});
        } catch (const DbError &error) {
            batched = error.code();
        }
        QVERIFY(!alone.isEmpty());
        QCOMPARE(batched, alone);
        QCOMPARE(count(QStringLiteral("n=1 or n=3")), 1); // the fixture's own row with n=1
        exec(QStringLiteral("insert into t (code) values ('after')")); // the connection works on
    }

    // Pages read every row once in the list's order, whatever its directions and nulls, and
    // go on after the connection was opened again between them; a first page read by the
    // statement's conditions is the same page.
    void pagingReadsEveryRowOnce_data()
    {
        using FirstPage = Dataset::FirstPage;
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("descendingKey");
        QTest::addColumn<FirstPage>("firstPage");
        QTest::newRow("key alone") << QString() << false << FirstPage::InOrder;
        QTest::newRow("ties broken by the key")
            << QStringLiteral("n") << false << FirstPage::InOrder;
        QTest::newRow("descending") << QStringLiteral("n desc") << true << FirstPage::InOrder;
        QTest::newRow("mixed directions")
            << QStringLiteral("n desc, code") << false << FirstPage::InOrder;
        QTest::newRow("nulls in the order") << QStringLiteral("d") << false << FirstPage::InOrder;
        QTest::newRow("nulls in a descending order")
            << QStringLiteral("d desc, n") << false << FirstPage::InOrder;
        QTest::newRow("first page by the filter")
            << QStringLiteral("n desc") << true << FirstPage::ByFilter;
        QTest::newRow("by the filter, mixed directions")
            << QStringLiteral("n desc, code") << false << FirstPage::ByFilter;
        QTest::newRow("by the filter, nulls descending")
            << QStringLiteral("d desc, n") << false << FirstPage::ByFilter;
    }

    void pagingReadsEveryRowOnce()
    {
        QFETCH(QString, order);
        QFETCH(bool, descendingKey);
        QFETCH(Dataset::FirstPage, firstPage);
        // 23 more rows with repeated codes, n from 0 to 3 and a null d on every third row, so
        // orders by n or d have ties and nulls; 25 rows in all.
        for (int i = 0; i < 23; ++i)
            exec(QStringLiteral("insert into t (code, n, d) values (:c, :n, :d)"),
                 {{QStringLiteral("c"), QStringLiteral("P%1").arg(i % 7)},
                  {QStringLiteral("n"), i % 4},
                  {QStringLiteral("d"),
                   i % 3 ? QVariant(QDateTime(QDate(2024, 1, 1 + i % 5), QTime(0, 0)))
                         : QVariant()}});
        // Reads iid by row index through valueAt for every fetched row, so the cursor is not used.
        const auto iids = [](Dataset &q) {
            QList<qint64> list;
            for (int row = 0; row < q.fetchedCount(); ++row)
                list << q.valueAt(row, q.fieldIndex(QStringLiteral("iid"))).toLongLong();
            return list;
        };
        Dataset all(m_conn.get(), QStringLiteral("all"));
        // The reference list: all rows in the same order, with iid last as the tie-breaker.
        all.setSql(QStringLiteral("select * from t order by ") +
                   (order.isEmpty() ? QString() : order + QStringLiteral(", ")) +
                   (descendingKey ? QStringLiteral("iid desc") : QStringLiteral("iid")));
        all.open();
        all.fetchAll();

        Dataset paged(m_conn.get(), QStringLiteral("paged"));
        // Its order gives way; its condition, which every row meets, holds on every page.
        paged.setSql(QStringLiteral("select * from t where iid> :none order by code"));
        paged.setParameter(QStringLiteral("none"), 0);
        // Pages of 10. The expected iid direction follows the last column of the order: n desc
        // gives iid desc, while n desc, code gives iid ascending.
        paged.setPaging(order, QStringLiteral("iid"), firstPage, 10);
        paged.open();
        QCOMPARE(paged.fetchedCount(), 10);
        QVERIFY(paged.canFetchMore());
        // Reconnects between pages, so the next page must not depend on anything held in the old
        // session.
        QVERIFY(m_conn->reconnect());
        // 10 and 10 rows have been fetched, so recordCount must read the remaining 5 to reach 25.
        QCOMPARE(paged.fetchMore(10), 10);
        QCOMPARE(paged.recordCount(), 25);
        QVERIFY(!paged.canFetchMore());
        QCOMPARE(iids(paged), iids(all));

        // A walk by the cursor goes on past the end of a page.
        paged.open();
        QList<qint64> walked;
        for (paged.first(); !paged.eof(); paged.next())
            walked << paged.field(QStringLiteral("iid")).asLargeInt();
        QCOMPARE(walked, iids(all));

        // A new statement on the dataset reads whole, in its own order, until paged again.
        paged.setSql(QStringLiteral("select iid from t order by iid desc"));
        // setSql drops the paging: all 25 rows come at once, and iid desc puts the largest iid
        // first.
        paged.open();
        QCOMPARE(paged.fetchedCount(), 25);
        const QList<qint64> every = iids(all);
        QCOMPARE(paged.field(QStringLiteral("iid")).asLargeInt(),
                 *std::max_element(every.cbegin(), every.cend()));
    }

    void missingFileIsNotCreated()
    {
        Connection c;
        ConnectionParams p;
        p.databaseName = m_db->home() + QStringLiteral("dat/none.db");
        c.setParams(p);
        // A missing path fails to open, and no empty file is left behind.
        QVERIFY(!c.open());
        QVERIFY(!QFile::exists(p.databaseName));
    }
};

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
