/*
 * Tests the printing of stock-out documents of the sales and requisition kinds. Each test fills
 * the kind's work table with generated lines through WorkTable, splits it into page keys with
 * PrintStaging::pageSplit and stages header and pages with PrintStaging::stage. It then checks the
 * local tables tb_mxb and tb_khb, the qkh dataset, the template name a kind picks from the print
 * settings, or the pages a loaded report prepares. A fresh ProgramFixture is built before every
 * test and dropped after it, and init also sets the operator globals and ss_ws, so each test
 * starts from the same state.
 */
#include "core/Global.h"
#include "core/capitals.h"
#include "core/dbware.h"
#include "documents/docheader.h"
#include "documents/dockind.h"
#include "documents/printstaging.h"
#include "documents/worktable.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/report/report.h"
#include "stockout/stockoutkinds.h"
#include "tests/support/programfixture.h"
#include "tests/support/sql.h"

#include <QtTest>
#include <memory>

namespace {

// Fixed document day, used for the header date and as the base for the relative production and
// expiry dates.
const QDate Day(2024, 12, 5);

// Maps the data-driven int column to a kind: 0 is sales, any other value is requisition.
const DocKind &kindOf(int kind)
{
    return kind == 0 ? SalesKind() : RequisitionKind();
}

// Both kinds share the same suffix, so their numbers differ only by the kind's prefix.
QString numberOf(const DocKind &kind)
{
    return kind.prefix + QStringLiteral("2412050010001");
}

// The goods code is zero-padded to three digits, so i=7 gives "P007" and the name "铜版纸7". The
// defaults give every line quantity 1, price 2 and amount 2, which the template test relies on.
QVariantHash line(const DocKind &kind, int i, double quantity = 1, double price = 2,
                  double amount = 2)
{
    return {{kind.keyColumn, numberOf(kind)},
            {QStringLiteral("spbh"), QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("spmc"), QStringLiteral("铜版纸%1").arg(i)},
            {QStringLiteral("dw"), QStringLiteral("张")},
            {QStringLiteral("sl"), quantity},
            {QStringLiteral("dj"), price},
            {QStringLiteral("je"), amount}};
}

// Address, salesman, previous debt (100) and payment (20) are set only for kinds with debt. For
// the others they keep the DocHeader defaults.
DocHeader header(const DocKind &kind)
{
    DocHeader h;
    h.number = numberOf(kind);
    h.date = Day;
    h.partnerCode = QStringLiteral("K001");
    h.partnerName = QStringLiteral("东方印务");
    h.contact = QStringLiteral("王五");
    h.phone = QStringLiteral("5551234");
    h.remark = QStringLiteral("加急");
    if (kind.hasDebt()) {
        h.address = QStringLiteral("北京路1号");
        h.salesman = QStringLiteral("李四");
        h.debtBefore = 100;
        h.paid = 20;
    }
    return h;
}

} // namespace

class TestStockOutPrint : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so no test sees another test's data.
    std::unique_ptr<ProgramFixture> m_fixture;

    // Local connection taken from the global dbhouse. The staged tables tb_mxb and tb_khb are read
    // through it.
    Connection &local() { return *dbhouse->adobd; }
    QVariant localValue(const QString &sql, const QVariantHash &params = {})
    {
        return selectValue(local(), sql, params);
    }
    // The work table is cleared first, so it holds exactly the given lines in the given order.
    void fill(const DocKind &kind, const QList<QVariantHash> &lines)
    {
        WorkTable work(kind);
        work.clear();
        for (const QVariantHash &l : lines)
            work.insertLine(l);
    }
    // Generates count default lines numbered from 1, stages them with the default header and
    // returns the page keys for the caller to compare.
    QStringList stageLines(const DocKind &kind, int count, int perPage)
    {
        QList<QVariantHash> lines;
        for (int i = 1; i <= count; ++i)
            lines << line(kind, i);
        fill(kind, lines);
        const QStringList pages = PrintStaging::pageSplit(kind, perPage);
        PrintStaging::stage(kind, header(kind), pages);
        return pages;
    }

