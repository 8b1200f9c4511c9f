/*
 * Drives the receivables and payables statement windows through their widgets and checks what they
 * build, show, stage for print and delete. init() gives each test a fresh ProgramFixture and
 * server connection, copies the report templates in, and routes modal dialogs through the script,
 * recording report previews. cleanup() deletes any open window before releasing both. Most tests
 * seed the server with loadExample and open a window through open(), which also sets the matching
 * global window pointer. They then compare grid texts, local tables read with
 * StatementFixture::rows, and the recorded prompts. The data functions run several tests once per
 * Side.
 */
#include "core/dbware.h"
#include "finance/cwskgl.h"
#include "finance/cwskgl_fk.h"
#include "finance/xgcwdz.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "statementfixture.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <tuple>

using namespace StatementFixture;

namespace {

// The party that carries the worked example's statement in the tests.
const QString K1 = QStringLiteral("K00100001");

} // namespace

class TestCwskgl : public QObject
{
    Q_OBJECT

private:
    // Recreated by every init(), so no test sees another test's rows.
    std::unique_ptr<ProgramFixture> m_program;
    // Server connection: loadExample writes through it, and editsOneLine reads it back to see that
    // the server amount is unchanged.
    std::unique_ptr<Connection> m_server;
    QStringList m_previewed; // the texts of each previewed report's first page

    // Prompts and modal dialogs of the program pass through this script: shown and texts() record
    // messages, while answers and runModal supply replies.
    Prompt::Script &script() { return m_program->script; }
    // The workstation database where built statements are kept and where the print is staged.
    Connection &local() { return *dbhouse->adobd; }
    QVariant localValue(const QString &sql) { return selectValue(local(), sql); }

