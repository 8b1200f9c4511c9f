/*
 * Tests the parameter settings window TFormcssz against a fresh ProgramFixture for each test, so
 * every test starts with exactly the two dd_fzb rows inserted in init. Each test opens the window,
 * drives its widgets directly, and checks the outcome in one of three ways: a TGlobal constructed
 * afresh, which shows what was written to the settings file; the shared dataset dbhouse->qnr
 * behind the value list; or SQL run on the server. Message boxes are recorded by the fixture's
 * Prompt::Script, which also supplies the queued answers.
 */
#include "app/cssz.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "tests/support/programfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

class TestCssz : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and dropped in cleanup, so no database rows or settings carry from one
    // test to the next.
    std::unique_ptr<ProgramFixture> m_program;

    Prompt::Script &script() { return m_program->script; }
    // Reads one value with SQL run on the server, independent of what the window's datasets hold.
    QVariant value(const QString &sql) { return m_program->serverValue(sql); }

    // Shown with no parent. The unique_ptr deletes the window when the test's scope ends.
    std::unique_ptr<TFormcssz> openWindow()
    {
        auto window = std::make_unique<TFormcssz>(nullptr);
        window->show();
        return window;
    }

    // Walks dbhouse->qnr from first to eof and returns each row as "bz/nr", for example "商品单位/个",
    // in the dataset's own order, which the comparisons depend on. The walk leaves the cursor at
    // eof.
    QStringList listed()
    {
        QStringList rows;
        Dataset *qnr = dbhouse->qnr;
        for (qnr->first(); !qnr->eof(); qnr->next())
            rows << qnr->field(QStringLiteral("bz")).asString() + QLatin1Char('/') +
                        qnr->field(QStringLiteral("nr")).asString();
        return rows;
    }

