#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

class TestDataset : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;

    void exec(const QString &sql, const QVariantHash &params = {})
    {
        execSql(*m_conn, sql, params);
    }

    int count(const QString &where, const QVariantHash &params = {})
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select count(*) as expr1000 from t where ") + where);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParameter(it.key(), it.value());
        q.open();
        return q.field(QStringLiteral("expr1000")).asInteger();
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
        QCOMPARE(count(QStringLiteral("code like :p or name like :p"),
                       {{QStringLiteral("p"), QStringLiteral("%a%")}}),
                 2);
    }

    void lenIgnoresTrailingBlanks()
    {
        exec(QStringLiteral("insert into t (code) values ('X1  ')"));
        QCOMPARE(count(QStringLiteral("len(code)= :n and code like :c"),
                       {{QStringLiteral("n"), 2}, {QStringLiteral("c"), QStringLiteral("X%")}}),
                 1);
        QCOMPARE(count(QStringLiteral("len(name)= :n"), {{QStringLiteral("n"), 4}}), 1);
    }

    void datesAndRanges()
    {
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
        QCOMPARE(q.field(QStringLiteral("d")).asString(), QStringLiteral("2024-02-29"));
        q.next();
        QCOMPARE(q.field(QStringLiteral("d")).asString(), QStringLiteral("2024-03-01 13:05:07"));
    }

    void booleans()
    {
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
        QCOMPARE(q.field(QStringLiteral("QTY")).asFloat(), 2.5);
        QCOMPARE(q.field(QStringLiteral("qty")).asString(), QStringLiteral("2.5"));
        QCOMPARE(q.field(QStringLiteral("n")).asInteger(), 1);
        QVERIFY(q.locate(QStringLiteral("code"), QStringLiteral("ab02")));
        QCOMPARE(q.recNo(), 1);
        QCOMPARE(q.field(QStringLiteral("name")).asString(), QStringLiteral("Paper"));
        QVERIFY(!q.locate(QStringLiteral("code"), QStringLiteral("zz")));
        QVERIFY_THROWS_EXCEPTION(DbError, q.field(QStringLiteral("nosuch")));
    }

    void tableEditingWithHooks()
    {
        Dataset q(m_conn.get(), QStringLiteral("q"));
        q.setSql(QStringLiteral("select * from t order by iid"));
        q.setUpdateTable(QStringLiteral("t"), {QStringLiteral("iid")});
        QStringList calls;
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
        QVERIFY(q.field(QStringLiteral("iid")).asLargeInt() > 0);
        QCOMPARE(q.field(QStringLiteral("name")).asString(), QString()); // the table's default
        QCOMPARE(count(QStringLiteral("code='NEW' and qty=30")), 1);

        q.first();
        q.edit();
        q.setValue(QStringLiteral("n"), 7);
        q.post();
        QCOMPARE(count(QStringLiteral("code='AB01' and n=7 and qty=70")), 1);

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
            QVERIFY(!e.connectionLost());
        }
    }

    void reconnectAfterServerDroppedConnection()
    {
        if (!m_db->isPostgres())
            QSKIP("only a server can drop a connection");
        Dataset pid(m_conn.get(), QStringLiteral("pid"));
        pid.setSql(QStringLiteral("select pg_backend_pid() as expr1000"));
        pid.open();
        const qint64 backend = pid.field(QStringLiteral("expr1000")).asLargeInt();
        pid.close();

        Connection other;
        other.setParams(m_db->serverParams());
        QVERIFY(other.open());
        Dataset kill(&other, QStringLiteral("kill"));
        kill.setSql(QStringLiteral("select pg_terminate_backend(:p)"));
        kill.setParameter(QStringLiteral("p"), backend);
        kill.open();

        bool lost = false;
        try {
            count(QStringLiteral("1=1"));
        } catch (const DbError &e) {
            lost = e.connectionLost();
        }
        QVERIFY(lost);
        QVERIFY(m_conn->reconnect());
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
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(!q.isActive());
        QCOMPARE(count(QStringLiteral("1=1")), 2);
    }

    void missingFileIsNotCreated()
    {
        Connection c;
        ConnectionParams p;
        p.databaseName = m_db->home() + QStringLiteral("dat/none.db");
        c.setParams(p);
        QVERIFY(!c.open());
        QVERIFY(!QFile::exists(p.databaseName));
    }
};

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
