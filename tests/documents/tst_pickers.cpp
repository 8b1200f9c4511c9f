/*
 * Checks two things about the pickers that document editors open. First, their add and modify
 * buttons show only with the matching management right. Second, the editors' look-ups over a
 * 50,000-row table have fetched just one page when the picker appears. Each test gets a fresh
 * ProgramFixture in init, which cleanup drops. The fixture's script.runModal hook receives each
 * dialog about to be shown; the tests record state there and return 7.
 */
#include "core/dbware.h"
#include "documents/doceditor.h"
#include "documents/pickers.h"
#include "masterdata/dcspqmv.h"
#include "masterdata/partnerpicker.h"
#include "platform/db/dataset.h"
#include "stockin/xzrk.h"
#include "stockout/xzck.h"
#include "stockout/xzckll.h"
#include "tests/support/grantedmenu.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

class TestPickers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

private slots:
    void init() { m_program = std::make_unique<ProgramFixture>(); }

    void cleanup() { m_program.reset(); }

    void editingNeedsTheRight_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("granted");
        // Pairs each picker with the right of its management window. The loop makes a granted row
        // and a denied row for each, six rows in all.
        const std::pair<const char *, const char *> pickers[] = {
            {"supplier", "s_gysgl"}, {"customer", "s_khgl"}, {"goods", "s_spsz"}};
        for (const auto &[picker, right] : pickers)
            for (const bool granted : {true, false})
                QTest::addRow("%s %s", picker, granted ? "granted" : "denied")
                    << QString::fromLatin1(picker) << QString::fromLatin1(right) << granted;
    }

    // "新增" and "修改" of the document editors' pickers open the master-data editors, so they
    // are offered only with the right of that data's management window; the rights of the
    // other management windows do not stand in for it.
    void editingNeedsTheRight()
    {
        QFETCH(QString, picker);
        QFETCH(QString, right);
        QFETCH(bool, granted);
        QStringList others{QStringLiteral("s_gysgl"), QStringLiteral("s_khgl"),
                           QStringLiteral("s_spsz")};
        others.removeOne(right);
        // The other two rights are always granted. The tested right is either granted or passed as
        // denied, e.g. "customer denied" grants s_gysgl and s_spsz and denies s_khgl.
        const GrantedMenu menu(granted ? others + QStringList{right} : others,
                               granted ? QStringList() : QStringList{right});
        // Starts opposite to the expected result, so the comparisons fail if the hook never sees a
        // picker.
        bool add = !granted;
        bool modify = !granted;
        // Reads whether the shown picker's buttons are visible, then returns 7. The checks below
        // verify that the pick then reports nothing chosen.
        m_program->script.runModal = [&add, &modify](QDialog *d) {
            auto *shown = qobject_cast<CategoryPicker *>(d);
            add = !shown->addButton()->isHidden();
            modify = !shown->modifyButton()->isHidden();
            return 7;
        };
        if (picker == QLatin1String("goods")) {
            // The goods picker reads qspcx, so it is reopened over dd_spmcb before PickGoods runs.
            // The chosen flag starts true, so QVERIFY(!chosen) shows that the call cleared it.
            Dataset *goods = dbhouse->qspcx;
            goods->close();
            goods->setSql(QStringLiteral("select * from dd_spmcb"));
            goods->open();
            bool chosen = true;
            PickGoods(nullptr, true, TFormdcspqmv::SalesPriceColumn, &chosen);
            QVERIFY(!chosen);
        } else {
            const bool customer = picker == QLatin1String("customer");
            // Asks PartnerPicker to offer every partner of the tested side before the matching
            // pick is called.
            PartnerPicker::offerAll(customer ? PartnerSide::customer() : PartnerSide::supplier(),
                                    true);
            QVERIFY(!(customer ? PickCustomer(nullptr, true) : PickSupplier(nullptr, true)));
        }
        QCOMPARE(add, granted);
        QCOMPARE(modify, granted);
    }

    void editorLookUpsReadOnePage_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("table");   // 50,000 rows of it
        QTest::addColumn<QString>("widget");  // a key on it opens the picker
        QTest::addColumn<QString>("dataset"); // the rows the picker shows
        QTest::newRow("先添加客户") << "ck"
                                    << "dd_khmcb(khbh,khmc)"
                                    << "BitBtn7"
                                    << "qkhcx";
        QTest::newRow("sales: Enter on an empty code") << "ck"
                                                       << "dd_khmcb(khbh,khmc)"
                                                       << "Edit21"
                                                       << "qkhcx";
        QTest::newRow("先添加供货商") << "rk"
                                      << "dd_gysmcb(gysbh,gysmc)"
                                      << "BitBtn7"
                                      << "qkhcx";
        QTest::newRow("stock-in: Enter on an empty code") << "rk"
                                                          << "dd_gysmcb(gysbh,gysmc)"
                                                          << "Edit21"
                                                          << "qkhcx";
        QTest::newRow("requisition: Enter on an empty code") << "ll"
                                                             << "dd_ywyb(bh,xm)"
                                                             << "Edit21"
                                                             << "qywycx";
    }
    // The editors' look-ups over every partner read the picker's first page only; the picker
    // reads on as it is scrolled.
    void editorLookUpsReadOnePage()
    {
        QFETCH(QString, editor);
        QFETCH(QString, table);
        QFETCH(QString, widget);
        QFETCH(QString, dataset);
        // The recursive query inserts codes 'P1' to 'P50000' with matching names into the row's
        // table and columns, e.g. g = 7 gives ('P7', '伙伴7').
        m_program->serverExec(QStringLiteral("insert into %1 with recursive s(g) as (select 1 "
                                             "union all select g+1 from s where g < 50000) "
                                             "select 'P' || g, '伙伴' || g from s")
                                  .arg(table));
        std::unique_ptr<DocEditorBase> window;
        if (editor == QLatin1String("ck"))
            window = std::make_unique<TFormxzck>(nullptr);
        else if (editor == QLatin1String("rk"))
            window = std::make_unique<TFormxzrk>(nullptr);
        else
            window = std::make_unique<TFormxzckll>(nullptr);
        window->iniClick();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Customer and supplier look-ups both read qkhcx here; only the requisition row reads
        // qywycx.
        Dataset *rows = dataset == QLatin1String("qkhcx") ? dbhouse->qkhcx : dbhouse->qywycx;
        int fetched = -1;
        // Captures how many rows the picker's dataset had fetched at the moment its dialog was
        // shown.
        m_program->script.runModal = [&fetched, rows](QDialog *) {
            fetched = rows->fetchedCount();
            return 7;
        };
        NAMED_WIDGET(target, QWidget, window.get(), widget);
        target->setFocus(Qt::TabFocusReason);
        // Edit widgets take Return, which looks up the empty code; the buttons take Space.
        QTest::keyClick(target,
                        widget.startsWith(QLatin1String("Edit")) ? Qt::Key_Return : Qt::Key_Space);
        // 100 fetched rows, not 50,000, is the one page the test demands.
        QCOMPARE(fetched, 100);
        // The look-up must also leave no texts in the script.
        QCOMPARE(m_program->script.texts(), QStringList());
    }
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
