/*
 * Drives the income and expense window (TFormcwszgl) against a new program fixture whose server
 * table dd_hkb is seeded around the current month. It then reads back the window's income list
 * dbhouse->qsrcx, its expense list dbhouse->qzccx, the status-bar panels and the scripted prompts.
 * Each test opens the window through openWindow, which sets the global Formcwszgl. cleanup deletes
 * that window before the fixture goes, so the window never outlives its database. Prompts and
 * modal dialogs go through the fixture's script: answers are queued in it, shown messages are read
 * back, and runModal stands in for the preview and designer dialogs.
 */
#include "core/dbware.h"
#include "core/printmark.h"
#include "documents/docsave.h"
#include "finance/cwszgl.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/statuspanels.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

class TestCwszgl : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and dropped in cleanup, so each test starts from the same seeded rows.
    std::unique_ptr<ProgramFixture> m_program;
    QDate m_first; // of the current month
    // Last day of the current month, found as the first of the next month less one day. For
    // example, 2024-02-01 gives 2024-03-01 − 1 = 2024-02-29.
    QDate m_last;

    Prompt::Script &script() { return m_program->script; }
    QVariant value(const QString &sql) { return m_program->serverValue(sql); }

    // Inserts one ledger row under partner code K1 with a fixed payment way and summary. bz picks
    // income or expense, a null khmc leaves the partner name empty, and qkdh links the row to a
    // document whose paid amount a delete gives back.
    void addRow(const QString &zddh, const QString &bz, const QVariant &khmc, double hkje,
                const QDateTime &djrq, const QString &qkdh = QString())
    {
        m_program->serverExec(
            QStringLiteral("insert into dd_hkb (zddh, qkdh, khbh, khmc, hkje, djrq, bz, skfs, zy) "
                           "values (:zddh, :qkdh, 'K1', :khmc, :hkje, :djrq, :bz, '转账', '货款')"),
            {{QStringLiteral("zddh"), zddh},
             {QStringLiteral("qkdh"), qkdh},
             {QStringLiteral("khmc"), khmc},
             {QStringLiteral("hkje"), hkje},
             {QStringLiteral("djrq"), djrq},
             {QStringLiteral("bz"), bz}});
    }

    // Collects the zddh of every row of a window dataset, or nothing when the dataset is closed.
    // It walks the cursor to the end, so tests locate a row again before acting on the current
    // one.
    static QStringList listed(Dataset *list)
    {
        QStringList numbers;
        if (list->isActive())
            for (list->first(); !list->eof(); list->next())
                numbers << list->field(QStringLiteral("zddh")).asString();
        return numbers;
    }

    // Panels 1, 3 and 5 hold the income total, the expense total and their difference, as the
    // month's figures 88.15, 30.25 and 57.9 show.
    QStringList panels() const
    {
        return {Formcwszgl->sb1->panelText(1), Formcwszgl->sb1->panelText(3),
                Formcwszgl->sb1->panelText(5)};
    }

    TFormcwszgl *openWindow()
    {
        // Sets the global that the window's own code and cleanup both use.
        Formcwszgl = new TFormcwszgl;
        return Formcwszgl;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        const QDate today = QDate::currentDate();
        m_first = QDate(today.year(), today.month(), 1);
        m_last = m_first.addMonths(1).addDays(-1);
        const QTime midnight(0, 0);
        // CK1 owes 300, and CW001 paid 100.5 of it. Deleting CW001 should therefore take yfkje to
        // 0 and wfkje to 300.
        m_program->serverExec(QStringLiteral(
            "insert into dd_ckhzb (xsdh, khbh, je, yfkje, wfkje) values ('CK1', 'K1', 300, 100.5, "
            "199.5)"));
        addRow(QStringLiteral("CW001"), QStringLiteral("应收款"), QStringLiteral("甲印务"), 100.5,
               QDateTime(m_first, midnight), QStringLiteral("CK1"));
        addRow(QStringLiteral("CW002"), QStringLiteral("应收款"), QStringLiteral("乙纸业"), -12.345,
               QDateTime(m_last, midnight));
        // Past the end day.
        addRow(QStringLiteral("CW003"), QStringLiteral("应收款"), QStringLiteral("乙纸业"), 7,
               QDateTime(m_last.addDays(1), midnight));
        // A row without a partner name is never listed.
        addRow(QStringLiteral("CW004"), QStringLiteral("应收款"), QVariant(), 5,
               QDateTime(m_first, midnight));
        addRow(QStringLiteral("CW005"), QStringLiteral("应付款"), QStringLiteral("甲印务"), 30.25,
               QDateTime(m_first, midnight));
        // A day before the month, so only an open period lists it.
        addRow(QStringLiteral("CW006"), QStringLiteral("应收款"), QStringLiteral("甲印务"), 1000,
               QDateTime(m_first.addDays(-1), midnight));
    }

    void cleanup()
    {
        // The window goes before the fixture it reads.
        delete Formcwszgl;
        Formcwszgl = nullptr;
        m_program.reset();
    }

    void opensOnTheIncomeOfTheMonth()
    {
        openWindow();
        NAMED_WIDGET(incomeStart, QLineEdit, Formcwszgl, QStringLiteral("Edit2"));
        NAMED_WIDGET(expenseEnd, QLineEdit, Formcwszgl, QStringLiteral("Edit6"));
        // Both tabs open on the current month: the income start box holds its first day and the
        // expense end box its last.
        QCOMPARE(incomeStart->text(), ValueText::date(m_first));
        QCOMPARE(expenseEnd->text(), ValueText::date(m_last));
        // CW003 lies after the month, CW006 before it, CW004 has no partner name and CW005 is an
        // expense, so two rows remain.
        QCOMPARE(listed(dbhouse->qsrcx), (QStringList{"CW001", "CW002"}));
        // Income 100.5 − 12.345 shows as 88.15, expense is CW005's 30.25, and their difference
        // shows as 57.9.
        QCOMPARE(panels(), (QStringList{"88.15", "30.25", "57.9"}));
        QCOMPARE(Formcwszgl->sb1->panelText(0), QStringLiteral("合计收入"));
        QVERIFY(script().shown.isEmpty());
    }

    void filtersAndTabs()
    {
        openWindow();
        NAMED_WIDGET(name, QLineEdit, Formcwszgl, QStringLiteral("Edit1"));
        NAMED_WIDGET(start, QLineEdit, Formcwszgl, QStringLiteral("Edit2"));
        NAMED_WIDGET(end, QLineEdit, Formcwszgl, QStringLiteral("Edit3"));
        NAMED_WIDGET(query, QPushButton, Formcwszgl, QStringLiteral("BitBtn1"));
        NAMED_WIDGET(yearly, QRadioButton, Formcwszgl, QStringLiteral("rbsr2"));
        // The name filter keeps only CW002 of 乙纸业, and the expense panel then reads 0.
        name->setText(QStringLiteral("乙"));
        query->click();
        QCOMPARE(listed(dbhouse->qsrcx), QStringList{"CW002"});
        QCOMPARE(panels(), (QStringList{"-12.35", "0", "-12.35"}));

        // "按年" only fills the boxes.
        yearly->click();
        QCOMPARE(start->text(), ValueText::date(QDate(m_first.year(), 1, 1)));
        QCOMPARE(listed(dbhouse->qsrcx), QStringList{"CW002"});

        // Empty boxes leave the period open.
        name->clear();
        start->clear();
        end->clear();
        query->click();
        // With no name and no dates, only the partner-less CW004 and the expense CW005 stay out.
        QCOMPARE(listed(dbhouse->qsrcx), (QStringList{"CW001", "CW002", "CW003", "CW006"}));

        // An impossible month is reported through the prompt script with the expected date format.
        end->setText(QStringLiteral("2024-13-01"));
        query->click();
        QCOMPARE(script().texts(),
                 QStringList{"“2024-13-01”不是有效的日期，请按“2024-05-10”的格式输入！"});

        // Switching to the expense tab closes the income dataset and fills qzccx. The expense tab
        // keeps its own month boxes, and the panels again give the month's totals.
        Formcwszgl->pgg1->setCurrentIndex(1);
        QVERIFY(!dbhouse->qsrcx->isActive());
        QCOMPARE(listed(dbhouse->qzccx), QStringList{"CW005"});
        QCOMPARE(panels(), (QStringList{"88.15", "30.25", "57.9"}));
    }

    void deleteAsksAndGivesTheAmountBack()
    {
        openWindow();
        NAMED_WIDGET(remove, QPushButton, Formcwszgl, QStringLiteral("BitBtn4"));
        QVERIFY(dbhouse->qsrcx->locate(QStringLiteral("zddh"), QStringLiteral("CW001")));
        // The first answer is No, so the question appears once and CW001 stays.
        script().answers = {Prompt::No};
        remove->click();
        QCOMPARE(script().shown.size(), 1);
        QCOMPARE(script().shown.first().caption, QStringLiteral("询问"));
        QCOMPARE(script().shown.first().text, QStringLiteral("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(listed(dbhouse->qsrcx), (QStringList{"CW001", "CW002"}));

        // listed moved the cursor, so CW001 is located again before the second press.
        QVERIFY(dbhouse->qsrcx->locate(QStringLiteral("zddh"), QStringLiteral("CW001")));
        remove->click();
        QCOMPARE(listed(dbhouse->qsrcx), QStringList{"CW002"});
        QCOMPARE(value(QStringLiteral("select yfkje from dd_ckhzb")).toDouble(), 0.0);
        QCOMPARE(value(QStringLiteral("select wfkje from dd_ckhzb")).toDouble(), 300.0);
        // Only CW002's −12.345 is left as income: it shows as −12.35, and −12.345 − 30.25 shows as
        // −42.6.
        QCOMPARE(panels(), (QStringList{"-12.35", "30.25", "-42.6"}));
    }

    // A payment that a save of its document changed after the window read it (in place, under
    // its iid) is not the one the operator chose: it stays, and the list shows it anew.
    void deleteLeavesAPaymentChangedSince()
    {
        // The window is shown and exposed so that the key press reaches the focused button.
        openWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Formcwszgl));
        QVERIFY(dbhouse->qsrcx->locate(QStringLiteral("zddh"), QStringLiteral("CW001")));
        // Changes the amount behind the window, so the row it holds no longer matches the stored
        // one.
        m_program->serverExec(QStringLiteral("update dd_hkb set hkje=50 where zddh='CW001'"));
        NAMED_WIDGET(remove, QPushButton, Formcwszgl, QStringLiteral("BitBtn4"));
        remove->setFocus();
        QTest::keyClick(remove, Qt::Key_Space);
        QCOMPARE(script().texts(), (QStringList{QStringLiteral("您确定要删除你选择的这条记录吗？"),
                                                StaleDocument::message()}));
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb where zddh='CW001'")).toDouble(),
                 50.0);
        // CK1 keeps its paid 100.5, since nothing was given back.
        QCOMPARE(value(QStringLiteral("select yfkje from dd_ckhzb")).toDouble(), 100.5);
        QVERIFY(dbhouse->qsrcx->locate(QStringLiteral("zddh"), QStringLiteral("CW001")));
        QCOMPARE(dbhouse->qsrcx->field(QStringLiteral("hkje")).asFloat(), 50.0);
    }

    void reprintStagesTheSlipAndMarksNothing()
    {
        // The reprint reads the income slip template stpt.rmf from the report folder under the
        // database home, copied here from the source tree.
        QDir(m_program->database().home()).mkpath(QStringLiteral("report"));
        QVERIFY(QFile::copy(qEnvironmentVariable("QUORIN_SOURCE_DIR") + "/report/stpt.rmf",
                            m_program->database().home() + "report/stpt.rmf"));
        // Values placed in the print globals beforehand. The reprint must end with PrintDocKind at
        // PrintKindNone, and the slip's operator comes from DocumentMaker.
        DocumentMaker = QStringLiteral("张会计");
        PrintDocKind = 5;
        PrintDocNo = QStringLiteral("CK9");
        QStringList pageTexts;
        // Stands in for the preview dialog: keeps the texts of its first page and returns at once.
        script().runModal = [&pageTexts](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                pageTexts = preview->pages().value(0).texts();
            return 0;
        };
        openWindow();
        QVERIFY(dbhouse->qsrcx->locate(QStringLiteral("zddh"), QStringLiteral("CW002")));
        NAMED_WIDGET(reprint, QPushButton, Formcwszgl, QStringLiteral("BitBtn17"));
        reprint->click();
        QVERIFY2(script().shown.isEmpty(), qPrintable(script().lastText()));
        QCOMPARE(PrintDocKind, PrintKindNone);

        // The slip is staged as one row of x_hkdyb in the local database.
        const std::unique_ptr<Connection> local = m_program->database().openLocal();
        Dataset slip(local.get(), QStringLiteral("slip"));
        slip.setSql(QStringLiteral("select * from x_hkdyb"));
        slip.open();
        QCOMPARE(slip.recordCount(), 1);
        QCOMPARE(slip.field(QStringLiteral("djh")).asString(), QStringLiteral("CW002"));
        QCOMPARE(slip.field(QStringLiteral("dwmc")).asString(), QStringLiteral("乙纸业"));
        QCOMPARE(slip.field(QStringLiteral("czy")).asString(), QStringLiteral("张会计"));
        // The amount in words is −12.345 rounded to 12.35 with its sign kept, while je holds the
        // stored −12.345 unrounded.
        QCOMPARE(slip.field(QStringLiteral("jedx")).asString(),
                 QStringLiteral("负壹拾贰元叁角伍分"));
        QCOMPARE(slip.field(QStringLiteral("je")).asFloat(), -12.345);
        QCOMPARE(slip.field(QStringLiteral("drq")).asDate(), m_last);
        QVERIFY2(pageTexts.contains(QStringLiteral("负壹拾贰元叁角伍分")) &&
                     pageTexts.contains(QStringLiteral("乙纸业")) &&
                     pageTexts.contains(QStringLiteral("收  款  单")),
                 qPrintable(pageTexts.join(QLatin1Char(' '))));
    }

    void designer_data()
    {
        // Each row pairs a design button with the template it should open: BitBtn19 with the
        // income slip and BitBtn20 with the expense slip.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::newRow("income") << "BitBtn19"
                                << "stpt.rmf";
        QTest::newRow("expense") << "BitBtn20"
                                 << "stptf.rmf";
    }

    // The designer opens on the tab's slip template; a missing one is made anew after one hint.
    void designer()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        int designers = 0;
        // Counts designer dialogs and rejects each one, so no template is saved.
        script().runModal = [&designers](QDialog *dialog) {
            designers += qobject_cast<ReportDesigner *>(dialog) ? 1 : 0;
            return int(QDialog::Rejected);
        };
        openWindow();
        NAMED_WIDGET(design, QPushButton, Formcwszgl, button);
        design->click();
        // No template was copied, so the hint names the full path under the report folder of the
        // database home.
        QCOMPARE(script().texts(),
                 QStringList{QStringLiteral("报表模板文件不存在，将新建：") +
                             m_program->database().home() + QStringLiteral("report/") + file});
        QCOMPARE(designers, 1);
    }
};

QTEST_MAIN(TestCwszgl)
#include "tst_cwszgl.moc"
