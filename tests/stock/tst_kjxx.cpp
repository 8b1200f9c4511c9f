/*
 * Checks the stock-limit window, which sets upper and lower limits on stock rows and stores a
 * status derived from them. Tests tick rows in the window's grid model, make a row current in the
 * shared qbj query, then press the single or batch button. The limits prompt runs through the
 * fixture's modal hook, which answerLimits fills or cancels. Results are read back from dd_kcb on
 * the server column by column, so the stored status is checked, not only what the grid shows.
 */
#include "stock_support.h"

#include "core/dbware.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "stock/kjts.h"
#include "stock/kjxx.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestKjxx : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    Prompt::Script &script() { return m_program->script; }

    // The limits typed into the prompt and "确定"; a null upper: "取消". Remembers what the
    // prompt showed first.
    void answerLimits(const QString &upper, const QString &lower)
    {
        // Any dialog other than the limits prompt gets 0 and is left untouched.
        script().runModal = [this, upper, lower](QDialog *d) {
            auto *ask = qobject_cast<TFormkjts *>(d);
            if (!ask)
                return 0;
            // Captured before anything is typed, so it holds the limits the prompt opened with.
            m_shownLimits = ask->Edit1->text() + QLatin1Char('/') + ask->Edit2->text();
            if (upper.isNull()) {
                ask->BitBtn2->click();
            } else {
                ask->Edit1->setText(upper);
                ask->Edit2->setText(lower);
                ask->BitBtn1->click();
            }
            // The dialog's own result is passed on, so a refused or cancelled prompt reports
            // whatever the dialog set.
            return ask->result();
        };
    }

    // "kcsl/sx/xx/kczt" of a stock row; a NULL limit shows as "null".
    QString row(const char *code)
    {
        QStringList parts;
        for (const char *column : {"kcsl", "sx", "xx", "kczt"}) {
            const QVariant v = m_program->serverValue(
                QStringLiteral("select %1 from dd_kcb where spbh= :c").arg(QLatin1String(column)),
                {{QStringLiteral("c"), QString::fromLatin1(code)}});
            // An empty status gives nothing after the last slash, as in 50/0/0/.
            parts << (v.isNull() ? QStringLiteral("null") : ValueText::of(v));
        }
        return parts.join(QLatin1Char('/'));
    }

    // Ticks are set by the row's position in qbj, which must match the grid's row order.
    static void tick(TFormkjxx &w, const char *code, bool on = true)
    {
        Dataset *q = dbhouse->qbj;
        QVERIFY(q->locate(QStringLiteral("spbh"), QString::fromLatin1(code)));
        w.DBGrid2->model()->setTicked(q->recNo(), on);
    }

    static void makeCurrent(const char *code)
    {
        QVERIFY(dbhouse->qbj->locate(QStringLiteral("spbh"), QString::fromLatin1(code)));
    }

    QString m_shownLimits;

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        // K1 keeps the default limits, which read 0 with an empty status; K2 has a NULL upper
        // limit; K3 starts as normal at 5, between 1.5 and 7.
        addStock(*m_program, QStringLiteral("K1"), 50);
        addStock(*m_program, QStringLiteral("K2"), 50, {{QStringLiteral("sx"), QVariant()}});
        addStock(*m_program, QStringLiteral("K3"), 5,
                 {{QStringLiteral("sx"), 7},
                  {QStringLiteral("xx"), 1.5},
                  {QStringLiteral("kczt"), QStringLiteral("正常")}});
    }

    void cleanup() { m_program.reset(); }

    void singleSetting_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("stored");
        QTest::newRow("normal") << "100"
                                << "10"
                                << "50/100/10/正常";
        QTest::newRow("over") << "40"
                              << "10"
                              << "50/40/10/过量";
        // A quantity equal to the lower limit, 50 against 50, counts as short.
        QTest::newRow("at lower limit") << "100"
                                        << "50"
                                        << "50/100/50/不足";
        // Upper 5 is below lower 60: 50 is both above 5 and below 60, and over is stored, so over
        // is checked first.
        QTest::newRow("upper below lower") << "5"
                                           << "60"
                                           << "50/5/60/过量";
    }

    void singleSetting()
    {
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QFETCH(QString, stored);
        TFormkjxx w;
        tick(w, "K1");
        tick(w, "K2");
        makeCurrent("K1");
        answerLimits(upper, lower);
        w.BitBtn2->click();
        // K1's default limits show in the prompt as 0/0.
        QCOMPARE(m_shownLimits, QStringLiteral("0/0"));
        QCOMPARE(row("K1"), stored);
        QCOMPARE(row("K2"), QStringLiteral("50/null/0/")); // ticked, but not the current row
    }

    void refusals()
    {
        TFormkjxx w;
        makeCurrent("K1");
        // Single setting refuses without a ticked row even when a row is current; batch setting
        // has its own message.
        w.BitBtn2->click();
        QCOMPARE(script().lastText(), QStringLiteral("请先钩选一条记录！"));
        w.BitBtn3->click();
        QCOMPARE(script().lastText(), QStringLiteral("至少要钩选一条记录！"));

        tick(w, "K3");
        makeCurrent("K3");
        // Cancelled: the prompt showed K3's 7/1.5 and nothing is stored.
        answerLimits(QString(), QString());
        w.BitBtn2->click();
        QCOMPARE(m_shownLimits, QStringLiteral("7/1.5"));
        // A lone minus, two points and an empty box are each refused as not a number, and the row
        // stays as it was.
        for (const QString &bad : {QStringLiteral("-"), QStringLiteral("1.2.3"), QString("")}) {
            answerLimits(QStringLiteral("9"), bad);
            w.BitBtn2->click();
            QCOMPARE(script().lastText(), QStringLiteral("库存下限必须是数字！"));
        }
        QCOMPARE(row("K3"), QStringLiteral("5/7/1.5/正常"));
    }

    // Every ticked row gets the limits with its own status; the quantities stay.
    void batchSetting()
    {
        TFormkjxx w;
        // Checking cb1 ticks every row, so unticking K1 leaves K2 and K3 ticked.
        w.cb1->setChecked(true);
        tick(w, "K1", false);
        makeCurrent("K3");
        answerLimits(QStringLiteral("40"), QStringLiteral("5"));
        w.BitBtn3->click();
        // The prompt opens with the current row's limits, K3's 7/1.5.
        QCOMPARE(m_shownLimits, QStringLiteral("7/1.5"));
        QCOMPARE(row("K1"), QStringLiteral("50/0/0/"));
        // K2's 50 is above 40, so it is over; K3's 5 equals the lower 5, so it is short; K1,
        // unticked, keeps 0/0 and its empty status.
        QCOMPARE(row("K2"), QStringLiteral("50/40/5/过量"));
        QCOMPARE(row("K3"), QStringLiteral("5/40/5/不足"));
        // The colours follow the stored status.
        GridModel *m = w.DBGrid2->model();
        const auto color = [m](const char *code) {
            dbhouse->qbj->locate(QStringLiteral("spbh"), QString::fromLatin1(code));
            // qbj is moved first so that recNo gives the grid row; the colour is read from column
            // 1.
            return m->data(m->index(dbhouse->qbj->recNo(), 1), Qt::ForegroundRole).value<QColor>();
        };
        QCOMPARE(color("K1"), QColor(0, 0, 0));
        QCOMPARE(color("K2"), QColor(0, 128, 0));
        QCOMPARE(color("K3"), QColor(255, 0, 0));
        // Unchecking cb1 clears all ticks.
        w.cb1->setChecked(false);
        QVERIFY(w.DBGrid2->model()->tickedRows().isEmpty());
    }

    // Ticks are the window's own: another window's query clears none of them, and none is
    // stored in the shared tick column.
    void ticksBelongToTheWindow()
    {
        TFormkjxx first;
        tick(first, "K2");
        {
            TFormkjxx second;
            QVERIFY(second.DBGrid2->model()->tickedRows().isEmpty());
        }
        // The window's own query does clear its ticks.
        first.BitBtn1->click();
        QVERIFY(first.DBGrid2->model()->tickedRows().isEmpty());
        tick(first, "K2");
        TFormkjxx other;
        // A query run by another window leaves first's tick in place.
        other.BitBtn1->click();
        QCOMPARE(first.DBGrid2->model()->tickedRows().size(), 1);
        // No stock row has sfxz set on the server.
        QCOMPARE(m_program->serverValue(QStringLiteral("select count(*) from dd_kcb where sfxz"))
                     .toInt(),
                 0);
    }

    void searchText()
    {
        m_program->serverExec(QStringLiteral("update dd_kcb set spmc='白纸' where spbh='K1'"));
        m_program->serverExec(QStringLiteral("update dd_kcb set xhgg='A4纸' where spbh='K2'"));
        addStock(*m_program, QStringLiteral("纸1"), 1);
        addStock(*m_program, QStringLiteral("X纸"), 1); // the code holds it further in
        m_program->serverExec(QStringLiteral("update dd_kcb set spmc='墨' where spbh='X纸'"));
        TFormkjxx w;
        w.Edit1->setText(QStringLiteral("纸"));
        // 纸 is found anywhere in a name (白纸) or model (A4纸) but only at the start of a code: 纸1 is
        // listed, while X纸, whose name is 墨, is not.
        w.BitBtn1->click();
        QStringList codes;
        for (dbhouse->qbj->first(); !dbhouse->qbj->eof(); dbhouse->qbj->next())
            codes << dbhouse->qbj->field(QStringLiteral("spbh")).asString();
        QCOMPARE(codes, (QStringList{"K1", "K2", "纸1"}));
    }
};

QTEST_MAIN(TestKjxx)
#include "tst_kjxx.moc"
