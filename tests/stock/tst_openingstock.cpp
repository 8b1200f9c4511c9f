/*
 * Tests opening-stock entry and editing. The entry dialog inserts or updates a stock row for a
 * typed or picked goods code. The edit dialog, opened by the stock list on its current row,
 * changes only the quantity. Each test runs on a fresh fixture database, and messages and modal
 * dialogs go through the fixture's scripted prompts, so the tests read the texts shown and steer
 * the goods picker through runModal. Stored values are read back from dd_kcb, with NULL shown as
 * null, so the tests check both what is stored and what stays NULL.
 */
#include "stock_support.h"

#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "stock/kccxr.h"
#include "stock/qckcgl.h"
#include "stock/srqcsj.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestOpeningStock : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    Prompt::Script &script() { return m_program->script; }

    // Reads one column of one stock row; a NULL value, or no row at all, gives null, and any other
    // value goes through ValueText.
    QString stock(const char *column, const QString &code = QStringLiteral("M1"))
    {
        const QVariant v = m_program->serverValue(
            QStringLiteral("select %1 from dd_kcb where spbh= :c").arg(QLatin1String(column)),
            {{QStringLiteral("c"), code}});
        return v.isNull() ? QStringLiteral("null") : ValueText::of(v);
    }

    int rows()
    {
        return m_program->serverValue(QStringLiteral("select count(*) from dd_kcb")).toInt();
    }

    // Model and unit are fixed at A4 and 张; code, name and quantity come from the caller, empty
    // strings included.
    static void fill(TFormsrqcsj &d, const QString &code, const QString &name, const QString &qty)
    {
        d.Edit1->setText(code);
        d.Edit2->setText(name);
        d.Edit3->setText(QStringLiteral("A4"));
        d.Edit4->setText(QStringLiteral("张"));
        d.Edit10->setText(qty);
    }