private slots:
    void init()
    {
        // The two inserted rows are the starting contents of listed(): "付款方式/现金" and then
        // "商品单位/个".
        m_program = std::make_unique<ProgramFixture>(true);
        m_program->serverExec(
            QStringLiteral("insert into dd_fzb (bz, nr) values ('付款方式', '现金')"));
        m_program->serverExec(
            QStringLiteral("insert into dd_fzb (bz, nr) values ('商品单位', '个')"));
    }

    void cleanup() { m_program.reset(); }

    // The grid of values shows its columns whole, without scrolling sideways.
    void valueGridFitsTheWindow()
    {
        auto window = openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // QTRY_COMPARE retries while the layout settles. A maximum of 0 means the scroll bar has
        // no range.
        QTRY_COMPARE(window->DBGrid5->view()->horizontalScrollBar()->maximum(), 0);
    }

    void openingWritesPrintSettings_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("ticked"); // the print-after-save and hidden options
        // The expected line counts show that opening rewrites the line count from the layout,
        // although the test writes "10" before each run: layout 2 gives 9, layout 1 gives 280, and
        // layout 3 keeps 10.
        QTest::newRow("half sheet") << "2"
                                    << "9"
                                    << "是";
        QTest::newRow("whole sheet") << "1"
                                     << "280"
                                     << "是";
        QTest::newRow("third of a sheet") << "3"
                                          << "10"
                                          << "是";
        // Nothing else saves the file here, so the setting read on opening is saved by itself.
        QTest::newRow("third of a sheet, nothing ticked") << "3"
                                                          << "10"
                                                          << "否";
    }

    void openingWritesPrintSettings()
    {
        QFETCH(QString, layout);
        QFETCH(QString, lines);
        QFETCH(QString, ticked);
        TGlobal *settings = GlobalSettings;
        settings->strdyxz = layout;
        settings->strdyhs = QStringLiteral("10");
        settings->ss_ws = QStringLiteral("3");
        // Every listed option gets the same yes or no value, so one column covers them all.
        for (QString *option :
             {&settings->str_savedy, &settings->s_qydj, &settings->strblsj, &settings->strqydy,
              &settings->strdyspbh, &settings->strdcjg, &settings->s_kc})
            *option = ticked;
        // Written out so the file holds these values before the window opens. The TGlobal read
        // back below then shows what opening saved.
        settings->SaveToIni();
        // The address row is expected back as strskdw. The jfbl values are expected in
        // GlobalSettings as "20.5" and "2", with no trailing zeros.
        m_program->serverExec(QStringLiteral("insert into tb_bgsxxb (bgsdz) values ('一分厂')"));
        m_program->serverExec(QStringLiteral("update dd_jfcsb set jfbl1 = 20.5, jfbl2 = 2"));
        const auto window = openWindow();
        // No box may appear while the window opens. On failure the last text shown is reported.
        QVERIFY2(script().shown.isEmpty(), qPrintable(script().lastText()));
        TGlobal reread;
        QCOMPARE(reread.strdyhs, lines);
        QCOMPARE(reread.strdyxz, layout);
        QCOMPARE(reread.strskdw, QStringLiteral("一分厂"));
        QCOMPARE(GlobalSettings->strjf1, QStringLiteral("20.5"));
        QCOMPARE(GlobalSettings->strjf2, QStringLiteral("2"));
        QCOMPARE(window->cbsavedy->isChecked(), ticked == QStringLiteral("是"));
        QCOMPARE(window->cbws->currentText(), QStringLiteral("3"));
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("付款方式/现金"), QStringLiteral("商品单位/个")}));
    }

    void printSettingsAreSavedAtOnce()
    {
        const auto window = openWindow();
        // Ticked first, so that the first click unticks it. That click must save "否 " with its
        // trailing space, and the second click must save "是".
        window->cbsavedy->setChecked(true);
        window->cbsavedy->click();
        QCOMPARE(TGlobal().str_savedy, QStringLiteral("否 "));
        window->cbsavedy->click();
        QCOMPARE(TGlobal().str_savedy, QStringLiteral("是"));
        window->cbws->setCurrentIndex(0);
        // Down from the first item must save "3" straight away, read back through a fresh TGlobal.
        QTest::keyClick(window->cbws, Qt::Key_Down);
        QCOMPARE(TGlobal().ss_ws, QStringLiteral("3"));
    }

    void valueLists()
    {
        const auto window = openWindow();
        // The first click, with no flag chosen, raises "标志不能为空！". After the flag is set, the list
        // shows only that flag's rows, and the click with an empty Edit23 raises "内容不能为空！".
        window->BitBtn17->click();
        window->ComboBox1->setEditText(QStringLiteral("商品单位"));
        QCOMPARE(listed(), QStringList{QStringLiteral("商品单位/个")});
        window->BitBtn17->click();
        QCOMPARE(script().texts(),
                 (QStringList{QStringLiteral("标志不能为空！"), QStringLiteral("内容不能为空！")}));
        // Adding "箱" twice gives two identical rows, so duplicates are accepted. Edit23 is cleared
        // after each add.
        for (int i = 0; i < 2; ++i) {
            window->Edit23->setText(QStringLiteral("箱"));
            window->BitBtn17->click();
        }
        QVERIFY(window->Edit23->text().isEmpty());
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("商品单位/个"), QStringLiteral("商品单位/箱"),
                              QStringLiteral("商品单位/箱")}));

        // The last row, one of the two "箱" rows, is the selected record. The first delete is
        // answered No and keeps 3 records; the second is answered Yes. Afterwards the list holds
        // the rows of every flag again, "付款方式/现金" included.
        dbhouse->qnr->last();
        script().answers << Prompt::No << Prompt::Yes;
        window->BitBtn18->click();
        QCOMPARE(dbhouse->qnr->recordCount(), 3);
        window->BitBtn18->click();
        QCOMPARE(script().shown.last().caption, QStringLiteral("询问"));
        QCOMPARE(script().lastText(), QStringLiteral("您确定要删你选择的这条记录吗？"));
        QCOMPARE(listed(),
                 (QStringList{QStringLiteral("付款方式/现金"), QStringLiteral("商品单位/个"),
                              QStringLiteral("商品单位/箱")}));
    }

    // The company data is stored even when the table has no row yet.
    void companyData_data()
    {
        QTest::addColumn<bool>("rowExists");
        QTest::newRow("row") << true;
        QTest::newRow("no row") << false;
    }

    void companyData()
    {
        QFETCH(bool, rowExists);
        // The table either has no row or has a row with known values, so Edit24 opens either empty
        // or showing "旧名".
        if (!rowExists)
            m_program->serverExec(QStringLiteral("delete from dd_yfgsmcb"));
        else
            m_program->serverExec(
                QStringLiteral("update dd_yfgsmcb set gsmc = '旧名', gssh = '9'"));
        const auto window = openWindow();
        QCOMPARE(window->Edit24->text(), rowExists ? QStringLiteral("旧名") : QString());
        window->Edit24->setText(QStringLiteral("星光印刷厂"));
        window->Edit31->setText(QStringLiteral("91440300"));
        // In both cases exactly one row must exist after the save, holding the new name and tax
        // number.
        window->BitBtn20->click();
        QCOMPARE(script().texts(), QStringList{QStringLiteral("保存成功！")});
        QCOMPARE(value(QStringLiteral("select count(*) from dd_yfgsmcb")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("select gsmc || '/' || gssh from dd_yfgsmcb")).toString(),
                 QStringLiteral("星光印刷厂/91440300"));
    }
};

QTEST_MAIN(TestCssz)
#include "tst_cssz.moc"
