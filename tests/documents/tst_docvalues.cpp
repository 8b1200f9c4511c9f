/*
 * Checks that saving a stock-in document refuses out-of-range numbers and dates, and text in
 * number columns, and writes nothing when it does. Each data row builds one or two goods lines and
 * a header from the support helpers, then calls save and catches any std::runtime_error. The
 * caught message must equal the row's expected error, with an empty string meaning the save must
 * succeed. init seeds supplier G1 and a stock of 10 for item A before every row, and cleanup drops
 * the fixture afterwards, so rows never see each other's writes.
 */
#include "core/dbware.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "stockin/stockinkind.h"
#include "tests/documents/servicecase.h"
#include "tests/support/goodsline.h"
#include "tests/support/programfixture.h"
#include "tests/support/testheader.h"

#include <QtTest>
#include <limits>
#include <memory>

namespace {

// Default document date; the date rows replace it on the header.
const QDate Day(2024, 12, 5);

} // namespace

// The save service, the last line of defence: whatever a window let through, no number or date
// out of range reaches the server.
class TestDocValues : public QObject, private ServiceCase
{
    Q_OBJECT

private:
    // Item A is seeded at 10 in init, so any refused save must leave this value at 10.
    double stockOfA() { return value(QStringLiteral("select kcsl from dd_kcb where spbh='A'")); }

private slots:
    void init()
    {
        start({"insert into dd_gysmcb(gysbh,gysmc,qcqkje) values('G1','名称G1',100)",
               "insert into dd_kcb(spbh,kcsl) values('A',10)"});
    }
    // Resetting the fixture after each row lets init start the next row from a fresh database.
    void cleanup() { m_fixture.reset(); }

    void valuesOutOfRange_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("number");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("error");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QString tooLarge = QStringLiteral("超出范围：绝对值须小于1000000000000！");
        const QString badYear = QStringLiteral("日期超出范围：年份须在1900至2999之间！");
        QTest::newRow("quantity inf") << "sl" << inf << Day << "第1行的数量" + tooLarge;
        QTest::newRow("quantity -inf") << "sl" << -inf << Day << "第1行的数量" + tooLarge;
        QTest::newRow("price 1e12") << "dj" << 1e12 << Day << "第1行的单价" + tooLarge;
        QTest::newRow("amount 1e308") << "je" << 1e308 << Day << "第1行的金额" + tooLarge;
        // NaN gets the same message as an oversized value, so it counts as out of range rather
        // than as a separate error.
        QTest::newRow("paid NaN") << "paid" << nan << Day << "收付款金额" + tooLarge;
        QTest::newRow("paid inf") << "paid" << inf << Day << "收付款金额" + tooLarge;
        // Each line holds 6e11, which passes alone, but the two lines sum to 1.2e12, so the error
        // names the total quantity instead of a line.
        QTest::newRow("two lines add up past the limit")
            << "both" << 6e11 << Day << "总数量" + tooLarge;
        // Paid stays 0 in these rows, so only the year can trigger the date error.
        for (const int year : {1, 1899, 3000, 12000})
            QTest::newRow(qPrintable(QStringLiteral("year %1").arg(year)))
                << "paid" << 0.0 << QDate(year, 6, 1) << badYear;
        // Rows with an empty error are boundaries that must save: 999999999999.99 sits just under
        // 1e12, and years 1900 and 2999 are both accepted.
        QTest::newRow("-0 quantity") << "sl" << -0.0 << Day << QString();
        QTest::newRow("twelve decimals") << "dj" << 0.123456789012 << Day << QString();
        QTest::newRow("just below the limit") << "je" << 999999999999.99 << Day << QString();
        QTest::newRow("year 1900") << "paid" << 0.0 << QDate(1900, 1, 1) << QString();
        QTest::newRow("year 2999") << "paid" << 0.0 << QDate(2999, 12, 31) << QString();
    }
    void valuesOutOfRange()
    {
        QFETCH(QString, what);
        QFETCH(double, number);
        QFETCH(QDate, date);
        QFETCH(QString, error);
        QVariantHash line = goodsLine(QStringLiteral("A"), 1, 1);
        DocHeader h = testHeader(QStringLiteral("RK2412050010001"), Day, QStringLiteral("G1"), 0);
        h.date = date;
        // "paid" touches only the header, while "both" writes the number into sl and then
        // duplicates the line.
        if (what == QLatin1String("paid"))
            h.paid = number;
        else
            line.insert(what == QLatin1String("both") ? QStringLiteral("sl") : what, number);
        QList<QVariantHash> lines{line};
        if (what == QLatin1String("both"))
            lines << line;
        QString thrown;
        try {
            save(StockInKind(), h, false, lines);
        } catch (const std::runtime_error &e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        // After a refusal the header, detail and dd_hkb tables must all be empty and the stock of
        // A untouched.
        if (!error.isEmpty()) {
            QCOMPARE(count(QStringLiteral("select count(*) from dd_rkhzb")), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from dd_rkmxb")), 0);
            QCOMPARE(count(QStringLiteral("select count(*) from dd_hkb")), 0);
            QCOMPARE(stockOfA(), 10.0);
            return;
        }
        // Paid rows check the line's sl, which must still be 1, while other rows read back the
        // tested column and expect the exact number, such as 0.123456789012 in dj.
        const QString column = what == QLatin1String("paid") ? QStringLiteral("sl") : what;
        QCOMPARE(value(QStringLiteral("select %1 from dd_rkmxb").arg(column)),
                 what == QLatin1String("paid") ? 1.0 : number);
        // The date is read through the fixture's server connection to confirm that the stored
        // document date matches the input.
        QCOMPARE(m_fixture->serverValue(QStringLiteral("select drq from dd_rkhzb")).toDate(), date);
    }

    void textInANumberColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("quantity") << "sl"
                                  << "abc"
                                  << "第1行的数量必须是数字！";
        // "0.03x5" begins with digits but is still refused, so a number prefix alone does not
        // pass.
        QTest::newRow("price") << "dj"
                               << "0.03x5"
                               << "第1行的单价必须是数字！";
        QTest::newRow("amount empty") << "je"
                                      << ""
                                      << "第1行的金额必须是数字！";
    }
    // The local file keeps text put into a number column; the save refuses it in Chinese, on
    // either database, and writes nothing.
    void textInANumberColumn()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // The line starts valid, and the column under test is then overwritten with the row's
        // text.
        QVariantHash line = goodsLine(QStringLiteral("A"), 7, 0.035);
        line.insert(column, text);
        QString thrown;
        try {
            save(StockInKind(),
                 testHeader(QStringLiteral("RK2412050010001"), Day, QStringLiteral("G1"), 0), false,
                 {line});
        } catch (const std::runtime_error &e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        // A refused line leaves no detail rows and the stock of A unchanged.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_rkmxb")), 0);
        QCOMPARE(stockOfA(), 10.0);
    }
};

QTEST_MAIN(TestDocValues)
#include "tst_docvalues.moc"
