/*
 * Tests the stock-row picker TFormdckcxx, which works on the shared dataset dbhouse->qdckc: a
 * search fills it with matching stock rows, choosing a row leaves the dataset on that row with
 * result 6, and BitBtn2 gives 7. Each test function gets a fresh ProgramFixture, seeded in init
 * with seven goods, each with one stock row, plus a stock row 12-ORPHAN that has no goods row.
 */
#include "stock_support.h"

#include "core/dbware.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "stock/dckcxx.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestDckcxx : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    static QStringList codes()
    {
        QStringList out;
        // Walks qdckc from its first row, leaving the cursor past the end.
        Dataset *q = dbhouse->qdckc;
        for (q->first(); !q->eof(); q->next())
            out << q->field(QStringLiteral("spbh")).asString();
        return out;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        addGoods(*m_program, {.spbh = QStringLiteral("120"), .spmc = QStringLiteral("纸")});
        addGoods(*m_program, {.spbh = QStringLiteral("A"), .spmc = QStringLiteral("纸112")});
        addGoods(*m_program, {.spbh = QStringLiteral("B"),
                              .spmc = QStringLiteral("墨"),
                              .xhgg = QStringLiteral("规格12")});
        addGoods(*m_program, {.spbh = QStringLiteral("C"),
                              .spmc = QStringLiteral("胶"),
                              .pyzjh = QStringLiteral("J12")});
        addGoods(*m_program, {.spbh = QStringLiteral("D"), .spmc = QStringLiteral("板")});
        addGoods(*m_program, {.spbh = QStringLiteral("E"), .spmc = QStringLiteral("膜")});
        addGoods(*m_program, {.spbh = QStringLiteral("F312"), .spmc = QStringLiteral("卡")});
        for (const char *code : {"120", "A", "B", "C", "E", "F312"})
            addStock(*m_program, QString::fromLatin1(code), 1);
        // Only D's stock row carries a ph, P-12, which the search can match.
        addStock(*m_program, QStringLiteral("D"), 1,
                 {{QStringLiteral("ph"), QStringLiteral("P-12")}});
        addStock(*m_program, QStringLiteral("12-ORPHAN"), 1);
    }

    void cleanup() { m_program.reset(); }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // For 12: 120 by the start of its code, A by spmc 纸112, B by xhgg, C by pyzjh and D by its
        // stock ph; F312 has 12 only inside its code, and 12-ORPHAN has no goods row.
        QTest::newRow("code prefix, the rest anywhere")
            << "12" << QStringList{"120", "A", "B", "C", "D"};
        // An empty search lists all seven codes that have goods, in code order.
        QTest::newRow("empty: every row with goods")
            << "" << QStringList{"120", "A", "B", "C", "D", "E", "F312"};
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        TFormdckcxx picker;
        picker.Edit1->setText(search);
        picker.BitBtn3->click();
        QCOMPARE(codes(), expected);
    }

    // What the caller prepared stays; Enter and a double click choose the current row.
    void choosing()
    {
        Dataset *q = dbhouse->qdckc;
        // The caller's query, positioned on D, must survive the picker: seven of the eight stock
        // rows, since 12-ORPHAN has no dd_spmcb row to match the filter.
        q->setSql(StockRowSelect + QStringLiteral(" and dd_spmcb.spbh like :spbh order by "
                                                  "dd_spmcb.spbh"));
        q->setParameter(QStringLiteral("spbh"), QStringLiteral("%"));
        q->open();
        QVERIFY(q->locate(QStringLiteral("spbh"), QStringLiteral("D")));
        {
            TFormdckcxx picker;
            picker.show();
            QApplication::setActiveWindow(&picker);
            QVERIFY(QTest::qWaitForWindowActive(&picker));
            QCOMPARE(QApplication::focusWidget(), picker.dbgrid1->view());
            QCOMPARE(q->recordCount(), 7);
            // Focus starts on the grid view, so Enter there accepts with 6 and keeps D as the
            // current row.
            QTest::keyClick(picker.dbgrid1->view(), Qt::Key_Return);
            QCOMPARE(picker.result(), 6);
        }
        // Checked after the picker is destroyed: ph comes from the stock row and pzwh from
        // addGoods.
        QCOMPARE(q->field(QStringLiteral("spbh")).asString(), QStringLiteral("D"));
        QCOMPARE(q->field(QStringLiteral("ph")).asString(), QStringLiteral("P-12"));
        QCOMPARE(q->field(QStringLiteral("pzwh")).asString(), QStringLiteral("Z1"));

        TFormdckcxx picker;
        picker.show();
        GridView *view = picker.dbgrid1->view();
        // Model row 1 is A, since 120 sorts before A.
        const QModelIndex second = view->model()->index(1, 0);
        view->setCurrentIndex(second);
        emit view->doubleClicked(second);
        QCOMPARE(picker.result(), 6);
        QCOMPARE(q->field(QStringLiteral("spbh")).asString(), QStringLiteral("A"));

        TFormdckcxx cancelled;
        // A picker closed by BitBtn2 without being shown returns 7.
        cancelled.BitBtn2->click();
        QCOMPARE(cancelled.result(), 7);
    }
};

QTEST_MAIN(TestDckcxx)
#include "tst_dckcxx.moc"