private slots:
    // The fixture is built before the globals are set. Operator name and document maker get the
    // same value, and ss_ws "2" is the default number of price decimals.
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        GlobalSettings->ss_ws = QStringLiteral("2");
    }
    void cleanup() { m_fixture.reset(); }

    // Pages are keyed "number_page" and reach the report in page order, also past page 9.
    void pagesInPageOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("sales, ten lines: one page") << 0 << 10 << 10 << QList<int>{10};
        QTest::newRow("sales, the eleventh line on page 2") << 0 << 11 << 10 << QList<int>{10, 1};
        QTest::newRow("requisition, 25 lines") << 1 << 25 << 10 << QList<int>{10, 10, 5};
        QTest::newRow("nine a page") << 0 << 19 << 9 << QList<int>{9, 9, 1};
        // A page size of 0 puts each line on its own page.
        QTest::newRow("page size 0: a page a line") << 1 << 3 << 0 << QList<int>{1, 1, 1};
        // Nine pages of ten plus one of five: 95 lines on ten pages, so page "_10" must come after
        // page "_9".
        QList<int> ten(9, 10);
        QTest::newRow("sales, 95 lines: ten pages") << 0 << 95 << 10 << (ten + QList<int>{5});
        QList<int> eleven(10, 10);
        QTest::newRow("requisition, 101 lines: eleven pages")
            << 1 << 101 << 10 << (eleven + QList<int>{1});
    }
    void pagesInPageOrder()
    {
        QFETCH(int, kind);
        QFETCH(int, lines);
        QFETCH(int, perPage);
        QFETCH(QList<int>, sizes);
        const DocKind &k = kindOf(kind);
        const QStringList pages = stageLines(k, lines, perPage);
        QStringList keys;
        // Expected keys are number_1 up to number_n, one for each expected page size.
        for (int p = 1; p <= sizes.size(); ++p)
            keys << numberOf(k) + QLatin1Char('_') + QString::number(p);
        QCOMPARE(pages, keys);

        // The forms in the order the report reads them, each with its own lines.
        Dataset *forms = dbhouse->qkh;
        // Closing and reopening qkh makes it read the forms just staged.
        forms->close();
        forms->open();
        QStringList printed;
        int first = 1;
        for (forms->first(); !forms->eof(); forms->next()) {
            const QString key = forms->field(QStringLiteral("zdjh")).asString();
            // Zero-based page index, taken from the count of forms read so far.
            const int page = int(printed.size());
            printed << key;
            QCOMPARE(localValue(QStringLiteral("select count(*) from tb_mxb where zdjh= :z"),
                                {{"z", key}})
                         .toInt(),
                     sizes.value(page));
            // Line numbering runs on across pages: with sizes {10, 1}, page 2 must start at ixh
            // 11.
            QCOMPARE(localValue(QStringLiteral("select min(ixh) from tb_mxb where zdjh= :z"),
                                {{"z", key}})
                         .toInt(),
                     first);
            first += sizes.value(page);
        }
        forms->close();
        QCOMPARE(printed, keys);
        // The lines left in the kind's work table under the last page key must number the last
        // page size.
        QCOMPARE(
            localValue(QStringLiteral("select count(*) from %1 where zdjh= :z").arg(k.workTable),
                       {{"z", keys.last()}})
                .toInt(),
            sizes.last());
    }

    void stagedValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ss_ws");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<QString>("amountText");
        QTest::addColumn<bool>("company");
        // For sales, ss_ws sets the price decimals while amounts keep two. Requisition rounds
        // prices to two whatever ss_ws says: 1.256 gives "1.26" and 3.768 gives "3.77".
        QTest::newRow("sales, two price decimals") << 0 << "2" << 12.5 << 37.5 << "12.50"
                                                   << "37.50" << true;
        QTest::newRow("sales, three price decimals") << 0 << "3" << 12.5 << 37.5 << "12.500"
                                                     << "37.50" << false;
        QTest::newRow("requisition, always two decimals") << 1 << "3" << 1.256 << 3.768 << "1.26"
                                                          << "3.77" << true;
    }
    void stagedValues()
    {
        QFETCH(int, kind);
        QFETCH(QString, ss_ws);
        QFETCH(double, price);
        QFETCH(double, amount);
        QFETCH(QString, priceText);
        QFETCH(QString, amountText);
        QFETCH(bool, company);
        const DocKind &k = kindOf(kind);
        GlobalSettings->ss_ws = ss_ws;
        // The company row is either updated or deleted on the server, so gsmc and gsdh come out
        // filled or empty.
        m_fixture->serverExec(
            company ? QStringLiteral("update dd_yfgsmcb set gsmc='城东印刷厂',gsdh='88886666'")
                    : QStringLiteral("delete from dd_yfgsmcb"));
        // The first line has quantity 3 and a null qx. The second has quantity 2.5 at price 1 and
        // carries dates, qx 12 and a batch.
        QVariantHash first = line(k, 1, 3, price, amount);
        first.insert(QStringLiteral("qx"), QVariant());
        QVariantHash second = line(k, 2, 2.5, 1, 2.5);
        second.insert(QStringLiteral("scrq"), QDateTime(Day.addDays(-30), QTime(0, 0)));
        second.insert(QStringLiteral("yxrq"), QDateTime(Day.addDays(335), QTime(0, 0)));
        second.insert(QStringLiteral("qx"), 12);
        second.insert(QStringLiteral("ph"), QStringLiteral("批号一"));
        second.insert(QStringLiteral("bzsm"), QStringLiteral("轻放"));
        fill(k, {first, second});
        DocHeader h = header(k);
        // For the sales rows this is 100 + 37.5 + 2.5 − 20 = 120.
        h.debtAfter = h.debtBefore + amount + 2.5 - h.paid;
        // The work table is stamped with the header and operator before the pages are staged.
        WorkTable(k).stamp(h, OperatorName);
        PrintStaging::stage(k, h, PrintStaging::pageSplit(k, 10));

        Statement lines(local(), QStringLiteral("select * from tb_mxb order by ixh"));
        lines.exec();
        QVERIFY(lines.next());
        QCOMPARE(lines.text("ddbh"), numberOf(k));
        QCOMPARE(lines.text("zdjh"), numberOf(k) + QStringLiteral("_1"));
        QCOMPARE(lines.text("ddsl"), QStringLiteral("3"));
        QCOMPARE(lines.text("dj"), priceText);
        QCOMPARE(lines.text("ddje"), amountText);
        // A null qx is staged as "0", and the first line's unset dates stay null. Its unset ph,
        // though, must come out non-null.
        QCOMPARE(lines.text("qx"), QStringLiteral("0"));
        QVERIFY(lines.value("scrq").isNull());
        QVERIFY(lines.value("yxrq").isNull());
        QVERIFY(lines.value("yjrq").isNull());
        QVERIFY(!lines.value("ph").isNull());
        QCOMPARE(lines.number("yjsl"), 0.0);
        QCOMPARE(lines.text("khmc"), QStringLiteral("东方印务"));
        QVERIFY(lines.next());
        QCOMPARE(lines.text("ddsl"), QStringLiteral("2.5"));
        QCOMPARE(lines.value("scrq").toDate(), Day.addDays(-30));
        QCOMPARE(lines.text("qx"), QStringLiteral("12"));
        QCOMPARE(lines.text("ph"), QStringLiteral("批号一"));
        QCOMPARE(lines.value("ixh").toInt(), 2);
        QVERIFY(!lines.next());

        Statement form(local(), QStringLiteral("select * from tb_khb"));
        form.exec();
        QVERIFY(form.next());
        // Line amounts summed and formatted with two decimals: 37.5 + 2.5 gives "40.00". The
        // amount in words is checked against AmountToChineseCapitals of that same text, and the
        // quantities sum to 3 + 2.5 = "5.50".
        const QString total = QString::number(amount + 2.5, 'f', 2);
        QCOMPARE(form.text("ddbh"), numberOf(k));
        QCOMPARE(form.text("ddsl"), QStringLiteral("5.50"));
        QCOMPARE(form.text("ddje"), total);
        QCOMPARE(form.text("jedx"), AmountToChineseCapitals(total));
        QCOMPARE(form.text("czy"), QStringLiteral("张三"));
        QCOMPARE(form.text("gsmc"), company ? QStringLiteral("城东印刷厂") : QString());
        QCOMPARE(form.text("gsdh"), company ? QStringLiteral("88886666") : QString());
        // For requisition these are empty, since the header never set them.
        QCOMPARE(form.text("khdz"), h.address);
        QCOMPARE(form.text("ywy"), h.salesman);
        for (const char *empty : {"pyzjh", "htbh", "ddzt"})
            QCOMPARE(form.text(empty), QString());
        // Debt columns are filled only for kinds with debt and are null for the others.
        if (k.hasDebt()) {
            QCOMPARE(form.number("yqqzje"), 100.0);
            QCOMPARE(form.number("bcfkje"), 20.0);
            QCOMPARE(form.number("ljqkje"), h.debtAfter);
        } else {
            for (const char *debt : {"yqqzje", "bcfkje", "ljqkje"})
                QVERIFY(form.value(debt).isNull());
        }
        QVERIFY(!form.next());
    }

    void templateChooser_data()
    {
        QTest::addColumn<QString>("strdyxz");
        QTest::addColumn<QString>("strdyspbh");
        QTest::addColumn<QString>("s_qydj");
        QTest::addColumn<QString>("sales");
        // Paper settings "3", "2" and "1" map to the name digits "", "2" and "1". The code and
        // price settings combine into four suffixes for each paper.
        const char *const paper[] = {"3", "2", "1"};
        const char *const digit[] = {"", "2", "1"};
        for (int p = 0; p < 3; ++p) {
            const QString d = QLatin1String(digit[p]);
            const auto row = [&](const char *code, const char *prices, const QString &name) {
                QTest::addRow("paper %s, code %s, prices %s", paper[p], code, prices)
                    << QString::fromLatin1(paper[p]) << QString::fromUtf8(code)
                    << QString::fromUtf8(prices) << name;
            };
            row("是", "是", "sdgck" + d + ".rmf");
            row("是", "否", "sdgck" + d + "wdj.rmf");
            row("否", "是", "sdgck" + d + "w.rmf");
            row("否", "否", "sdgck" + d + "w_dj.rmf");
        }
        // The settings are compared exactly, so a code value with a trailing blank counts as the
        // other value and gives the "w" variant.
        QTest::newRow("a code setting with a trailing blank is another value") << "2"
                                                                               << "是 "
                                                                               << "是"
                                                                               << "sdgck2w.rmf";
        // Likewise, a price value with a trailing blank drops the prices and gives "wdj".
        QTest::newRow("a price setting with a trailing blank is another value") << "1"
                                                                                << "是"
                                                                                << "是 "
                                                                                << "sdgck1wdj.rmf";
        // An unknown paper setting, or one with a blank, yields an empty name.
        QTest::newRow("unknown paper: none") << "4"
                                             << "是"
                                             << "是" << QString();
        QTest::newRow("paper with a blank: none") << "2 "
                                                  << "是"
                                                  << "是" << QString();
    }
    void templateChooser()
    {
        QFETCH(QString, strdyxz);
        QFETCH(QString, strdyspbh);
        QFETCH(QString, s_qydj);
        QFETCH(QString, sales);
        QCOMPARE(SalesKind().templateName(strdyxz, strdyspbh, s_qydj), sales);
        // Requisition always gets the same template, whatever the settings.
        QCOMPARE(RequisitionKind().templateName(strdyxz, strdyspbh, s_qydj),
                 QStringLiteral("sdgck2wll.rmf"));
    }

    // Each template prints one form a page of lines, with the goods code and the prices
    // exactly where its name says.
    void everyTemplatePrintsItsForms_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        // Three paper digits times four variants give twelve sales templates, plus the single
        // requisition template.
        for (const char *digit : {"", "2", "1"})
            for (const char *variant : {"", "wdj", "w", "w_dj"}) {
                const QString name = QStringLiteral("sdgck%1%2.rmf")
                                         .arg(QLatin1String(digit), QLatin1String(variant));
                QTest::newRow(qPrintable(name)) << 0 << name;
            }
        QTest::newRow("sdgck2wll.rmf") << 1 << QStringLiteral("sdgck2wll.rmf");
    }
    void everyTemplatePrintsItsForms()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        const DocKind &k = kindOf(kind);
        // Fifteen lines at ten a page make two pages.
        stageLines(k, 15, 10);
        dbhouse->qkh->close();
        dbhouse->qdd->close();
        Report report;
        // Templates are loaded from the report folder under the QUORIN_SOURCE_DIR environment
        // variable.
        QVERIFY(report.loadFromFile(qEnvironmentVariable("QUORIN_SOURCE_DIR") +
                                    QStringLiteral("/report/") + name));
        const PreparedReport pages = report.prepare();
        QCOMPARE(pages.size(), 2);
        const auto endsWith = [&name](const char *end) {
            return name.endsWith(QLatin1String(end));
        };
        // The name's ending decides what must print: "w", "w_dj" and "wll" drop the goods code,
        // and "wdj" and "w_dj" drop the prices.
        const bool code = !endsWith("w.rmf") && !endsWith("w_dj.rmf") && !endsWith("wll.rmf");
        const bool prices = !endsWith("wdj.rmf") && !endsWith("w_dj.rmf");
        const QStringList firstPage = pages.at(0).texts();
        QVERIFY(firstPage.contains(numberOf(k)));
        QVERIFY(firstPage.contains(QStringLiteral("铜版纸10")));
        QVERIFY(!firstPage.contains(QStringLiteral("铜版纸11")));
        QCOMPARE(firstPage.contains(QStringLiteral("P001")), code);
        QCOMPARE(firstPage.contains(QStringLiteral("2.00")), prices);
        // "30.00" is the document amount, 15 lines at 2. "100.00" is the previous debt and appears
        // only for kinds with debt.
        QCOMPARE(firstPage.contains(QStringLiteral("30.00")), prices);
        QCOMPARE(firstPage.contains(QStringLiteral("100.00")), prices && k.hasDebt());
        QVERIFY(pages.at(1).texts().contains(QStringLiteral("铜版纸15")));
        // "15.00" is expected on page two in every template, with prices or without.
        QCOMPARE(pages.at(1).texts().contains(QStringLiteral("15.00")), true);
    }
};

// QTEST_MAIN provides main. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestStockOutPrint)
#include "tst_stockoutprint.moc"