private slots:
    void init() { m_program = std::make_unique<ProgramFixture>(true); }
    void cleanup()
    {
        // Only editFromTheList creates the list window here, but cleanup deletes the global after
        // every test.
        delete Formkccxr;
        m_program.reset();
    }

    // A material without stock row gets one; the same material again is an update; a negative
    // quantity is taken; the boxes are emptied for the next goods.
    void entryInsertsThenUpdates()
    {
        TFormsrqcsj d;
        d.show();
        // Made active so that focusWidget can report where the dialog puts focus after a save.
        QApplication::setActiveWindow(&d);
        fill(d, QStringLiteral("M1"), QStringLiteral("铜版纸"), QStringLiteral("12.5"));
        d.BitBtn1->click();
        QCOMPARE(script().lastText(), QStringLiteral("新增成功！"));
        QCOMPARE(rows(), 1);
        QCOMPARE(stock("kcsl"), QStringLiteral("12.5"));
        // Price and value are each stored as 0, which concatenates to 00.
        QCOMPARE(stock("dj") + stock("kcje"), QStringLiteral("00"));
        QCOMPARE(stock("sppyzjh"), QStringLiteral("tbz"));
        QCOMPARE(stock("xhgg") + stock("dw"), QStringLiteral("A4张"));
        // ckmc, ph, pzwh and cd are stored as empty text, so they join to an empty string, while
        // scrq and yxrq stay NULL.
        QCOMPARE(stock("ckmc") + stock("ph") + stock("pzwh") + stock("cd"), QString());
        QCOMPARE(stock("scrq") + stock("yxrq"), QStringLiteral("nullnull"));
        for (QLineEdit *e : {d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Edit10})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), d.Edit1);

        // Lower-case m1 finds the M1 row because the code match ignores case, so this save is an
        // update and the row count stays 1.
        fill(d, QStringLiteral("m1"), QStringLiteral("铜版纸"), QStringLiteral("-5"));
        d.BitBtn1->click();
        QCOMPARE(script().lastText(), QStringLiteral("修改成功！"));
        QCOMPARE(rows(), 1);
        // A negative quantity is stored as typed.
        QCOMPARE(stock("kcsl"), QStringLiteral("-5"));
    }

    // "选择商品资料" (or Enter in the code box) offers the materials the code box matches; the
    // chosen one fills the goods boxes and the quantity is next, a cancelled picker leaves them
    // as they were.
    void entryChoosesGoods()
    {
        addGoods(*m_program,
                 {.spbh = QStringLiteral("M1"), .spmc = QStringLiteral("铜版纸"), .xhgg = "A4"});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("M2"), .spmc = QStringLiteral("胶版纸"), .xhgg = "B5"});
        addGoods(*m_program, {.spbh = QStringLiteral("P1"),
                              .spmc = QStringLiteral("纸盒"),
                              .wlorcp = QStringLiteral("产品")});
        TFormsrqcsj d;
        // iniClick resets the dialog before the first look-up and again before the second.
        d.iniClick();
        QStringList offered;
        int answer = Prompt::Yes;
        // Collects the codes the goods query offers, makes M2 current, and returns answer.
        script().runModal = [&](QDialog *) {
            Dataset *q = dbhouse->qspcx;
            for (q->first(); !q->eof(); q->next())
                offered << q->field(QStringLiteral("spbh")).asString();
            q->locate(QStringLiteral("spbh"), QStringLiteral("M2"));
            return answer;
        };
        const auto boxes = [&d] {
            return QStringList{d.Edit1->text(), d.Edit2->text(), d.Edit3->text(), d.Edit4->text()}
                .join(QLatin1Char('|'));
        };
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), d.Edit1);
        // Enter in the code box runs the look-up; with the box empty it offers every material, M1
        // and M2, but not the product P1.
        QTest::keyClick(d.Edit1, Qt::Key_Return);
        QCOMPARE(offered, (QStringList{"M1", "M2"}));
        // The chosen M2 fills code, name, model and unit, and focus moves on to the quantity box
        // Edit10.
        QCOMPARE(boxes(), QStringLiteral("M2|胶版纸|B5|张"));
        QCOMPARE(QApplication::focusWidget(), d.Edit10);
        QVERIFY(!dbhouse->qspcx->isActive());

        answer = Prompt::No;
        // With the picker refused, the boxes keep m and the others stay empty.
        d.iniClick();
        d.Edit1->setText(QStringLiteral("m"));
        d.BitBtn4->click();
        QCOMPARE(boxes(), QStringLiteral("m|||"));
        offered.clear();
        // 纸盒 matches only the product P1, so no picker opens and no message is shown.
        d.Edit1->setText(QStringLiteral("纸盒"));
        d.BitBtn4->click();
        QVERIFY(offered.isEmpty());
        QVERIFY(script().shown.isEmpty());
    }

    // Tab passes over the boxes that are only shown, and the look-up button sits beside the
    // code it looks up.
    void tabRoute_data()
    {
        QTest::addColumn<bool>("entry");
        QTest::addColumn<QString>("route"); // from where the dialog opens, round to it again
        // The entry route runs from the code box to the look-up button, then the quantity and the
        // two buttons, skipping the boxes that only show goods data; the edit dialog passes only
        // through its quantity box and two buttons.
        QTest::newRow("entry") << true << "Edit1 BitBtn4 Edit10 BitBtn1 BitBtn2 Edit1";
        QTest::newRow("edit") << false << "Edit9 BitBtn1 BitBtn2 Edit9";
    }

    void tabRoute()
    {
        QFETCH(bool, entry);
        QFETCH(QString, route);
        std::unique_ptr<QDialog> d;
        if (entry)
            d = std::make_unique<TFormsrqcsj>();
        else
            d = std::make_unique<TFormqckcgl>();
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        const QStringList way = route.split(QLatin1Char(' '));
        QCOMPARE(QApplication::focusWidget()->objectName(), way.first());
        for (const QString &next : way.mid(1)) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
        // Moving focus shows no message.
        QVERIFY(script().shown.isEmpty());
    }

    void entryRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << ""
                                 << ""
                                 << ""
                                 << "商品编号不能为空！";
        // The name is checked before the quantity, so a missing pick is reported even with a
        // quantity typed.
        QTest::newRow("typed code, no pick") << "M1"
                                             << ""
                                             << "3"
                                             << "商品名称不能为空！";
        QTest::newRow("no quantity") << "M1"
                                     << "纸"
                                     << ""
                                     << "当前数量不能为空！";
        QTest::newRow("lone minus") << "M1"
                                    << "纸"
                                    << "-"
                                    << "当前库存数量必须是数字！";
        QTest::newRow("two points") << "M1"
                                    << "纸"
                                    << "1.2.3"
                                    << "当前库存数量必须是数字！";
    }

    void entryRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        TFormsrqcsj d;
        fill(d, code, name, quantity);
        d.BitBtn1->click();
        // Only the first failing check is reported, and no row is written.
        QCOMPARE(script().texts(), QStringList{message});
        QCOMPARE(rows(), 0);
    }

    // The list fills the edit from its current row; the code cannot be changed there.
    void editFromTheList()
    {
        addGoods(*m_program,
                 {.spbh = QStringLiteral("M1"), .spmc = QStringLiteral("纸"), .jhdj = 2});
        addGoods(*m_program,
                 {.spbh = QStringLiteral("M2"), .spmc = QStringLiteral("墨"), .jhdj = 1});
        addStock(*m_program, QStringLiteral("M1"), 2.25);
        addStock(*m_program, QStringLiteral("M2"), 7);
        Formkccxr = new TFormkccxr;
        QString shown;
        script().runModal = [&](QDialog *dialog) {
            auto *d = qobject_cast<TFormqckcgl *>(dialog);
            if (!d)
                return 0;
            shown = QStringList{d->Edit1->text(), d->Edit2->text(), d->Edit9->text()}.join('/');
            // The code box must be read-only in the edit dialog; otherwise the hook returns 0
            // without saving.
            if (!d->Edit1->isReadOnly())
                return 0;
            // Three saves in one dialog: not a number, then empty, then 40; the first two are
            // refused with their own messages, as the texts below show.
            d->Edit9->setText(QStringLiteral("1.2.3"));
            d->BitBtn1->click();
            d->Edit9->setText(QString());
            d->BitBtn1->click();
            d->Edit9->setText(QStringLiteral("40"));
            d->BitBtn1->click();
            return d->result();
        };
        // The edit takes its row from the list's current row and from SelectedKey, both set to M1
        // here.
        dbhouse->qkcr->locate(QStringLiteral("spbh"), QStringLiteral("M1"));
        SelectedKey = QStringLiteral("M1");
        Formkccxr->BitBtn2->click();
        // The dialog opened with M1's code, name and quantity 2.25.
        QCOMPARE(shown, QStringLiteral("M1/纸/2.25"));
        QCOMPARE(script().texts(),
                 (QStringList{"期初数量必须是数字！", "期初库存数量不能为空！", "保存成功"}));
        QCOMPARE(stock("kcsl"), QStringLiteral("40"));
        QCOMPARE(stock("kcsl", QStringLiteral("M2")), QStringLiteral("7"));
        // After the save the list stays on M1 and holds the new 40.
        QCOMPARE(dbhouse->qkcr->field(QStringLiteral("spbh")).asString(), QStringLiteral("M1"));
        QCOMPARE(dbhouse->qkcr->field(QStringLiteral("kcsl")).asFloat(), 40.0);
    }

    // A stock row deleted meanwhile: nothing is saved, and the operator is told so.
    void editOfAVanishedRow()
    {
        TFormqckcgl d;
        // GONE has no stock row, so the edit stores nothing and inserts no row.
        d.Edit1->setText(QStringLiteral("GONE"));
        d.Edit9->setText(QStringLiteral("3"));
        d.BitBtn1->click();
        QCOMPARE(script().texts(), QStringList{"该商品已没有库存记录，未保存！"});
        QCOMPARE(rows(), 0);
    }
};

QTEST_MAIN(TestOpeningStock)
#include "tst_openingstock.moc"
