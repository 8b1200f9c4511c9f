/*
 * Data-driven tests for the date texts shown and stored, the ranges of numbers and years a value
 * may take, and the cent rounding of a sum of amounts, each checked row by row.
 */
#include "platform/db/valuetext.h"
#include "platform/text/money.h"
#include "platform/text/valuerange.h"

#include <QtTest>
#include <algorithm>
#include <cmath>

class TestValueText : public QObject
{
    Q_OBJECT

private slots:
    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // Midnight shows as the date alone, while the stored form always carries the time.
        QTest::newRow("midnight") << QDate(2024, 3, 1) << QTime(0, 0) << "2024-03-01"
                                  << "2024-03-01 00:00:00";
        // The shown hour is not padded ("9:05:07"); the stored one is ("09:05:07").
        QTest::newRow("time of day")
            << QDate(2024, 12, 31) << QTime(9, 5, 7) << "2024-12-31 9:05:07"
            << "2024-12-31 09:05:07";
        // Years below 1000 are padded to four digits in both forms.
        QTest::newRow("three-digit year")
            << QDate(999, 1, 2) << QTime(23, 59, 59) << "0999-01-02 23:59:59"
            << "0999-01-02 23:59:59";
        // An invalid date gives empty text in both forms.
        QTest::newRow("no date") << QDate() << QTime(0, 0) << ""
                                 << "";
    }

    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QCOMPARE(ValueText::dateTime(QDateTime(date, time)), shown);
        QCOMPARE(ValueText::storedDateTime(date, time), stored);
    }

    void storableNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("read");
        QTest::addColumn<double>("value");
        const int ok = int(ValueRange::Read::Ok), no = int(ValueRange::Read::NotNumber),
                  out = int(ValueRange::Read::OutOfRange);
        QTest::newRow("nan") << "nan" << no << 0.0;
        QTest::newRow("inf") << "inf" << no << 0.0;
        QTest::newRow("-inf") << "-inf" << no << 0.0;
        // Finite but beyond the range, just as 1e12 is; only values below 1e12 in size are
        // accepted.
        QTest::newRow("1e308") << "1e308" << out << 0.0;
        QTest::newRow("-1e308") << "-1e308" << out << 0.0;
        QTest::newRow("overflowing") << "1e400" << out << 0.0;
        QTest::newRow("1e12") << "1e12" << out << 0.0;
        QTest::newRow("-1e12") << "-1000000000000" << out << 0.0;
        QTest::newRow("just below") << "999999999999.99" << ok << 999999999999.99;
        // Reads as zero, and the sign-bit check below makes sure the minus is dropped.
        QTest::newRow("-0") << "-0" << ok << 0.0;
        QTest::newRow("twelve decimals") << "0.123456789012" << ok << 0.123456789012;
        QTest::newRow("exponent without mantissa") << "e5" << no << 0.0;
        // Not a number even though the exponent would overflow: NotNumber is reported before the
        // range is looked at.
        QTest::newRow("two points") << "1.2.3e400" << no << 0.0;
    }
    void storableNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, read);
        QFETCH(double, value);
        // Each rejected row expects got to be 0 after the read.
        double got = 0;
        QCOMPARE(int(ValueRange::readNumber(text, &got)), read);
        QCOMPARE(got, value);
        QVERIFY(!std::signbit(got));
    }

    void storableYears()
    {
        // None of these years lies in the accepted span, from 1900 through 2999.
        for (const int year : {1, 1899, 3000, 12000, -1})
            QVERIFY2(!ValueRange::isDate(QDate(year, 1, 1)), qPrintable(QString::number(year)));
        QVERIFY(!ValueRange::isDate(QDate()));
        QVERIFY(ValueRange::isDate(QDate(1900, 1, 1)) && ValueRange::isDate(QDate(2999, 12, 31)));
    }

    // A document's total: its lines' amounts as their decimals read, added exactly and rounded
    // half away from zero once, where a sum of doubles ends a hair short of the half cent.
    void centsOfSum_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<qint64>("cents");
        // -280.905 + 279.45 is exactly -1.455, which rounds away from zero to -1.46, that is -146
        // cents.
        QTest::newRow("lines cancelling to minus half a cent")
            << QList<double>{-280.905, 279.45} << qint64(-146);
        QTest::newRow("the same, signs swapped") << QList<double>{280.905, -279.45} << qint64(146);
        QList<double> tenths(1000, 0.1);
        tenths << -0.005;
        // A thousand times 0.1 is 100, less 0.005 gives 99.995, which rounds up to 100.00, that is
        // 10000 cents.
        QTest::newRow("a thousand lines of 0.1 less half a cent") << tenths << qint64(10000);
        QTest::newRow("a half cent and a half beside a large amount")
            << QList<double>{1e11, 0.015, -1e11} << qint64(2);
        // -0.005 + 1e-20 lies just inside half a cent, so it rounds to 0.
        QTest::newRow("a tiny amount off the half cent")
            << QList<double>{-0.005, 1e-20} << qint64(0);
        // Their sum, 1999999999999.998, rounds to 2000000000000.00, that is 200000000000000 cents.
        QTest::newRow("the largest amounts, carried")
            << QList<double>{999999999999.999, 999999999999.999} << qint64(200000000000000);
        QTest::newRow("no lines") << QList<double>{} << qint64(0);
    }
    void centsOfSum()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(qint64, cents);
        QCOMPARE(Money::centsOfSum(amounts), cents);
        // The same total is expected in either order, so the summing must not depend on order.
        std::reverse(amounts.begin(), amounts.end());
        QCOMPARE(Money::centsOfSum(amounts), cents);
    }

    // Every day of two centuries reads as Qt's own format gives it.
    void everyDayAsQtFormats()
    {
        // From 1899-12-30 to the end of 2099, one day at a time.
        for (QDate d(1899, 12, 30); d.year() < 2100; d = d.addDays(1))
            QCOMPARE(ValueText::date(d), d.toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
