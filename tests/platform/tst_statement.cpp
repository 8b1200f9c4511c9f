/*
 * Tests Statement on a server connection against a scratch table v, created through execScript
 * with type placeholders such as {ID} and {T}. The tests bind by position and by name, map
 * repeated names to positions, and compare the typed binders with QVariant binding. They also
 * cover columns kept from select *, statements sent ahead of exec(), a statement outliving a
 * reconnect, and the sumcents aggregate. count() and column() read results back, column() ordering
 * rows by iid.
 */
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/statement.h"
#include "platform/text/money.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QtTest>
#include <optional>

class TestStatement : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;

    // The condition is pasted into the SQL text, not bound, so callers write their literals
    // themselves.
    int count(const QString &where)
    {
        return selectValue(*m_conn, QStringLiteral("select count(*) from v where ") + where)
            .toInt();
    }

    // The rows of one key, in the order they were written.
    QVariantList column(const QString &name, const QString &key)
    {
        // The column name is pasted into the text; only the key is bound, at position 0.
        Statement select(*m_conn,
                         QStringLiteral("select %1 from v where k= :k order by iid").arg(name));
        select.bind(0, key).exec();
        QVariantList values;
        while (select.next())
            values << select.value(name);
        return values;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_conn = m_db->openServer();
        execScript(*m_conn, QStringLiteral("create table v (iid {ID}, k {T}, t {T}, n {I}, f {F}, "
                                           "d {DT})"));
    }

    void cleanup()
    {
        m_conn.reset();
        m_db.reset();
    }

    // A value bound by position is stored as the same value bound by name, and as typed.
    void positionalValuesAreStoredAsNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("storedText"); // what a literal of the stored value reads

        const QDateTime leapDay(QDate(2024, 2, 29), QTime(0, 0));
        const QDateTime afternoon(QDate(2024, 5, 6), QTime(13, 5, 7));
        QTest::newRow("integer") << "n" << QVariant(-42) << QVariant(-42) << "-42";
        // A qint64 beyond 32 bits goes into the float column f and reads back as the double
        // 3000000000.0.
        QTest::newRow("beyond 32 bits")
            << "f" << QVariant(qint64(3000000000)) << QVariant(3000000000.0) << "3000000000";
        QTest::newRow("double") << "f" << QVariant(1234.5678) << QVariant(1234.5678) << "1234.5678";
        QTest::newRow("tenth") << "f" << QVariant(-0.1) << QVariant(-0.1) << "-0.1";
        QTest::newRow("text") << "t" << QVariant(QStringLiteral("AB-01")) << QVariant("AB-01")
                              << "AB-01";
        QTest::newRow("chinese") << "t" << QVariant(QStringLiteral("中国银行 胶版纸"))
                                 << QVariant(QStringLiteral("中国银行 胶版纸"))
                                 << QStringLiteral("中国银行 胶版纸");
        QTest::newRow("outside the basic plane")
            << "t" << QVariant(QStringLiteral("𠀋纸😀")) << QVariant(QStringLiteral("𠀋纸😀"))
            << QStringLiteral("𠀋纸😀");
        QTest::newRow("null") << "t" << QVariant() << QVariant() << QString();
        // A typed but null QVariant is stored as null, the same as an untyped one.
        QTest::newRow("null number")
            << "f" << QVariant(QMetaType(QMetaType::Double)) << QVariant() << QString();
        QTest::newRow("null integer")
            << "n" << QVariant(QMetaType(QMetaType::Int)) << QVariant() << QString();
        // A null QString is stored as the empty string, not as null, so the literal '' matches
        // both rows.
        QTest::newRow("null string is empty")
            << "t" << QVariant(QString()) << QVariant(QString("")) << "";
        // A QDate is stored as a date-time at midnight, so its literal carries 00:00:00.
        QTest::newRow("date") << "d" << QVariant(QDate(2024, 2, 29)) << QVariant(leapDay)
                              << "2024-02-29 00:00:00";
        QTest::newRow("date-time")
            << "d" << QVariant(afternoon) << QVariant(afternoon) << "2024-05-06 13:05:07";
        // Invalid dates and date-times are stored as null.
        QTest::newRow("empty date") << "d" << QVariant(QDate()) << QVariant() << QString();
        QTest::newRow("empty date-time") << "d" << QVariant(QDateTime()) << QVariant() << QString();
    }

    void positionalValuesAreStoredAsNamed()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        QFETCH(QString, storedText);

        // Both statements use the same text. byName binds k without a colon and :v with one, so
        // both forms of a name must be accepted.
        const QString sql = QStringLiteral("insert into v (k, %1) values (:k, :v)").arg(name);
        Statement byPosition(*m_conn, sql);
        QCOMPARE(byPosition.parameterCount(), 2);
        byPosition.bind(0, QStringLiteral("position")).bind(1, value).exec();
        Statement byName(*m_conn, sql);
        byName.bind(QStringLiteral("k"), QStringLiteral("name")).bind(QStringLiteral(":v"), value);
        byName.exec();

        for (const QString &key : {QStringLiteral("position"), QStringLiteral("name")}) {
            const QVariantList read = column(name, key);
            QCOMPARE(read.size(), 1);
            const QVariant &got = read.first();
            // Null-ness must match. After that, date-times and doubles are compared by value, and
            // any other non-null value by its text.
            QCOMPARE(got.isNull(), stored.isNull());
            if (stored.typeId() == QMetaType::QDateTime)
                QCOMPARE(got.toDateTime(), stored.toDateTime());
            else if (stored.typeId() == QMetaType::Double)
                QCOMPARE(got.toDouble(), stored.toDouble());
            else if (!stored.isNull())
                QCOMPARE(got.toString(), stored.toString());
        }
        // Where the value has a literal form, both rows, one for each way of binding, must match
        // it in SQL. Null rows are skipped, because = never matches null.
        if (!storedText.isNull())
            QCOMPARE(count(QStringLiteral("%1= '%2'").arg(name, storedText)), 2);
    }

    // A name used twice is one position; positions and names reach the same values; values stay
    // bound from one run to the next, and a text bound again replaces the old one whole,
    // whatever their lengths.
    void positionsFollowTheFirstOccurrence()
    {
        // Three distinct names give three positions: k at 0, t at 1, n at 2.
        Statement insert(*m_conn, QStringLiteral("insert into v (k, t, n) values (:k, :t, :n)"));
        QCOMPARE(insert.parameterCount(), 3);
        // k and n are bound once and stay bound through every run below.
        insert.bind(QStringLiteral("k"), QStringLiteral("K")).bind(2, 7);
        const QStringList texts{QStringLiteral("纸张规格：大度 787×1092 毫米"), QStringLiteral("A"),
                                QString(), QStringLiteral("胶版纸"),
                                QStringLiteral("a long plain text after a short one")};
        // Long and short texts alternate, so a shorter value must not keep the tail of a longer
        // one. The null QString reads back as "".
        for (const QString &text : texts)
            insert.bind(1, text).exec();
        // Binding t by name fills the same slot as position 1. n becomes null for this last row
        // only.
        insert.bind(QStringLiteral("t"), QStringLiteral("by name")).bind(2, QVariant()).exec();

        QVariantList expected;
        for (const QString &text : texts)
            expected << (text.isNull() ? QString("") : text);
        expected << QStringLiteral("by name");
        QCOMPARE(column(QStringLiteral("t"), QStringLiteral("K")), expected);
        QCOMPARE(count(QStringLiteral("k='K' and n is null")), 1);

        // :k occurs twice but is one parameter. Positions follow first occurrence, so n is 0 and k
        // is 1. n = 7 then matches the five text rows, but not the last row, whose n is null.
        Statement select(*m_conn, QStringLiteral("select count(*) from v where n= :n and "
                                                 "(k= :k or t= :k)"));
        QCOMPARE(select.parameterCount(), 2);
        QCOMPARE(select.bind(1, QStringLiteral("K")).bind(0, 7).scalar().toInt(),
                 static_cast<int>(texts.size()));

        // A position outside 0 to parameterCount() - 1 throws. An unknown name is ignored, so this
        // exec adds a seventh row with the values still bound.
        QVERIFY_THROWS_EXCEPTION(DbError, insert.bind(3, 1));
        QVERIFY_THROWS_EXCEPTION(DbError, insert.bind(-1, 1));
        insert.bind(QStringLiteral("absent"), 1).exec(); // a name the text lacks changes nothing
        QCOMPARE(count(QStringLiteral("k='K'")), static_cast<int>(texts.size()) + 2);
    }

    // Values bound without a QVariant are stored as the same values bound through one, and
    // read back by column position as stored, a date-time without any time zone.
    void typedValuesMatchVariants()
    {
        const QString sql = QStringLiteral("insert into v (k, t, f, d) values (:k, :t, :f, :d)");
        struct Case
        {
            QString t;
            std::optional<double> f;
            QDate date;
            QTime time;
        };
        // The cases are a negative fraction at midnight, a null text and number with a time,
        // invalid dates, and a text with lone surrogates between other characters.
        const Case cases[] = {
            {QStringLiteral("中国银行 胶版纸"), -1234.5678, QDate(2024, 2, 29), QTime(0, 0)},
            {QString(), std::nullopt, QDate(2024, 5, 6), QTime(13, 5, 7)},
            {QStringLiteral("𠀋纸"), 0.1, QDate(), QTime()},
            {QStringLiteral("é€𠀋 ") + QChar(0xD800) + QStringLiteral("纸") + QChar(0xDC00) +
                 QStringLiteral("ü"),
             2, QDate(), QTime()},
        };
        Statement typed(*m_conn, sql);
        Statement variant(*m_conn, sql);
        for (const Case &c : cases) {
            typed.bindText(0, QStringLiteral("typed")).bindText(1, c.t);
            // A missing f is bound through bindNull on the typed side and as an empty QVariant on
            // the other.
            if (c.f)
                typed.bindNumber(2, *c.f);
            else
                typed.bindNull(2);
            // bindDateTime takes the date and the time separately. The QVariant side passes null
            // for an invalid date, so both store null there.
            typed.bindDateTime(3, c.date, c.time).exec();
            variant.bind(0, QStringLiteral("variant"))
                .bind(1, c.t)
                .bind(2, c.f ? QVariant(*c.f) : QVariant())
                .bind(3, c.date.isValid() ? QVariant(QDateTime(c.date, c.time)) : QVariant())
                .exec();
        }
        for (const char *key : {"typed", "variant"}) {
            Statement select(*m_conn,
                             QStringLiteral("select t, f, d from v where k= :k order by iid"));
            select.bind(0, QString::fromLatin1(key)).exec();
            // column() ignores case, so "T" finds t, and an unknown name throws DbError.
            const int t = select.column(QStringLiteral("T"));
            const int f = select.column(QStringLiteral("f"));
            const int d = select.column(QStringLiteral("d"));
            QVERIFY_THROWS_EXCEPTION(DbError, select.column(QStringLiteral("absent")));
            for (const Case &c : cases) {
                QVERIFY(select.next());
                // Stored as UTF-8, a half of a pair on its own as U+FFFD.
                QCOMPARE(select.text(t),
                         QString::fromUtf8(c.t.toUtf8()).replace(u'?', QChar(0xFFFD)));
                // A null f reads as null and as the number 0.
                QCOMPARE(select.isNull(f), !c.f);
                QCOMPARE(select.number(f), c.f.value_or(0));
                QDate date;
                QTime time;
                // A null stored date-time reads back as an invalid QDate and QTime, matching the
                // cases that bound them.
                select.dateTime(d, &date, &time);
                QCOMPARE(date, c.date);
                QCOMPARE(time, c.time);
            }
            // Exactly one row was written for each case under each key.
            QVERIFY(!select.next());
        }
    }

    // Of "select *", the kept columns are read by their own positions, run after run; two
    // statements of one text, run in turns, each bind their own values.
    void keptColumnsOfEveryRun()
    {
        Statement insert(*m_conn, QStringLiteral("insert into v (k, t, n, f, d) values (:k, :t, "
                                                 ":n, :f, :d)"));
        const QDateTime day(QDate(2024, 3, 1), QTime(8, 30));
        // Row a has every column set. Row b leaves f and d null, which the reads below expect.
        insert.bind(0, QStringLiteral("a")).bind(1, QStringLiteral("甲")).bind(2, 1);
        insert.bind(3, 1.5).bind(4, day).exec();
        insert.bind(0, QStringLiteral("b")).bind(1, QStringLiteral("乙")).bind(2, 2);
        insert.bind(3, QVariant()).bind(4, QVariant()).exec();

        const QString sql = QStringLiteral("select * from v where k= :k");
        Statement first(*m_conn, sql);
        Statement second(*m_conn, sql);
        // Kept columns are numbered by this list, whatever the case or the table's order: d is 0,
        // t is 1, f is 2, and n is not kept.
        first.keepColumns({QStringLiteral("D"), QStringLiteral("t"), QStringLiteral("f")});
        // The keys a, b, a run first again after b, so the kept positions must hold on every run.
        // second runs each time in between with its own binding of b.
        for (const char *key : {"a", "b", "a"}) {
            first.bind(0, QString::fromLatin1(key)).exec();
            second.bind(0, QStringLiteral("b")).exec();
            QCOMPARE(first.column(QStringLiteral("d")), 0);
            QCOMPARE(first.column(QStringLiteral("T")), 1);
            QVERIFY_THROWS_EXCEPTION(DbError, first.column(QStringLiteral("n")));
            QVERIFY(first.next() && second.next());
            const bool a = key[0] == 'a';
            QCOMPARE(first.text(1), a ? QStringLiteral("甲") : QStringLiteral("乙"));
            QCOMPARE(first.isNull(2), !a);
            // A null f reads as 0.
            QCOMPARE(first.number(2), a ? 1.5 : 0);
            QDate date;
            QTime time;
            first.dateTime(0, &date, &time);
            // A null d gives an invalid date and time, whose QDateTime equals the default one.
            QCOMPARE(QDateTime(date, time), a ? day : QDateTime());
            // second was never limited by keepColumns, so it still reads n by name.
            QCOMPARE(second.number(QStringLiteral("n")), 2);
            QVERIFY(!first.next() && !second.next());
        }
        // A kept name that the result lacks fails at exec(), not at column().
        first.keepColumns({QStringLiteral("absent")});
        QVERIFY_THROWS_EXCEPTION(DbError, first.exec());
    }

    // A statement sent ahead reads with the values bound when it was sent, its rows taken by
    // the next exec(); one sent again drops the first, and the connection serves others after.
    void sentAheadReadsAsSent()
    {
        execSql(*m_conn,
                QStringLiteral("insert into v (k, n) values ('a', 1), ('b', 2), ('b', 3)"));
        Statement read(*m_conn, QStringLiteral("select n from v where k= :k order by n"));
        auto rows = [&read] {
            QList<int> n;
            while (read.next())
                n << static_cast<int>(read.number(0));
            return n;
        };
        // The statement is sent with k bound to a. Binding b afterwards does not change what was
        // sent, so the first exec() yields [1], and the next exec() runs with b and yields [2, 3].
        read.bind(0, QStringLiteral("a")).send();
        read.bind(0, QStringLiteral("b"));
        read.exec();
        QCOMPARE(rows(), QList<int>{1});
        read.exec();
        QCOMPARE(rows(), (QList<int>{2, 3}));

        // Sending twice drops the first send, so the following exec() yields the rows for b, not
        // those for a.
        read.bind(0, QStringLiteral("a")).send();
        read.bind(0, QStringLiteral("b")).send();
        read.exec();
        QCOMPARE(rows(), (QList<int>{2, 3}));
        // The connection still serves another query after the dropped send, and the rows of b are
        // unchanged.
        QCOMPARE(count(QStringLiteral("k='b'")), 2);
    }

    // A statement runs on the connection as it is now: refused while it is closed, and on the
    // new session once it is open again.
    void statementsFollowTheConnection()
    {
        Statement insert(*m_conn, QStringLiteral("insert into v (k) values (:k)"));
        insert.bind(0, QStringLiteral("before")).exec();
        // After close(), exec() throws DbError with connectionLost() set.
        m_conn->close();
        try {
            insert.exec();
            QFAIL("a closed connection ran a statement");
        } catch (const DbError &error) {
            QVERIFY(error.connectionLost());
        }
        QVERIFY(m_conn->open());
        // The same Statement object runs again once the connection has reopened.
        insert.bind(0, QStringLiteral("after")).exec();
        QCOMPARE(count(QStringLiteral("k in ('before', 'after')")), 2);
    }

    // Amounts stored in whole cents add up to their cents exactly, also at the largest amount a
    // box takes, where a sum of the floats misses by cents; a null counts for nothing, and no
    // rows give null, as sum() does.
    void sumCentsIsExact()
    {
        // Each amount is bound through Money::amount of its cents. 35 of the largest, plus 1, -5
        // and -largest, give 34 × 99999999999999 − 4 = 3399999999999962 cents.
        const qint64 largest = 99999999999999;
        QList<qint64> cents(35, largest);
        cents << 1 << -5 << -largest;
        qint64 expected = 0;
        for (qint64 amount : cents) {
            execSql(*m_conn, QStringLiteral("insert into v (k, f) values ('s', :f)"),
                    {{QStringLiteral("f"), Money::amount(amount)}});
            expected += amount;
        }
        // This row's f is null, and sumcents leaves it out.
        execSql(*m_conn, QStringLiteral("insert into v (k) values ('s')"));
        QCOMPARE(selectValue(*m_conn, QStringLiteral("select sumcents(f) from v where k='s'"))
                     .toLongLong(),
                 expected);
        // With no rows to add up, the result is null, not 0.
        QVERIFY(selectValue(*m_conn, QStringLiteral("select sumcents(f) from v where k='none'"))
                    .isNull());
    }
};

QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