    // Stores the window in the program's global pointer for its side, which closeWindows later
    // deletes.
    StatementWindow *open(Side side)
    {
        if (side == Side::Customer)
            return Formcwskgl = new TFormcwskgl;
        return Formcwskgl_fk = new TFormcwskgl_fk;
    }
    void closeWindows()
    {
        // Both pointers are checked because a test may open either side or both.
        for (StatementWindow *w : {static_cast<StatementWindow *>(Formcwskgl),
                                   static_cast<StatementWindow *>(Formcwskgl_fk)})
            if (w)
                delete w;
    }
    StatementWindow *buildExample(Side side)
    {
        // Fills in the example party and the period 2024-01-15 to 2024-04-30, then presses BitBtn1
        // to build; the resulting statement has 13 lines.
        StatementWindow *w = open(side);
        w->Edit1->setText(QStringLiteral("甲印务"));
        w->Edit4->setText(K1);
        w->Edit2->setText(QStringLiteral("2024-01-15"));
        w->Edit3->setText(QStringLiteral("2024-04-30"));
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        return w;
    }
    // The texts of a line grid's column, as shown.
    static QStringList column(ListGrid *grid, const char *field)
    {
        // Uses GridModel::text, the formatted cell, so amounts compare as shown, for example
        // "1191.50".
        QStringList texts;
        GridModel *model = grid->model();
        const int c = model->columnOf(QString::fromLatin1(field));
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->text(row, c);
        return texts;
    }

private slots:
    void init()
    {
        // Each test starts on a fresh program fixture and server database.
        m_program = std::make_unique<ProgramFixture>(true);
        m_server = m_program->database().openServer();
        // This operator name ends up in the czy column of the staged print header.
        OperatorName = QStringLiteral("会计甲");
        m_previewed.clear();
        // No modal dialog blocks: each one is rejected at once, and a report preview first has its
        // first page's texts recorded, joined by '|'.
        script().runModal = [this](QDialog *dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(dialog))
                m_previewed << preview->pages().value(0).texts().join(QLatin1Char('|'));
            return int(QDialog::Rejected);
        };
        // The report templates are copied from the source tree into the database home so that
        // printing and the designer find them; designer() removes one to reach the
        // missing-template path.
        QDir().mkpath(m_program->database().home() + QStringLiteral("report"));
        for (const char *name : {"sdgck2w_dz.rmf", "sdgck2w_dzf.rmf"})
            QFile::copy(qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report/") +
                            QString::fromLatin1(name),
                        m_program->database().home() + QStringLiteral("report/") +
                            QString::fromLatin1(name));
    }

    void cleanup()
    {
        // Windows are deleted before the server connection and the program fixture they were built
        // on are released.
        closeWindows();
        m_server.reset();
        m_program.reset();
    }

    void opensWithDefaults()
    {
        // The statement period defaults to the last 30 days and the all-parties period to the last
        // 60, both ending today; the window opens on the first tab with rbb1 checked and qcwhzbd
        // open but empty.
        StatementWindow *w = open(Side::Customer);
        const QDate today = QDate::currentDate();
        QCOMPARE(w->windowTitle(), QStringLiteral("财务应收账期对账管理"));
        QCOMPARE(w->Edit2->text(), today.addDays(-30).toString(Qt::ISODate));
        QCOMPARE(w->Edit3->text(), today.toString(Qt::ISODate));
        QCOMPARE(w->Edit8->text(), today.addDays(-60).toString(Qt::ISODate));
        QCOMPARE(w->Edit9->text(), today.toString(Qt::ISODate));
        QVERIFY(w->rbb1->isChecked());
        QCOMPARE(w->pgc->currentWidget(), w->TabSheet1);
        QVERIFY(dbhouse->qcwhzbd->isActive());
        QCOMPARE(w->DBGridEh2->model()->rowCount(), 0);

        // Nothing to delete or export: nothing is asked.
        QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
        QTest::mouseClick(w->BitBtn29, Qt::LeftButton);
        QTest::mouseClick(w->BitBtn5, Qt::LeftButton);
        QVERIFY(script().shown.isEmpty());
    }

    // Enter goes on to the next box and builds nothing; the statement is built by its button.
    // Tab passes each box's ">>>" on the way.
    void keysMoveThroughTheBoxes_data()
    {
        // Each row names the starting box, the key, how many presses to send and the object name
        // that should then hold focus.
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("focusAfter");
        // Enter cycles Edit1, Edit4, Edit2, Edit3 and wraps back to Edit1. One Tab from Edit1
        // stops on the look-up button BitBtn9, so two presses are needed to reach Edit4.
        const std::tuple<const char *, const char *, Qt::Key, int, const char *> rows[] = {
            {"name", "Edit1", Qt::Key_Return, 1, "Edit4"},
            {"code", "Edit4", Qt::Key_Return, 1, "Edit2"},
            {"start", "Edit2", Qt::Key_Return, 1, "Edit3"},
            {"end", "Edit3", Qt::Key_Return, 1, "Edit1"},
            {"tab name", "Edit1", Qt::Key_Tab, 1, "BitBtn9"},
            {"tab past the look-up", "Edit1", Qt::Key_Tab, 2, "Edit4"},
            {"tab start", "Edit2", Qt::Key_Tab, 2, "Edit3"},
            {"tab end", "Edit3", Qt::Key_Tab, 2, "BitBtn1"},
        };
        for (const auto &[name, box, key, presses, focusAfter] : rows)
            QTest::newRow(name) << box << int(key) << presses << focusAfter;
    }

    void keysMoveThroughTheBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(QString, focusAfter);
        // With the example loaded and the name and code filled in, any build triggered by Enter
        // would fill the grid; the zero row count below shows that none happened.
        loadExample(*m_server, Side::Customer);
        StatementWindow *w = open(Side::Customer);
        // The window must be shown and active for focus moves and key clicks to take effect.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Edit1->setText(QStringLiteral("甲印务"));
        w->Edit4->setText(K1);
        NAMED_WIDGET(from, QWidget, w, box);
        from->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(w->focusWidget(), Qt::Key(key));
        QCOMPARE(w->focusWidget()->objectName(), focusAfter);
        QCOMPARE(w->DBGridEh2->model()->rowCount(), 0);
        QVERIFY(script().shown.isEmpty());
    }

    void buildsAndReopensOneParty_data()
    {
        // Runs the build once for each side.
        QTest::addColumn<Side>("side");
        QTest::newRow("receivables") << Side::Customer;
        QTest::newRow("payables") << Side::Supplier;
    }

    // Right after the build the grid reads in statement order with its subtotals coloured; the
    // reopened window shows the rows in entry order, and its all-parties tab the same party.
    void buildsAndReopensOneParty()
    {
        QFETCH(Side, side);
        loadExample(*m_server, side);
        StatementWindow *w = buildExample(side);
        QVERIFY(script().shown.isEmpty());
        // In statement order there are 13 rows: the opening line first, a subtotal at row 4, the
        // 2024-03-25 return labelled at row 8 and the total last. The total owes 1191.50, which is
        // 900 brought forward + 941.5 sold − 650 paid.
        const QStringList dates = column(w->DBGridEh2, "strdrq");
        QCOMPARE(dates.size(), 13);
        QCOMPARE(dates.first(), StatementText::Opening);
        QCOMPARE(dates.at(4), StatementText::Subtotal);
        QCOMPARE(dates.at(8), QStringLiteral("2024-03-25(退货)"));
        QCOMPARE(dates.last(), StatementText::Total);
        QCOMPARE(column(w->DBGridEh2, "qkje").last(), QStringLiteral("1191.50"));
        GridModel *model = w->DBGridEh2->model();
        auto colour = [model](int row) {
            return model->data(model->index(row, 0), Qt::ForegroundRole).value<QColor>();
        };
        // Subtotals are drawn magenta, the total red and ordinary rows black.
        QCOMPARE(colour(4), QColor(255, 0, 255));
        QCOMPARE(colour(12), QColor(255, 0, 0));
        QCOMPARE(colour(0), QColor(0, 0, 0));
        // The amount column's title depends on the side.
        QCOMPARE(w->DBGridEh2->columns().at(7).title, StatementSide::of(side).amountTitle);
        closeWindows();

        // The reopened window, here of the other side, starts with an empty code box yet shows the
        // same 13 rows, ending with subtotal then total. Its all-parties tab holds one summary row
        // whose lines match.
        const Side other = side == Side::Customer ? Side::Supplier : Side::Customer;
        w = open(other);
        QCOMPARE(w->Edit4->text(), QString());
        const QStringList reopened = column(w->DBGridEh2, "strdrq");
        QCOMPARE(reopened.size(), 13);
        QCOMPARE(reopened.at(12), StatementText::Total);
        QCOMPARE(reopened.at(11), StatementText::Subtotal);
        QCOMPARE(w->DBGridEh4->model()->rowCount(), 1);
        QCOMPARE(column(w->DBGridEh5, "strdrq"), reopened);

        // Back on the one-party tab its grid is empty until the next build.
        w->pgc->setCurrentWidget(w->TabSheet3);
        w->pgc->setCurrentWidget(w->TabSheet1);
        QVERIFY(!dbhouse->qcwhzbd->isActive());
    }

    void badInputKeepsStatement_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // Each row breaks one input, and its message must be the only prompt; the empty-code
        // message differs by side.
        QTest::newRow("no customer") << Side::Customer << QString() << "2024-01-01"
                                     << "2024-01-31" << QStringLiteral("客户编号不能为空！");
        QTest::newRow("no supplier") << Side::Supplier << QString() << "2024-01-01"
                                     << "2024-01-31" << QStringLiteral("供应商编号不能为空！");
        QTest::newRow("no start") << Side::Customer << K1 << QString() << "2024-01-31"
                                  << QStringLiteral("账期开始日期不能为空！");
        QTest::newRow("no end") << Side::Customer << K1 << "2024-01-01" << QString()
                                << QStringLiteral("账期截止日期不能为空！");
        // Month 13 makes the text a non-date, unlike an empty box.
        QTest::newRow("bad start")
            << Side::Customer << K1 << "2024-13-01"
            << "2024-01-31" << QStringLiteral("账期开始日期不是有效的日期！");
    }

    void badInputKeepsStatement()
    {
        QFETCH(Side, side);
        QFETCH(QString, code);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        loadExample(*m_server, side);
        // A statement is built first, so the check can show that a rejected build leaves its 13
        // lines in place.
        StatementWindow *w = buildExample(side);
        const QStringList before = statement(local(), K1);
        w->Edit4->setText(code);
        w->Edit2->setText(start);
        w->Edit3->setText(end);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        QCOMPARE(script().texts(), QStringList{message});
        QCOMPARE(statement(local(), K1), before);
        QCOMPARE(w->DBGridEh2->model()->rowCount(), 13);

        // The same checks guard the all-parties build.
        if (!code.isEmpty()) {
            w->Edit8->setText(start);
            w->Edit9->setText(end);
            QTest::mouseClick(w->BitBtn18, Qt::LeftButton);
            QCOMPARE(script().lastText(), message);
            QCOMPARE(statement(local(), K1), before);
        }
    }

    // The summaries filter by what is owed, and the lines follow the current summary row by
    // code, also when it moves by keyboard.
    void allPartiesTab()
    {
        loadExample(*m_server, Side::Customer);
        // A third party shares the first party's name but has only a 100 receipt on 2024-02-02 and
        // no documents, so its lines show whether matching goes by code rather than by name.
        addParty(*m_server, Side::Customer, QStringLiteral("K00100003"), QStringLiteral("甲印务"));
        addLedger(*m_server, Side::Customer, QStringLiteral("CW9"), QStringLiteral("K00100003"),
                  QString(), QString(), 100, "2024-02-02", QStringLiteral("admin"));
        StatementWindow *w = open(Side::Customer);
        w->pgc->setCurrentWidget(w->TabSheet3);
        w->Edit8->setText(QStringLiteral("2024-01-15"));
        w->Edit9->setText(QStringLiteral("2024-04-30"));
        QTest::mouseClick(w->BitBtn18, Qt::LeftButton);
        QVERIFY(script().shown.isEmpty());
        // Summary rows come in code order, and the lines grid starts on the first party's 13 rows.
        QCOMPARE(column(w->DBGridEh4, "khbh"),
                 (QStringList{K1, QStringLiteral("K00100002"), QStringLiteral("K00100003")}));
        QCOMPARE(column(w->DBGridEh5, "strdrq").size(), 13);

        GridView *view = w->DBGridEh4->view();
        view->setFocus();
        // Two Down presses make K00100003 current, and qplhz follows the view's current row.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(dbhouse->qplhz->field(QStringLiteral("khbh")).asString(),
                 QStringLiteral("K00100003"));
        // Only its own receipt, late, though the first party has the same name.
        QCOMPARE(column(w->DBGridEh5, "yfkje"),
                 (QStringList{QStringLiteral("0.00"), QStringLiteral("100.00"),
                              QStringLiteral("0.00"), QStringLiteral("100.00")}));

        // K00100002's 999 document is met by a 999 payment, and K00100003 has only paid. rbb2
        // keeps only K1 and rbb3 keeps the other two, whose balances read blank and 100.00.
        QTest::mouseClick(w->rbb2, Qt::LeftButton);
        QCOMPARE(column(w->DBGridEh4, "khbh"), QStringList{K1});
        QTest::mouseClick(w->rbb3, Qt::LeftButton);
        QCOMPARE(column(w->DBGridEh4, "khbh"),
                 (QStringList{QStringLiteral("K00100002"), QStringLiteral("K00100003")}));
        QCOMPARE(column(w->DBGridEh4, "ye"), (QStringList{QString(), QStringLiteral("100.00")}));
        // Down moves to K00100003, the second of the filtered rows, which has 4 lines.
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(column(w->DBGridEh5, "strdrq").size(), 4);

        // The print covers the current party only, with its own key and period.
        QTest::mouseClick(w->BitBtn22, Qt::LeftButton);
        // The staged print holds this party's 4 lines. Where printsOneParty's key is
        // CK2401200010001_1, this party has no documents and its key is just "_1"; its 4 local
        // lines carry that key.
        QCOMPARE(localValue(QStringLiteral("select count(*) from tb_mxb")).toInt(), 4);
        QCOMPARE(localValue(QStringLiteral("select khbh from tb_khb")).toString(),
                 QStringLiteral("K00100003"));
        QCOMPARE(localValue(QStringLiteral("select zdjh from tb_khb")).toString(),
                 QStringLiteral("_1"));
        QCOMPARE(localValue(QStringLiteral("select count(*) from x_cwmxb where zdjh<>''")).toInt(),
                 4);
        QCOMPARE(m_previewed.size(), 1);
        // The preview carries the period the statement was built for.
        QVERIFY(m_previewed.first().contains(QStringLiteral("账期：2024-01-15 到 2024-04-30")));

        // Deleting asks first; No keeps everything.
        script().answers = {Prompt::No, Prompt::Yes};
        QTest::mouseClick(w->BitBtn29, Qt::LeftButton);
        // After No, all three summary rows remain.
        QCOMPARE(localValue(QStringLiteral("select count(*) from x_cwhzb")).toInt(), 3);
        QTest::mouseClick(w->BitBtn29, Qt::LeftButton);
        QCOMPARE(script().lastText(), QStringLiteral("数据删除成功！"));
        QCOMPARE(localValue(QStringLiteral("select count(*) from x_cwhzb")).toInt(), 0);
        // Yes removes every summary and every line, and both grids become empty.
        QCOMPARE(localValue(QStringLiteral("select count(*) from x_cwmxb")).toInt(), 0);
        QCOMPARE(w->DBGridEh4->model()->rowCount(), 0);
        QCOMPARE(w->DBGridEh5->model()->rowCount(), 0);
    }

    // The print stages every line in entry order under one key; a reopened statement prints
    // its own period and contact, whatever the boxes hold.
    void printsOneParty()
    {
        loadExample(*m_server, Side::Customer);
        // The company name and phone set on the server reach the header row's gsmc and gsdh.
        m_program->serverExec(QStringLiteral("update dd_yfgsmcb set gsmc='某印刷厂',gsdh='020-1'"));
        buildExample(Side::Customer);
        // Closing and reopening makes the print work from the kept statement while the boxes are
        // back at their defaults.
        closeWindows();
        StatementWindow *w = open(Side::Customer);
        QTest::mouseClick(w->BitBtn17, Qt::LeftButton);
        QVERIFY(script().shown.isEmpty());
        QCOMPARE(PrintDocKind, 55);

        const QStringList lines =
            rows(local(), QStringLiteral("select * from tb_mxb order by ixh"),
                 {QStringLiteral("ixh"), QStringLiteral("strdrq"), QStringLiteral("ddbh"),
                  QStringLiteral("ddsl"), QStringLiteral("dj"), QStringLiteral("ddje"),
                  QStringLiteral("yfkje"), QStringLiteral("qkje"), QStringLiteral("ye"),
                  QStringLiteral("zdjh")});
        QCOMPARE(lines.size(), 13);
        const QString key = QStringLiteral("CK2401200010001_1");
        // Brought forward: 1400 sold, 500 paid, 900 owed, and no ye value.
        QCOMPARE(lines.at(0), QStringLiteral("1|上期余额(欠款)||||1400|500|900|∅|") + key);
        QCOMPARE(lines.at(6),
                 QStringLiteral("7|2024-03-20|CK2403200010001|3|40.5|121.5|∅|∅|∅|") + key);
        // A return line is staged negated: 2 at 25 becomes −2 and −50.
        QCOMPARE(lines.at(7),
                 QStringLiteral("8|2024-03-25(退货)|TH2403250010001|-2|25|-50|∅|∅|∅|") + key);
        // Total row: 941.5 sold, 650 paid and 1191.5 owed, with ye at 0.
        QCOMPARE(lines.at(12), QStringLiteral("13|总计||||941.5|650|1191.5|0|") + key);
        // Every staged line's drq is today at midnight, not its document's date.
        QCOMPARE(selectValue(local(), QStringLiteral("select count(*) from tb_mxb where drq= :d"),
                             {{QStringLiteral("d"), QDateTime(QDate::currentDate(), QTime(0, 0))}})
                     .toInt(),
                 13);
        // One header row: party, contact and phone from the party table, the kept statement's
        // period in bzsm, the operator set in init in czy, and ddsl and zzl at 0.
        QCOMPARE(
            rows(local(), QStringLiteral("select * from tb_khb"),
                 {QStringLiteral("ddbh"), QStringLiteral("khbh"), QStringLiteral("khmc"),
                  QStringLiteral("lxr"), QStringLiteral("lxdh"), QStringLiteral("bzsm"),
                  QStringLiteral("czy"), QStringLiteral("zdjh"), QStringLiteral("gsmc"),
                  QStringLiteral("gsdh"), QStringLiteral("ddsl"), QStringLiteral("zzl")}),
            QStringList{QStringLiteral("|K00100001|甲印务|张三|13800000000|账期：2024-01-15 到 "
                                       "2024-04-30|会计甲|CK2401200010001_1|某印刷厂|020-1|0|0")});
        // All 13 local lines carry the same key.
        QCOMPARE(localValue(QStringLiteral("select count(*) from x_cwmxb where zdjh= '") + key +
                            QStringLiteral("'"))
                     .toInt(),
                 13);
        QCOMPARE(m_previewed.size(), 1);
        QVERIFY(m_previewed.first().contains(QStringLiteral("客户对账单")));
        QVERIFY(m_previewed.first().contains(QStringLiteral("1191.50")));

        // Printing again gives the same staging.
        QTest::mouseClick(w->BitBtn17, Qt::LeftButton);
        // The second print must match the first row for row, so staging replaces rows rather than
        // adding to them.
        QCOMPARE(rows(local(), QStringLiteral("select * from tb_mxb order by ixh"),
                      {QStringLiteral("ixh"), QStringLiteral("strdrq"), QStringLiteral("ddbh"),
                       QStringLiteral("ddsl"), QStringLiteral("dj"), QStringLiteral("ddje"),
                       QStringLiteral("yfkje"), QStringLiteral("qkje"), QStringLiteral("ye"),
                       QStringLiteral("zdjh")}),
                 lines);
    }

    // Editing a line works the party's balances out again on the workstation only.
    void editsOneLine()
    {
        loadExample(*m_server, Side::Customer);
        StatementWindow *w = buildExample(Side::Customer);
        w->pgc->setCurrentWidget(w->TabSheet3);
        w->rbb1->click();
        // The line with this remark is the 200 receipt of 2024-03-20.
        QVERIFY(dbhouse->qplmx->locate(QStringLiteral("bzsm"), QStringLiteral("转账收款")));
        // The edit dialog's Edit2 must open on 200, which shows the right line was chosen;
        // otherwise 7 is returned with nothing changed. When it does, the handler sets 150.5 and a
        // new remark and returns 6.
        script().runModal = [](QDialog *dialog) {
            auto *edit = qobject_cast<TFormxgcwdz *>(dialog);
            if (!edit)
                return 0;
            if (edit->Edit2->text() != QStringLiteral("200"))
                return 7;
            edit->Edit2->setText(QStringLiteral("150.5"));
            edit->Edit4->setText(QStringLiteral("改过"));
            return 6;
        };
        w->N1->trigger();
        QVERIFY(script().shown.isEmpty());
        // Traced: the second subtotal's paid figure falls from 200 to 150.5, the total's paid from
        // 650 to 600.5, and the amount owed rises by 49.5, from 1191.5 to 1241. The 900 brought
        // forward and the 941.5 sold stay unchanged.
        QCOMPARE(rows(local(),
                      QStringLiteral("select je,yfkje from x_cwmxb where strdrq='小计' order by "
                                     "iid"),
                      {QStringLiteral("je"), QStringLiteral("yfkje")}),
                 (QStringList{QStringLiteral("370|100"), QStringLiteral("571.5|150.5")}));
        QCOMPARE(rows(local(), QStringLiteral("select * from x_cwmxb where strdrq='总计'"),
                      {QStringLiteral("je"), QStringLiteral("yfkje"), QStringLiteral("qkje"),
                       QStringLiteral("ye")}),
                 QStringList{QStringLiteral("941.5|600.5|1241|∅")});
        QCOMPARE(rows(local(), QStringLiteral("select * from x_cwhzb"),
                      {QStringLiteral("sqje"), QStringLiteral("bqxsje"), QStringLiteral("bqfkje"),
                       QStringLiteral("bqjyje")}),
                 QStringList{QStringLiteral("900|941.5|600.5|1241")});
        // The edited remark reaches the current line in qplmx.
        QCOMPARE(dbhouse->qplmx->field(QStringLiteral("bzsm")).asString(), QStringLiteral("改过"));
        // The server ledger still holds 200, because only the workstation's copy is recomputed.
        QCOMPARE(selectValue(*m_server, QStringLiteral("select hkje from dd_hkb where "
                                                       "zddh='CW24032000100001'"))
                     .toDouble(),
                 200.0);
    }

    void lookup()
    {
        loadExample(*m_server, Side::Supplier);
        StatementWindow *w = open(Side::Supplier);
        // A partial name that matches one party fills in the code and the full name without a
        // picker.
        w->Edit1->setText(QStringLiteral("甲"));
        QTest::mouseClick(w->BitBtn9, Qt::LeftButton);
        QCOMPARE(w->Edit4->text(), K1);
        QCOMPARE(w->Edit1->text(), QStringLiteral("甲印务"));
        // With no match the code box keeps its typed text and no prompt is shown.
        w->Edit1->setText(QStringLiteral("无此名"));
        w->Edit4->setText(QStringLiteral("X"));
        QTest::mouseClick(w->BitBtn9, Qt::LeftButton);
        QCOMPARE(w->Edit4->text(), QStringLiteral("X"));
        QVERIFY(script().shown.isEmpty());
    }

    void lookupAmongSeveral_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QString>("picker");
        // Each side opens its own picker, identified by its object name.
        QTest::newRow("receivables") << Side::Customer << QStringLiteral("Formdckhqmv");
        QTest::newRow("payables") << Side::Supplier << QStringLiteral("Formdcgysqmv");
    }

    // Several parties match: the side's picker takes the operator's choice; cancelled, the
    // boxes stay as typed.
    void lookupAmongSeveral()
    {
        QFETCH(Side, side);
        QFETCH(QString, picker);
        loadExample(*m_server, side);
        StatementWindow *w = open(side);
        QStringList shown;
        int answer = Prompt::Yes;
        // Stands in for the picker: it records the dialog's name, moves qkhcx to K00100002 as the
        // operator's pick, and returns the current answer.
        script().runModal = [&](QDialog *dialog) {
            shown << dialog->objectName();
            dbhouse->qkhcx->locate(StatementSide::of(side).account.partnerKey,
                                   QStringLiteral("K00100002"));
            return answer;
        };
        // This text matches both example parties, so the picker opens.
        w->Edit1->setText(QStringLiteral("印务"));
        QTest::mouseClick(w->BitBtn9, Qt::LeftButton);
        QCOMPARE(shown, QStringList{picker});
        QCOMPARE(w->Edit1->text(), QStringLiteral("乙印务"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("K00100002"));

        // Prompt::No cancels: the boxes keep their typed text and qkhcx is closed.
        answer = Prompt::No;
        w->Edit1->setText(QStringLiteral("印"));
        w->Edit4->setText(QStringLiteral("X"));
        QTest::mouseClick(w->BitBtn9, Qt::LeftButton);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(w->Edit1->text(), QStringLiteral("印"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("X"));
        QVERIFY(!dbhouse->qkhcx->isActive());
    }

    // Same rows as the build test, one per side.
    void designer_data() { buildsAndReopensOneParty_data(); }

    // The designer opens on the side's template; a missing one is made anew after one hint.
    void designer()
    {
        QFETCH(Side, side);
        // The side's template path; the QVERIFY on its removal depends on init's copy having
        // succeeded.
        const QString path = m_program->database().home() + StatementSide::of(side).templateFile;
        QVERIFY(QFile::remove(path));
        int designers = 0;
        // Counts designer dialogs and rejects every modal dialog.
        script().runModal = [&designers](QDialog *dialog) {
            designers += qobject_cast<ReportDesigner *>(dialog) ? 1 : 0;
            return int(QDialog::Rejected);
        };
        StatementWindow *w = open(side);
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        // One hint names the path about to be created, and then the designer opens exactly once.
        QCOMPARE(script().texts(),
                 QStringList{QStringLiteral("报表模板文件不存在，将新建：") + path});
        QCOMPARE(designers, 1);
    }
};

QTEST_MAIN(TestCwskgl)
#include "tst_cwskgl.moc"
