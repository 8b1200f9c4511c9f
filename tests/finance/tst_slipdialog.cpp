/*
 * Drives the receipt and payment slip dialogs through their boxes, keys, input checks and save
 * path, against a fixture database that init seeds with payment methods, two customers and two
 * suppliers. openSlip creates the side's dialog, shows it and presses ini, which draws the slip
 * number and loads the method list. fill then puts a valid entry in every box, and each test
 * changes one part before pressing BitBtn1 to save. Results are read back with server-side SQL,
 * and prompts are read from the fixture's script, whose runModal hook also answers the picker
 * dialogs. number rebuilds the expected slip number, so saved rows and the next drawn number can
 * be compared.
 */
#include "core/dbware.h"
#include "finance/ledgerbook.h"
#include "finance/slipdialog.h"
#include "finance/statementside.h"
#include "masterdata/dczyxx.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/valuetext.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"
#include "tests/support/secondworkstation.h"
#include "tests/support/serverrelay.h"
#include "tests/support/sql.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestSlipDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    Prompt::Script &script() { return m_program->script; }
    QVariant value(const QString &sql) { return m_program->serverValue(sql); }
    int ledgerRows() { return value(QStringLiteral("select count(*) from dd_hkb")).toInt(); }

    // Joins CW, the yy, MM and dd parts cut from today's yyyy-MM-dd text, the same text as
    // OperatorId in init, and the serial padded to five digits. Serial 12 therefore ends in
    // 00100012.
    static QString number(int serial)
    {
        const QString date = ValueText::date(QDate::currentDate());
        return QStringLiteral("CW") + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) +
               QStringLiteral("001") + QString::number(serial).rightJustified(5, QLatin1Char('0'));
    }

    // The caller owns the dialog, so it is destroyed at the end of each test. The tests rely on
    // the ini press after show to draw the number and fill the method list.
    std::unique_ptr<SlipDialog> openSlip(bool customers)
    {
        std::unique_ptr<SlipDialog> slip;
        if (customers)
            slip = std::make_unique<TFormxzsr>(nullptr);
        else
            slip = std::make_unique<TFormxzzc>(nullptr);
        slip->show();
        slip->ini->click();
        return slip;
    }

    // Every box gets a value that passes the checks. The amount has three decimals, to show
    // rounding. The date has an unpadded month and day. The method is typed even though it is not
    // in the list. P1 matches no partner, so no look-up overwrites the name or phone.
    static void fill(SlipDialog &slip)
    {
        slip.Edit1->setText(QStringLiteral("预收"));
        slip.Edit2->setText(QStringLiteral("-12.345"));
        slip.Edit3->setText(QStringLiteral("2024-5-9"));
        slip.ComboBox5->setEditText(QStringLiteral("微信"));
        slip.Edit6->setText(QStringLiteral("S-7"));
        slip.Edit4->setText(QStringLiteral("P1"));
        slip.Edit5->setText(QStringLiteral("甲印务"));
        slip.Edit7->setText(QStringLiteral("13800000000"));
    }

    // Shared data for tests run once per side; kind is the bz text that side's rows carry.
    static void sides()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("kind");
        QTest::newRow("receipt") << true << QStringLiteral("应收款");
        QTest::newRow("payment") << false << QStringLiteral("应付款");
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        OperatorId = QStringLiteral("001");
        OperatorCode = QStringLiteral("op7");
        // Only the two 付款方式 rows belong in the method list; the 商品单位 row shows that other kinds
        // are left out.
        m_program->serverExec(QStringLiteral(
            "insert into dd_fzb (bz, nr) values ('付款方式', '转账'), ('付款方式', '支票'), "
            "('商品单位', '个')"));
        // pyzjh holds the initials that the code box's look-up also searches.
        m_program->serverExec(QStringLiteral(
            "insert into dd_khmcb (khbh, khmc, lxdh, pyzjh) values ('K1', '甲印务', '111', 'JYW'), "
            "('K2', '乙纸业', '222', 'YZY')"));
        m_program->serverExec(QStringLiteral(
            "insert into dd_gysmcb (gysbh, gysmc, lxdh, pyzjh) values ('G1', '丙纸业', '333', "
            "'BZY'), ('G2', '丁油墨', '444', 'DYM')"));
    }

    void cleanup() { m_program.reset(); }

    void resetDrawsANumberAndTheMethods()
    {
        const auto slip = openSlip(true);
        // dd_hkb starts empty, so the first drawn number has serial 1.
        QCOMPARE(slip->edjh->text(), number(1));
        QCOMPARE(slip->Edit3->text(), ValueText::date(QDate::currentDate()));
        QStringList methods;
        for (int i = 0; i < slip->ComboBox5->count(); ++i)
            methods << slip->ComboBox5->itemText(i);
        // Sorted, because the order of the list is not what is checked.
        methods.sort();
        QCOMPARE(methods, (QStringList{QStringLiteral("支票"), QStringLiteral("转账")}));
        // "现金" is the default whether the list holds it or not.
        QCOMPARE(slip->ComboBox5->currentText(), QStringLiteral("现金"));
    }

    // Enter goes from box to box in the order shown, and never saves behind the clerk's back;
    // Tab goes from the summary to the amount, passes each other box's button on the way,
    // reaches "保存" after the last box and the phrase look-up after "返回".
    void keysMoveThroughTheBoxes_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter");
        // Each consecutive pair in way becomes one row, from the first box to the next. The side
        // alternates with the pair index, so both dialogs are covered. The eight Enter boxes give
        // seven rows and the fourteen Tab entries give thirteen.
        const auto chain = [](int key, std::initializer_list<const char *> way) {
            const auto *from = way.begin();
            int i = 0;
            for (const auto *to = from + 1; to != way.end(); from = to++, ++i)
                QTest::addRow("%s %s", key == Qt::Key_Tab ? "tab" : "enter", *from)
                    << (i % 2 == 0) << *from << key << *to;
        };
        // The code "P1" matches no partner: its look-up stops in the name box.
        chain(Qt::Key_Return,
              {"Edit1", "Edit2", "Edit3", "ComboBox5", "Edit6", "Edit4", "Edit5", "Edit7"});
        // The trailing Edit1 closes the cycle: Tab from BitBtn4 wraps back to the summary box.
        chain(Qt::Key_Tab, {"Edit1", "Edit2", "Edit3", "BitBtn3", "ComboBox5", "Edit6", "Edit4",
                            "BitBtn5", "Edit5", "Edit7", "BitBtn1", "BitBtn2", "BitBtn4", "Edit1"});
    }

    void keysMoveThroughTheBoxes()
    {
        QFETCH(bool, customers);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);
        const auto slip = openSlip(customers);
        // Focus moves on a key only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(slip.get()));
        fill(*slip);
        NAMED_WIDGET(from, QWidget, slip.get(), box);
        from->setFocus(Qt::TabFocusReason);
        // The key goes to the widget that actually has focus, which can be a combo box's inner
        // editor rather than the box looked up by name.
        QTest::keyClick(slip->focusWidget(), Qt::Key(key));
        QWidget *now = slip->focusWidget();
        // A child of a combo box is reported by the combo's name, so a move into the method box
        // compares as ComboBox5.
        if (auto *list = qobject_cast<QComboBox *>(now->parentWidget()))
            now = list;
        QCOMPARE(now->objectName(), focusAfter);
        // No prompt and no row show that neither key saved.
        QCOMPARE(script().texts(), QStringList());
        QCOMPARE(ledgerRows(), 0);
    }

    void badInputWritesNothing_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("summary") << true << "Edit1"
                                 << ""
                                 << "摘要不能为空！";
        // A lone space counts as empty.
        QTest::newRow("date") << false << "Edit3"
                              << " "
                              << "登记日期不能为空！";
        QTest::newRow("customer") << true << "Edit4"
                                  << ""
                                  << "客户编号不能为空！";
        QTest::newRow("supplier") << false << "Edit4"
                                  << ""
                                  << "供应商编号不能为空！";
        QTest::newRow("income") << true << "Edit2"
                                << ""
                                << "收入金额不能为空！";
        QTest::newRow("expense") << false << "Edit2"
                                 << ""
                                 << "支出金额不能为空！";
        // A comma as decimal separator is not read as a number.
        QTest::newRow("amount no number") << true << "Edit2"
                                          << "12,5"
                                          << "收入金额必须是数字！";
        QTest::newRow("amount nan") << true << "Edit2"
                                    << "nan"
                                    << "收入金额必须是数字！";
        // The limit is strict, so -1e12 already fails. 1e400, beyond the double range, gets the
        // range message rather than the not-a-number one.
        const QString tooLarge = QStringLiteral("超出范围：绝对值须小于1000000000000！");
        for (const char *amount : {"1e308", "-1e12", "1e400"})
            QTest::newRow(amount) << false << "Edit2" << amount << "支出金额" + tooLarge;
        // Years outside 1900 to 2999 fail on range; a day that does not exist in its month gets
        // the invalid-date message.
        for (const char *date : {"0001-01-01", "1899-12-31", "3000-01-01"})
            QTest::newRow(date) << true << "Edit3" << date
                                << "登记日期超出范围：年份须在1900至2999之间！";
        QTest::newRow("no date") << false << "Edit3"
                                 << "2024-02-30"
                                 << "日期不是有效的日期，请按“2024-05-10”的格式输入！";
    }
    void badInputWritesNothing()
    {
        QFETCH(bool, customers);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const auto slip = openSlip(customers);
        fill(*slip);
        // fill leaves every other box valid, so only this box's check can fire.
        NAMED_WIDGET(typed, QLineEdit, slip.get(), box);
        typed->setText(text);
        slip->BitBtn1->click();
        QCOMPARE(script().texts(), QStringList{message});
        QCOMPARE(ledgerRows(), 0);
        // A refused save keeps the dialog's boxes as they were.
        QCOMPARE(slip->Edit5->text(), QStringLiteral("甲印务"));
    }

    void saveWritesOneRowAndStartsTheNext_data() { sides(); }
    void saveWritesOneRowAndStartsTheNext()
    {
        QFETCH(bool, customers);
        QFETCH(QString, kind);
        const auto slip = openSlip(customers);
        fill(*slip);
        slip->BitBtn1->click();
        QCOMPARE(script().texts(), QStringList{QStringLiteral("数据保存成功！")});
        // || gives NULL if any operand is NULL, so matching the joined text also proves qkdh is
        // stored as an empty string. czy takes OperatorCode, and bz the side's kind.
        QCOMPARE(value(QStringLiteral("select zddh || '|' || sgdh || '|' || qkdh || '|' || zy || "
                                      "'|' || czy || '|' || lxdh || '|' || khmc || '|' || bz || "
                                      "'|' || khbh || '|' || skfs from dd_hkb"))
                     .toString(),
                 QStringList({number(1), "S-7", "", "预收", "op7", "13800000000", "甲印务", kind,
                              "P1", "微信"})
                     .join(QLatin1Char('|')));
        // -12.345 is stored rounded to two decimals.
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb")).toDouble(), -12.35);
        // The unpadded date text is stored at midnight.
        QCOMPARE(value(QStringLiteral("select djrq from dd_hkb")).toDateTime(),
                 QDateTime(QDate(2024, 5, 9), QTime(0, 0)));
        // Saving adds the summary to x_zyb.
        QCOMPARE(value(QStringLiteral("select zymc from x_zyb")).toString(),
                 QStringLiteral("预收"));

        // Ready for the next one: a new number, empty boxes; the same phrase is kept once.
        QCOMPARE(slip->edjh->text(), number(2));
        QVERIFY(slip->Edit1->text().isEmpty() && slip->Edit4->text().isEmpty());
        fill(*slip);
        slip->BitBtn1->click();
        QCOMPARE(ledgerRows(), 2);
        QCOMPARE(value(QStringLiteral("select count(*) from x_zyb")).toInt(), 1);
    }

    void numberTakenMeanwhileIsShown()
    {
        const auto slip = openSlip(true);
        // Another row takes number(1) after the slip drew it but before it saves. Its 应付款 kind
        // tells it apart from the slip's receipt.
        m_program->serverExec(
            QStringLiteral("insert into dd_hkb (zddh, bz) values ('%1', '应付款')").arg(number(1)));
        fill(*slip);
        slip->BitBtn1->click();
        // The save moves on to the next serial and reports both numbers instead of refusing.
        QCOMPARE(script().texts(),
                 QStringList{QStringLiteral("数据保存成功！编号%1已被占用，本条记录的编号为：%2")
                                 .arg(number(1), number(2))});
        QCOMPARE(value(QStringLiteral("select bz from dd_hkb where zddh='%1'").arg(number(2)))
                     .toString(),
                 QStringLiteral("应收款"));
    }

    // The connection breaks while the server commits a payment slip of 30 for G1: the slip
    // connects again, asks, and says what is stored; when it cannot tell, a second press stores
    // nothing more, and what the slip shows by then (another amount or partner) replaces the
    // stored row; a row deleted elsewhere meanwhile is not brought back. When the break comes
    // before the commit, nothing is stored, and the next press stores one. When the second
    // press's commit is lost too, the slip says that the first press's row is stored, and a
    // third press replaces it.
    void connectionCutAtTheCommit_data()
    {
        // Each row says whether the cut commit reached the server, whether the hook below throws,
        // what changes before the next press, and whether that press's commit is lost too. told
        // lists every prompt in order, and its length decides how many presses follow.
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("askFails");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("lostAgain"); // the second press's commit
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QString>("stored"); // partner and amount; empty: no row
        QTest::addColumn<double>("g1Paid");
        QTest::addColumn<double>("g2Paid");
        const QString asked =
            QStringLiteral("数据保存成功！（保存时与服务器的连接中断，已重新连接确认）");
        const QString unknown =
            QStringLiteral("保存时与服务器的连接中断，无法确认本条记录是否已保存：请在连接恢复"
                           "后再按保存，不会重复保存。");
        const QString saved = QStringLiteral("数据保存成功！");
        QTest::newRow("the commit went through")
            << true << false << QString() << false << QStringList{asked} << "G1 30" << 30.0 << 0.0;
        QTest::newRow("the commit went through, and the ask cannot tell")
            << true << true << QString() << false << QStringList{unknown, saved} << "G1 30" << 30.0
            << 0.0;
        QTest::newRow("the ask cannot tell, and the amount is changed")
            << true << true << "amount" << false << QStringList{unknown, saved} << "G1 40" << 40.0
            << 0.0;
        QTest::newRow("the ask cannot tell, and the partner is changed")
            << true << true << "partner" << false << QStringList{unknown, saved} << "G2 30" << 0.0
            << 30.0;
        QTest::newRow("the ask cannot tell, and the slip is deleted elsewhere")
            << true << true << "deleted" << false
            << QStringList{unknown, QStringLiteral("单据已被其他用户修改或删除，请重新打开！")}
            << QString() << 0.0 << 0.0;
        QTest::newRow("the ask cannot tell, the amount is changed, and that commit is lost")
            << true << true << "amount" << true
            << QStringList{unknown,
                           QStringLiteral("保存时与服务器的连接中断，本次的修改没有保存；本条记录"
                                          "之前按保存时的内容已保存为%1，请再按保存，将以现在的"
                                          "内容替换，不会重复保存。")
                               .arg(number(1)),
                           saved}
            << "G1 40" << 40.0 << 0.0;
        QTest::newRow("the commit was lost")
            << false << false << QString() << false
            << QStringList{QStringLiteral(
                               "保存时与服务器的连接中断，本条记录没有保存，请再按保存。"),
                           saved}
            << "G1 30" << 30.0 << 0.0;
    }
    void connectionCutAtTheCommit()
    {
        QFETCH(bool, committed);
        QFETCH(bool, askFails);
        QFETCH(QString, meanwhile);
        QFETCH(bool, lostAgain);
        QFETCH(QStringList, told);
        QFETCH(QString, stored);
        QFETCH(double, g1Paid);
        QFETCH(double, g2Paid);
        if (!m_program->database().isPostgres())
            QSKIP("the cut is made between the program and a database server");
        const ConnectionParams params = dbhouse->adoconn->params();
        // cutter is built with committed, so whether the cut commit reaches the server follows the
        // row. dropping is built with false and is used only for the lost second commit. Each
        // relay is routed and armed before the press it cuts.
        ServerRelay cutter(params.host, params.port, committed);
        ServerRelay dropping(params.host, params.port, false);
        QVERIFY(cutter.route(*dbhouse->adoconn));
        // The hook runs at the statement reading from dd_savetoken. With askFails it throws a
        // connection-lost DbError there, the case the rows call the ask that cannot tell.
        const AtStatement ask(*dbhouse->adoconn, QStringLiteral("from dd_savetoken"), 1, [&] {
            if (askFails)
                throw DbError(QStringLiteral("server closed the connection unexpectedly"), true);
        });
        const auto slip = openSlip(false);
        fill(*slip);
        // Amount 30 and code G1, so the stored row and G1's paid total can be checked later.
        slip->Edit2->setText(QStringLiteral("30"));
        slip->Edit4->setText(QStringLiteral("G1"));
        cutter.arm();
        slip->BitBtn1->click();
        QVERIFY(cutter.cut());
        // Right after the cut, a row exists only if the commit went through, even when the slip
        // cannot tell.
        QCOMPARE(ledgerRows(), committed ? 1 : 0);
        // More than one prompt means the first press left the slip filled for another press; a
        // save that settles clears the boxes.
        const bool again = told.size() > 1;
        QCOMPARE(slip->Edit4->text(), again ? QStringLiteral("G1") : QString());
        if (meanwhile == QLatin1String("amount"))
            slip->Edit2->setText(QStringLiteral("40"));
        else if (meanwhile == QLatin1String("partner"))
            slip->Edit4->setText(QStringLiteral("G2"));
        else if (meanwhile == QLatin1String("deleted"))
            QVERIFY(DeleteLedgerRow(StatementSide::of(Side::Supplier),
                                    shownRow(*dbhouse->adoconn, QStringLiteral("dd_hkb"),
                                             QStringLiteral("iid"),
                                             value(QStringLiteral("select iid from dd_hkb")))));
        // The second press's commit is lost: the stored row keeps the first press's G1 30 and the
        // slip keeps number(1), so a third press can replace it.
        if (lostAgain) {
            QVERIFY(dropping.route(*dbhouse->adoconn));
            dropping.arm();
            slip->BitBtn1->click();
            QVERIFY(dropping.cut());
            QCOMPARE(
                value(QStringLiteral("select khbh || ' ' || cast(hkje as integer) from dd_hkb"))
                    .toString(),
                QStringLiteral("G1 30"));
            QCOMPARE(slip->edjh->text(), number(1));
        }
        // The last press; with lostAgain it is the third.
        if (again)
            slip->BitBtn1->click();
        QCOMPARE(script().texts(), told);
        QCOMPARE(ledgerRows(), stored.isEmpty() ? 0 : 1);
        if (!stored.isEmpty()) {
            // However many presses, the single row keeps number(1), and only after that does the
            // slip draw number(2). cast drops the decimals, so an amount of 30.0 reads as 30.
            QCOMPARE(value(QStringLiteral("select khbh || ' ' || cast(hkje as integer) || ' ' || "
                                          "zddh from dd_hkb"))
                         .toString(),
                     stored + QLatin1Char(' ') + number(1));
            QCOMPARE(slip->edjh->text(), number(2));
        } else {
            // With the row deleted elsewhere the save is refused, and the boxes are kept.
            QCOMPARE(slip->Edit4->text(), QStringLiteral("G1"));
        }
        // zfkje follows the single stored row. A changed amount leaves G1 at 40, not 70, and a
        // changed partner moves the 30 from G1 to G2.
        const auto paid = [this](const char *code) {
            return value(QStringLiteral("select zfkje from dd_gysmcb where gysbh='%1'")
                             .arg(QLatin1String(code)))
                .toDouble();
        };
        QCOMPARE(paid("G1"), g1Paid);
        QCOMPARE(paid("G2"), g2Paid);
    }

    void lookupsFillTheBoxesFromASingleMatch_data() { sides(); }
    void lookupsFillTheBoxesFromASingleMatch()
    {
        QFETCH(bool, customers);
        // 预收 begins only 预收货款, so the summary look-up finds a single match and fills it.
        m_program->serverExec(
            QStringLiteral("insert into x_zyb (zymc) values ('预收货款'), ('退款')"));
        const auto slip = openSlip(customers);
        slip->Edit1->setText(QStringLiteral("预收"));
        slip->BitBtn4->click();
        QCOMPARE(slip->Edit1->text(), QStringLiteral("预收货款"));
        // With no match the text stays as typed.
        slip->Edit1->setText(QStringLiteral("无此摘要"));
        slip->BitBtn4->click();
        QCOMPARE(slip->Edit1->text(), QStringLiteral("无此摘要"));

        // By pinyin initials of the name, with Enter in the code box as with its ">>>".
        QVERIFY(QTest::qWaitForWindowActive(slip.get()));
        slip->Edit4->setFocus(Qt::TabFocusReason);
        // Lowercase initials find the uppercase pyzjh values YZY and DYM, one partner each, so
        // this look-up ignores case.
        QTest::keyClicks(slip->Edit4, customers ? QStringLiteral("yz") : QStringLiteral("dy"));
        QTest::keyClick(slip->Edit4, Qt::Key_Return);
        // After a match, Enter skips the filled name and lands on the phone box. The unmatched P1
        // in keysMoveThroughTheBoxes stops at Edit5 instead.
        QCOMPARE(slip->focusWidget(), slip->Edit7);
        QCOMPARE(slip->Edit4->text(), customers ? QStringLiteral("K2") : QStringLiteral("G2"));
        QCOMPARE(slip->Edit5->text(),
                 customers ? QStringLiteral("乙纸业") : QStringLiteral("丁油墨"));
        QCOMPARE(slip->Edit7->text(), customers ? QStringLiteral("222") : QStringLiteral("444"));
        // No prompt appeared for any of the look-ups.
        QVERIFY(script().shown.isEmpty());
    }

    void severalPhrasesOpenThePicker()
    {
        m_program->serverExec(
            QStringLiteral("insert into x_zyb (zymc) values ('预收货款'), ('预收定金')"));
        const auto slip = openSlip(true);
        QStringList pickers;
        int answer = Prompt::Yes;
        // The hook records the dialog's name, moves qcwzy onto the chosen phrase and returns
        // answer. answer is captured by reference, so setting it to No later changes the second
        // opening.
        script().runModal = [&](QDialog *dialog) {
            pickers << dialog->objectName();
            dbhouse->qcwzy->locate(QStringLiteral("zymc"), QStringLiteral("预收定金"));
            return answer;
        };
        slip->Edit1->setText(QStringLiteral("预收"));
        slip->BitBtn4->click();
        // With Yes the box takes the phrase at qcwzy's current row.
        QCOMPARE(slip->Edit1->text(), QStringLiteral("预收定金"));
        QCOMPARE(pickers, QStringList{QStringLiteral("Formdczyxx")});

        // Cancelled, the box stays as it was.
        answer = Prompt::No;
        slip->Edit1->setText(QStringLiteral("预收"));
        slip->BitBtn4->click();
        QCOMPARE(slip->Edit1->text(), QStringLiteral("预收"));
    }

    void severalPartnersOpenThePicker_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("receipt") << true << "Formdckhqmv"
                                 << "K"
                                 << "K2|乙纸业|222";
        QTest::newRow("payment") << false << "Formdcgysqmv"
                                 << "纸业"
                                 << "G1|丙纸业|333";
    }

    // Several partners match: the side's picker takes the operator's choice into the three
    // boxes; cancelled, the boxes stay as typed.
    void severalPartnersOpenThePicker()
    {
        QFETCH(bool, customers);
        QFETCH(QString, picker);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        // "K" matches both customers by code; "纸业" both suppliers by name.
        m_program->serverExec(
            QStringLiteral("update dd_gysmcb set gysmc='丁纸业' where gysbh='G2'"));
        const auto slip = openSlip(customers);
        QStringList pickers;
        int answer = Prompt::Yes;
        script().runModal = [&](QDialog *dialog) {
            pickers << dialog->objectName();
            const QStringList row = chosen.split(QLatin1Char('|'));
            // The partner list is located by the side's code column: khbh for customers, gysbh for
            // suppliers.
            dbhouse->qkhcx->locate(customers ? QStringLiteral("khbh") : QStringLiteral("gysbh"),
                                   row.first());
            return answer;
        };
        const auto boxes = [&slip] {
            return QStringList{slip->Edit4->text(), slip->Edit5->text(), slip->Edit7->text()}.join(
                QLatin1Char('|'));
        };
        slip->Edit4->setText(typed);
        slip->BitBtn5->click();
        QCOMPARE(pickers, QStringList{picker});
        // Yes fills code, name and phone from the located row.
        QCOMPARE(boxes(), chosen);

        answer = Prompt::No;
        slip->Edit4->setText(typed);
        slip->Edit5->clear();
        slip->Edit7->clear();
        slip->BitBtn5->click();
        // The picker opens again for the second look-up, which is then cancelled.
        QCOMPARE(pickers.size(), 2);
        QCOMPARE(boxes(), typed + QStringLiteral("||"));
        // After the cancelled look-up the partner list is closed.
        QVERIFY(!dbhouse->qkhcx->isActive());
    }
};

QTEST_MAIN(TestSlipDialog)
#include "tst_slipdialog.moc"
