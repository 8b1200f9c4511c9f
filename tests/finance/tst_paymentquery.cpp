/*
 * Checks the customer and supplier payment query forms against six ledger rows that init dates
 * relative to today. Each test opens one side's form through the shared PaymentQueryForm pointer.
 * It fills the partner and two date boxes, presses the query button, then reads the listed slip
 * numbers from that side's dataset and the total from the status bar. listed picks its dataset by
 * the window's concrete type, so m_window must be set before it is called.
 */
#include "core/dbware.h"
#include "finance/gyshkcx.h"
#include "finance/khhkmx.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/statuspanels.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPaymentQuery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;
    // Holds either a TFormkhhkmx or a TFormgyshkcx, also stored in that side's global form
    // pointer; cleanup deletes it.
    PaymentQueryForm *m_window = nullptr;

    Prompt::Script &script() { return m_program->script; }

    // Inserts through the server with bound parameters. bz carries the side's kind, which each
    // form filters on: the customer form lists only the 应收款 rows and the supplier form only the
    // 应付款 rows.
    void addRow(const QString &zddh, const QString &bz, const QString &khbh, const QString &khmc,
                double hkje, const QDateTime &djrq)
    {
        m_program->serverExec(
            QStringLiteral("insert into dd_hkb (zddh, khbh, khmc, hkje, djrq, bz) values (:zddh, "
                           ":khbh, :khmc, :hkje, :djrq, :bz)"),
            {{QStringLiteral("zddh"), zddh},
             {QStringLiteral("khbh"), khbh},
             {QStringLiteral("khmc"), khmc},
             {QStringLiteral("hkje"), hkje},
             {QStringLiteral("djrq"), djrq},
             {QStringLiteral("bz"), bz}});
    }

    QStringList listed()
    {
        QStringList numbers;
        // The customer form's rows are in qhkmx and the supplier form's in qhgyscx; an inactive
        // dataset yields an empty list.
        Dataset *rows = customers() ? dbhouse->qhkmx : dbhouse->qhgyscx;
        if (rows->isActive())
            for (rows->first(); !rows->eof(); rows->next())
                numbers << rows->field(QStringLiteral("zddh")).asString();
        return numbers;
    }

    bool customers() const { return qobject_cast<TFormkhhkmx *>(m_window) != nullptr; }

    void query(const QString &partner, const QString &start, const QString &end)
    {
        m_window->Edit59->setText(partner);
        m_window->Edit60->setText(start);
        m_window->Edit61->setText(end);
        m_window->BitBtn61->click();
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        const QDate today = QDate::currentDate();
        const QTime midnight(0, 0);
        // With the default window of the last thirty days, CW1 and CW4 are the receipts inside it
        // and CW3 and CW6 the payments; CW2, forty days back, falls before it.
        addRow(u"CW1"_s, u"应收款"_s, u"K100"_s, u"甲印务"_s, 100,
               QDateTime(today.addDays(-5), midnight));
        addRow(u"CW2"_s, u"应收款"_s, u"K200"_s, u"乙纸业"_s, 50,
               QDateTime(today.addDays(-40), midnight));
        addRow(u"CW3"_s, u"应付款"_s, u"G100"_s, u"甲纸业"_s, 70,
               QDateTime(today.addDays(-1), midnight));
        addRow(u"CW4"_s, u"应收款"_s, u"K101"_s, u"丙"_s, 20.5, QDateTime(today, midnight));
        // Past the end day.
        addRow(u"CW5"_s, u"应收款"_s, u"K102"_s, u"丁"_s, 8,
               QDateTime(today.addDays(1), QTime(0, 0)));
        addRow(u"CW6"_s, u"应付款"_s, u"G200"_s, u"乙纸业"_s, 30,
               QDateTime(today.addDays(-30), midnight));
    }

    void cleanup()
    {
        // The window is deleted first, while the fixture that init created still exists.
        delete m_window;
        m_window = nullptr;
        m_program.reset();
    }

    void opensOnTheLastThirtyDays_data()
    {
        QTest::addColumn<bool>("receipts");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        // 120.5 is CW1's 100 plus CW4's 20.5, with CW2 too old and CW5 too new. 100 is CW3's 70
        // plus CW6's 30, so a row exactly thirty days back is inside the window.
        QTest::newRow("receipts") << true << QStringList{"CW1", "CW4"} << "120.5";
        QTest::newRow("payments") << false << QStringList{"CW3", "CW6"} << "100";
    }
    void opensOnTheLastThirtyDays()
    {
        QFETCH(bool, receipts);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        if (receipts)
            m_window = Formkhhkmx = new TFormkhhkmx;
        else
            m_window = Formgyshkcx = new TFormgyshkcx;
        // The start box opens on the date thirty days back.
        QCOMPARE(m_window->Edit60->text(), ValueText::date(QDate::currentDate().addDays(-30)));
        QCOMPARE(listed(), rows);
        QCOMPARE(m_window->sb1->panelText(1), total);
        QCOMPARE(m_window->sb1->panelText(0),
                 receipts ? QStringLiteral("总收款金额") : QStringLiteral("总付款金额"));
    }

    void partnerAndPeriodNarrowTheList()
    {
        m_window = Formkhhkmx = new TFormkhhkmx;
        // Codes by their start, names anywhere; never the other kind.
        query(QStringLiteral("K10"), QString(), QString());
        // K10 begins K100, K101 and K102, so the total is 100 + 20.5 + 8 = 128.5. With both date
        // boxes empty, the future CW5 is listed too.
        QCOMPARE(listed(), (QStringList{"CW1", "CW4", "CW5"}));
        QCOMPARE(m_window->sb1->panelText(1), QStringLiteral("128.5"));
        query(QStringLiteral("纸"), QString(), QString());
        // 纸 appears in the names of CW2, CW3 and CW6, but only CW2 is a receipt. CW2 is forty days
        // old, so an empty start box sets no lower bound.
        QCOMPARE(listed(), QStringList{"CW2"});
        QCOMPARE(m_window->sb1->panelText(1), QStringLiteral("50"));

        const QString today = ValueText::date(QDate::currentDate());
        query(QString(), today, QString());
        QCOMPARE(listed(), (QStringList{"CW4", "CW5"}));
        query(QString(), today, QStringLiteral("9999-12-31"));
        QCOMPARE(listed(), (QStringList{"CW4", "CW5"}));
        query(QString(), today, ValueText::date(QDate::currentDate().addDays(-1)));
        // A start later than the end lists nothing, and the total falls to 0.
        QCOMPARE(listed(), QStringList());
        QCOMPARE(m_window->sb1->panelText(1), QStringLiteral("0"));

        query(QString(), QStringLiteral("昨天"), QString());
        // An unreadable date gives one prompt, and the total stays at the previous query's 0.
        QCOMPARE(script().texts(),
                 QStringList{"“昨天”不是有效的日期，请按“2024-05-10”的格式输入！"});
        QCOMPARE(m_window->sb1->panelText(1), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestPaymentQuery)
#include "tst_paymentquery.moc"
