/*
 * Checks the goods sales summary and the per-customer sales summary against figures worked out by
 * hand. Each test builds a fresh ProgramFixture holding two customers and five stock-out lines. It
 * then opens one of the two windows, fills its boxes and presses its query button. The results are
 * read from the shared dbhouse->qtjcx dataset and from status panels 1 (amount) and 3 (profit).
 * Exceptions raised during a test pass through Guard's handler to Prompt::message, so the
 * fixture's script records them as shown text.
 */
#include "core/dbware.h"
#include "core/partnerbook.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"
#include "stockout/khsphz.h"
#include "stockout/sphzcx.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// The two sales summaries against figures worked out by hand, on two customers, three goods
// and one opening-balance document.
class TestSalesSummary : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_fixture;

    // Inserts one stock-out line dated midnight `back` days ago, using the customer and goods
    // strings as both code and name. je is quantity × price and thje is returned × price, so the
    // first fixture line stores je 50 and thje 10. A non-empty `opening` goes into sfqc.
    void line(const char *customer, const char *goods, int back, double quantity, double price,
              double purchase, double returned = 0, const char *opening = "")
    {
        m_fixture->serverExec(
            QStringLiteral("insert into dd_ckmxb(xsdh,khbh,khmc,spbh,spmc,xhgg,sl,dj,je,jhdj,thsl,"
                           "thje,drq,sfqc) values('CK',:k,:k,:g,:g,'',:sl,:dj,:je,:jhdj,:thsl,"
                           ":thje,:d,:sfqc)"),
            {{"k", QString::fromUtf8(customer)},
             {"g", QString::fromUtf8(goods)},
             {"sl", quantity},
             {"dj", price},
             {"je", quantity * price},
             {"jhdj", purchase},
             {"thsl", returned},
             {"thje", returned * price},
             {"d", QDateTime(QDate::currentDate().addDays(-back), QTime(0, 0))},
             {"sfqc", QString::fromUtf8(opening)}});
    }
    // Rounds with Money::rounded before turning the value into text, so sums such as 17.8 compare
    // exactly as written in the expected rows.
    static QString money(Dataset *rows, const char *field)
    {
        return ValueText::number(Money::rounded(rows->field(QLatin1String(field)).asFloat()));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        // Turns exceptions into a prompt with the failure prefix, so tests can read them from the
        // fixture script; cleanup removes the handler before the fixture is destroyed.
        Guard::setHandler([](const std::exception &e) {
            Prompt::message(QStringLiteral("操作失败：") + QString::fromUtf8(e.what()));
        });
        m_fixture->serverExec(
            QStringLiteral("insert into dd_khmcb(khbh,khmc,pyzjh) values('K1','甲公司','JGS')"));
        m_fixture->serverExec(
            QStringLiteral("insert into dd_khmcb(khbh,khmc,pyzjh) values('K2','乙工厂','YGC')"));
        // 10 at 5.00 bought at 3.00, 2 of them returned.
        line("K1", "ABC123", 3, 10, 5, 3, 2);
        // Worked figures per goods: ABC123 nets 10−2+1 = 9 units and 50−10+5 = 45, with profit
        // 8×(5−3)+1×(5−3.2) = 17.8. B01 gives 4, 10 and 6. XABC, 40 days back, falls outside the
        // default 30-day range. The opening line has no purchase price, so all 500 of it is
        // profit.
        line("K1", "B01", 2, 4, 2.5, 1);
        line("K2", "ABC123", 1, 1, 5, 3.2);
        line("K2", "XABC", 40, 2, 7, 4);
        line("K2", "期初应收款金额", 5, 1, 500, 0, 0, "Y");
    }
    void cleanup()
    {
        Guard::setHandler(nullptr);
        m_fixture.reset();
    }

    void figures_data()
    {
        QTest::addColumn<bool>("byCustomer");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<bool>("allDates");
        QTest::addColumn<QStringList>("rows"); // [customer|]goods|quantity|amount|profit
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("profit");
        // The opening line is shown under its goods text, with quantity 1 and amount and profit
        // both 500.
        const QString opening = QStringLiteral("期初应收款金额|1|500|500");
        // The default range drops XABC: amount 45+10+500 = 555, profit 17.8+6+500 = 523.8.
        QTest::newRow("goods, last 30 days")
            << false << ""
            << "" << false << QStringList{"ABC123|9|45|17.8", "B01|4|10|6", opening} << "555"
            << "523.8";
        // With both date boxes cleared, XABC adds 14 to the amount and 6 to the profit.
        QTest::newRow("goods, all dates")
            << false << ""
            << "" << true << QStringList{"ABC123|9|45|17.8", "B01|4|10|6", "XABC|2|14|6", opening}
            << "569"
            << "529.8";
        // Typed goods text matches only from the start of the code, so XABC stays out.
        QTest::newRow("goods start") << false << "ABC"
                                     << "" << true << QStringList{"ABC123|9|45|17.8"} << "45"
                                     << "17.8";
        // A leading % lets ABC match inside XABC as well: 45+14 = 59, and 17.8+6 = 23.8.
        QTest::newRow("% typed") << false << "%ABC"
                                 << "" << true << QStringList{"ABC123|9|45|17.8", "XABC|2|14|6"}
                                 << "59"
                                 << "23.8";
        // A quote must neither make the query fail nor match anything; both totals show 0.
        QTest::newRow("quote typed") << false << "O'"
                                     << "" << true << QStringList{} << "0"
                                     << "0";
        // For K1 only its own 8 net units of ABC123 count (amount 40, profit 16), plus B01.
        QTest::newRow("customer K1")
            << true << ""
            << "K1" << false << QStringList{"K1|ABC123|8|40|16", "K1|B01|4|10|6"} << "50"
            << "22";
        // K2 within 30 days: ABC123, 1 unit at 5.00 bought at 3.20, plus the opening line; XABC is
        // too old.
        QTest::newRow("customer K2")
            << true << ""
            << "K2" << false << QStringList{"K2|ABC123|1|5|1.8", QStringLiteral("K2|") + opening}
            << "505"
            << "501.8";
    }
    void figures()
    {
        QFETCH(bool, byCustomer);
        QFETCH(QString, goods);
        QFETCH(QString, customer);
        QFETCH(bool, allDates);
        QFETCH(QStringList, rows);
        QFETCH(QString, amount);
        QFETCH(QString, profit);
        // Both windows share SalesSummaryBase; the window is owned here and is also published
        // through its global form pointer.
        std::unique_ptr<SalesSummaryBase> window;
        if (byCustomer)
            window.reset(Formkhsphz = new TFormkhsphz);
        else
            window.reset(Formsphzcx = new TFormsphzcx);
        // The from box starts 30 days back.
        QCOMPARE(window->Edit2->text(), QDate::currentDate().addDays(-30).toString(Qt::ISODate));
        // Opening the window runs no query; only the button fills the dataset.
        QVERIFY(!dbhouse->qtjcx->isActive());
        window->Edit1->setText(goods);
        // Edit4 exists only on the per-customer window.
        if (window->Edit4)
            window->Edit4->setText(customer);
        if (allDates) {
            window->Edit2->clear();
            window->Edit3->clear();
        }
        window->BitBtn1->click();
        QStringList shown;
        Dataset *q = dbhouse->qtjcx;
        // Builds each row in the expected "[customer|]goods|quantity|amount|profit" form; khbh is
        // prefixed only for the per-customer window.
        for (q->first(); !q->eof(); q->next())
            shown << (byCustomer ? q->field(QStringLiteral("khbh")).asString() + QLatin1Char('|')
                                 : QString()) +
                         q->field(QStringLiteral("spbh")).asString() + QLatin1Char('|') +
                         money(q, "expr1001") + QLatin1Char('|') + money(q, "expr1002") +
                         QLatin1Char('|') + money(q, "expr1003");
        QCOMPARE(shown, rows);
        QCOMPARE(window->sb1->panelText(1), amount);
        QCOMPARE(window->sb1->panelText(3), profit);
    }

    // 130 customers, each with one line dated today, plus the 4 fixture lines inside 30 days (XABC
    // is older), make 134 rows. fetchAll pulls every page before counting. The panel-1 total must
    // equal the sum over all rows, 260 + 555 = 815, not just the rows of the first page.
    void rowsComePageByPage()
    {
        for (int i = 0; i < 130; ++i)
            m_fixture->serverExec(
                QStringLiteral("insert into dd_ckmxb(khbh,khmc,spbh,spmc,sl,dj,je,drq) "
                               "values(:k,'同名','P','纸',1,2,2,:d)"),
                {{"k", QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0'))},
                 {"d", QDateTime(QDate::currentDate(), QTime(0, 0))}});
        // Calls the click slot directly, so the query runs with the default dates.
        TFormkhsphz *window = Formkhsphz = new TFormkhsphz;
        window->BitBtn1Click();
        Dataset *rows = dbhouse->qtjcx;
        rows->fetchAll();
        QCOMPARE(rows->fetchedCount(), 134);
        double amount = 0;
        for (rows->first(); !rows->eof(); rows->next())
            amount += rows->field(QStringLiteral("expr1002")).asFloat();
        QCOMPARE(ValueText::number(amount), window->sb1->panelText(1));
        window->close();
    }

    void datesOutOfOrderOrWrong()
    {
        TFormsphzcx *window = Formsphzcx = new TFormsphzcx;
        // From today back to 30 days ago: a reversed range.
        window->Edit2->setText(QDate::currentDate().toString(Qt::ISODate));
        window->Edit3->setText(QDate::currentDate().addDays(-30).toString(Qt::ISODate));
        window->BitBtn1Click();
        // A reversed range yields an empty dataset and an amount of "0".
        QVERIFY(dbhouse->qtjcx->isEmpty());
        QCOMPARE(window->sb1->panelText(1), QStringLiteral("0"));
        // A day February never has is refused with a prompt that quotes the typed text. The
        // dataset is then left inactive rather than still showing the earlier result.
        window->Edit3->setText(QStringLiteral("2024-02-30"));
        window->BitBtn1Click();
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("日期格式不正确，请按“年-月-日”输入：2024-02-30"));
        QVERIFY(!dbhouse->qtjcx->isActive());
        window->close();
        // Closing the window clears its global form pointer.
        QCOMPARE(Formsphzcx, nullptr);
    }

    void customerLookUpFillsTheCode()
    {
        TFormkhsphz *window = Formkhsphz = new TFormkhsphz;
        // Text that matches one customer's name alone puts that customer's code into the box,
        // without any dialog.
        window->Edit4->setText(QStringLiteral("乙"));
        window->BitBtn6->click();
        QCOMPARE(window->Edit4->text(), QStringLiteral("K2"));
        int offered = 0;
        // With the box empty, the look-up offers both customers in a dialog. The scripted runModal
        // records how many rows it was given and returns 7, after which the box stays empty.
        m_fixture->script.runModal = [&offered](QDialog *) {
            offered = dbhouse->qkhcx->recordCount();
            return 7;
        };
        window->Edit4->clear();
        window->BitBtn6->click();
        QCOMPARE(offered, 2);
        QVERIFY(window->Edit4->text().isEmpty());
        window->close();
    }
};

QTEST_MAIN(TestSalesSummary)
#include "tst_salessummary.moc"
