#include "platform/db/valuetext.h"

#include <QtTest>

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
        QTest::newRow("midnight") << QDate(2024, 3, 1) << QTime(0, 0) << "2024-03-01"
                                  << "2024-03-01 00:00:00";
        QTest::newRow("time of day")
            << QDate(2024, 12, 31) << QTime(9, 5, 7) << "2024-12-31 9:05:07"
            << "2024-12-31 09:05:07";
        QTest::newRow("three-digit year")
            << QDate(999, 1, 2) << QTime(23, 59, 59) << "0999-01-02 23:59:59"
            << "0999-01-02 23:59:59";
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

    // Every day of two centuries reads as Qt's own format gives it.
    void everyDayAsQtFormats()
    {
        for (QDate d(1899, 12, 30); d.year() < 2100; d = d.addDays(1))
            QCOMPARE(ValueText::date(d), d.toString(QStringLiteral("yyyy-MM-dd")));
    }
};

QTEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
