/*
 * Exercises ListGrid, its GridModel and the search helpers against a live Dataset over a 1000-row
 * table g. It covers fetching rows on demand, cell formatting, footer totals, edits and refused
 * values, title-click sorting, the current row shared with the dataset, ticks and find. init
 * rebuilds the database, table, dataset and grid before every test. cleanup releases them in
 * reverse order, so each raw pointer handed on (connection to dataset, dataset to grid) stays
 * valid while its user lives. Prompt messages go into m_script, so tests read what the user would
 * have been told, and columns are addressed by their index in columns().
 */
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridfinddialog.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridsearch.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/prompt.h"
#include "tests/support/sql.h"
#include "tests/support/testdatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Count of rows init inserts; the paged tests rely on it exceeding what the first fetch loads, as
// rowCount() < Rows checks.
constexpr int Rows = 1000;

// Tests use these positions directly: 0 code with a fixed footer text, 1 name counted, 2 memo
// hidden, 3 qty formatted to two decimals and summed, 4 n unsortable. Reordering them breaks those
// indexes.
QList<GridColumn> columns()
{
    return {
        {.fieldName = "code",
         .title = "编号",
         .width = 70,
         .footer = GridColumn::Footer::Text,
         .footerText = "合计："},
        {.fieldName = "name", .title = "名称", .width = 120, .footer = GridColumn::Footer::Count},
        {.fieldName = "memo", .title = "备注", .visible = false},
        {.fieldName = "qty",
         .title = "数量",
         .displayFormat = "0.00",
         .footer = GridColumn::Footer::Sum},
        {.fieldName = "n", .title = "组", .sortable = false},
    };
}

// Same columns with qty, index 3, made editable, for the tests that type into it.
QList<GridColumn> columnsWithEditableQuantity()
{
    QList<GridColumn> c = columns();
    c[3].editable = true;
    return c;
}

} // namespace

class TestGrid : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Dataset> m_list;
    std::unique_ptr<ListGrid> m_grid;
    // Receives what Prompt would show; reset in init and detached in cleanup so no test sees
    // another's messages.
    Prompt::Script m_script;

    void exec(const QString &sql, const QVariantHash &params = {})
    {
        execSql(*m_conn, sql, params);
    }

    // With :low at 0 the query returns every inserted row, as the row counts checked below
    // confirm; paging keys on iid, with the first argument left empty.
    void open(bool paged)
    {
        m_list->setSql(QStringLiteral("select * from g where iid> :low order by iid"));
        if (paged)
            m_list->setPaging(QString(), QStringLiteral("iid"));
        m_list->setParameter(QStringLiteral("low"), 0);
        m_list->open();
    }

    GridModel *model() const { return m_grid->model(); }
    // Returns the text the model shows, so formats apply: row 0 of qty reads "0.50", not 0.5.
    QString cell(int row, const QString &field) const
    {
        return model()->text(row, model()->columnOf(field));
    }
    // sectionViewportPosition gives the section's left edge in header viewport coordinates, so the
    // click lands in the section's middle even after horizontal scrolling.
    void clickTitle(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QHeaderView *header = m_grid->view()->horizontalHeader();
        const QPoint centre(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, centre);
    }

private slots:
    // Rows get code C0001 to C1000, zero padded so text and number order agree; name 纸张1 to 纸张1000
    // unpadded, so text order puts 纸张999 above 纸张1000; qty i × 0.5 except row 7 left empty; and n
    // = i % 3.
    void init()
    {
        m_script = {};
        Prompt::setScript(&m_script);
        m_db = std::make_unique<TestDatabase>();
        m_conn = m_db->openServer();
        execScript(*m_conn,
                   QStringLiteral(
                       "create table g (iid {ID}, code {T}, name {T}, memo {T}, qty {F}, n {I})"));
        // All 1000 inserts run inside one transaction, committed after the loop.
        Transaction transaction(*m_conn);
        for (int i = 1; i <= Rows; ++i)
            exec(QStringLiteral("insert into g (code, name, memo, qty, n) values "
                                "(:code, :name, :memo, :qty, :n)"),
                 {{QStringLiteral("code"), QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'))},
                  {QStringLiteral("name"), QStringLiteral("纸张%1").arg(i)},
                  {QStringLiteral("memo"), QStringLiteral("备注%1").arg(i)},
                  {QStringLiteral("qty"), i == 7 ? QVariant() : QVariant(i * 0.5)},
                  {QStringLiteral("n"), i % 3}});
        transaction.commit();
        m_list = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("qlist"));
        m_grid = std::make_unique<ListGrid>();
        m_grid->resize(600, 400);
        m_grid->setColumns(columns());
        m_grid->setDataset(m_list.get());
    }

    void cleanup()
    {
        m_grid.reset();
        m_list.reset();
        m_conn.reset();
        m_db.reset();
        Prompt::setScript(nullptr);
    }

    // With paging the grid starts short of all rows; fetchMore adds some, and moving the dataset
    // cursor to the last row must bring the grid up to all 1000 with its current row following.
    void rowsAreFetchedAsTheGridNeedsThem()
    {
        open(true);
        QVERIFY(model()->rowCount() < Rows);
        QVERIFY(model()->canFetchMore(QModelIndex()));
        const int before = model()->rowCount();
        model()->fetchMore(QModelIndex());
        QVERIFY(model()->rowCount() > before);
        m_list->setRecNo(Rows - 1); // the cursor reaching a row fetches it for the grid too
        QCOMPARE(model()->rowCount(), Rows);
        QCOMPARE(m_grid->view()->currentIndex().row(), Rows - 1);
        QCOMPARE(cell(Rows - 1, "code"), QStringLiteral("C1000"));
    }

    // The titles' measure is kept across fills of the grid, yet follows new titles and columns
    // shown or hidden.
    void titleHeightFollowsTheTitles()
    {
        open(false);
        QHeaderView *header = m_grid->view()->horizontalHeader();
        // Measured with the memo column hidden, and again after reopening, which must leave it
        // unchanged.
        const int oneLine = header->sizeHint().height();
        open(false);
        QCOMPARE(header->sizeHint().height(), oneLine);
        QList<GridColumn> twoLines = columns();
        // The two-line title goes on the hidden column, so the header stays one line until that
        // column is shown.
        twoLines[2].title = QStringLiteral("备注\n说明");
        m_grid->setColumns(twoLines);
        QCOMPARE(header->sizeHint().height(), oneLine); // the tall title is hidden
        m_grid->setColumnVisible(2, true);
        QVERIFY(header->sizeHint().height() > oneLine);
        m_grid->setColumns(columns());
        QCOMPARE(header->sizeHint().height(), oneLine);
    }

    // Amounts round as their decimal digits read, so that a shown 1.005 agrees with the same
    // amount spelt out in words.
    void displayFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char *name, double value, const char *format, const char *shown) {
            QTest::newRow(name) << value << QString::fromUtf8(format) << QString::fromUtf8(shown);
        };
        // As doubles, 1.005 and 2.675 sit a little below their decimal values, so rounding the
        // binary value would give 1.00 and 2.67; the expected 1.01 and 2.68 come from rounding the
        // decimal digits.
        row("half a cent up", 1.005, "0.00", "1.01");
        row("half a cent, binary below", 2.675, "0.00", "2.68");
        row("negative half", -1.115, "0.00", "-1.12");
        row("below half", 1.0049, "0.00", "1.00");
        row("carry into the integer", 9.995, "0.00", "10.00");
        row("three decimals", 12.5, "0.000", "12.500");
        row("zero", 0.0, "0.00", "0.00");
        // -0.001 rounds to zero and must show without a minus sign.
        row("no minus for a rounded zero", -0.001, "0.00", "0.00");
        row("optional decimals", 12.5, "0.##", "12.5");
        row("optional decimals, whole", 3.0, "0.##", "3");
        // With # in the integer place a zero integer part is dropped, so 0.5 shows as ".5".
        row("no integer digit asked", 0.5, "#.##", ".5");
        row("thousands", 1234567.891, "#,##0.00", "1,234,567.89");
        // 1e20 is written out in full, not in exponent form.
        row("large", 1e20, "0.00", "100000000000000000000.00");
        row("tiny", 1e-20, "0.00", "0.00");
        row("text around", 5.0, "¥0.00元", "¥5.00元");
    }

    void displayFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        // The column holds only a field name and a format, so format() alone decides the text.
        const GridColumn column{.fieldName = "x", .displayFormat = format};
        QCOMPARE(column.format(value), shown);
    }

    void cellsShowTheColumnsFormats()
    {
        open(false);
        // Row 6 is the seventh insert, whose qty was left empty.
        QCOMPARE(cell(0, "qty"), QStringLiteral("0.50"));
        QCOMPARE(cell(6, "qty"), QString()); // empty stays empty
        QCOMPARE(cell(0, "name"), QStringLiteral("纸张1"));
        // Column 3 is qty, whose numbers align right.
        QCOMPARE(model()->data(model()->index(0, 3), Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(m_grid->view()->isColumnHidden(2));
        QCOMPARE(model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("备注"));
        // The vertical header numbers rows from one, so row 4 reads 5.
        QCOMPARE(model()->headerData(4, Qt::Vertical).toInt(), 5);

        // Row 2 holds i = 3, so n is 0 and it turns red; row 0 has n = 1, and the invalid QColor
        // leaves ForegroundRole with no value.
        model()->setRowColor([this](int row) {
            return cell(row, "n") == QLatin1String("0") ? QColor(255, 0, 0) : QColor();
        });
        QCOMPARE(model()->data(model()->index(2, 0), Qt::ForegroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        QVERIFY(!model()->data(model()->index(0, 0), Qt::ForegroundRole).isValid());
    }

    void footerTotalsTheWholeList_data()
    {
        QTest::addColumn<bool>("paged");
        QTest::newRow("all rows fetched") << false;
        QTest::newRow("rows fetched a page at a time") << true;
    }

    void footerTotalsTheWholeList()
    {
        QFETCH(bool, paged);
        // The expected sum is 0.5 × (500500 − 7) = 250246.50; Count on name gives 1000, the fixed
        // text footer returns as given, and n has no footer, so its text is empty.
        open(paged);
        // 0.5 * (1 + ... + 1000) without row 7
        QCOMPARE(model()->footerText(3), QStringLiteral("250246.50"));
        QCOMPARE(model()->footerText(1), QString::number(Rows));
        QCOMPARE(model()->footerText(0), QStringLiteral("合计："));
        QCOMPARE(model()->footerText(4), QString());
        if (paged) {
            QVERIFY2(model()->rowCount() < Rows, "totals must not need every row fetched");
            m_list->setRecNo(Rows - 1); // the rows still to come survived the totals' statement
            QCOMPARE(m_list->field(QStringLiteral("code")).asString(), QStringLiteral("C1000"));
        }

        // Turning the list sums off blanks the summed footer but keeps the fixed text; turning
        // them back on yields the same total again.
        m_grid->setSumListActive(false);
        QCOMPARE(model()->footerText(3), QString());
        QCOMPARE(model()->footerText(0), QStringLiteral("合计："));
        m_grid->setSumListActive(true);
        QCOMPARE(model()->footerText(3), QStringLiteral("250246.50"));
    }

    void footerTotalsAreThoseOfTheStatementsRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("count");
        // The last 300 rows are iid 701 to 1000, so the sum is 0.5 × (500500 − 245350) =
        // 127575.00.
        QTest::newRow("limited") << "select * from g order by iid desc limit 300"
                                 << "127575.00"
                                 << "300";
        // The quoted text holds the words "order by", yet the totals must still cover rows 1 to
        // 500: 0.5 × (125250 − 7) = 62621.50, row 7 being empty.
        QTest::newRow("order by in a text")
            << "select * from g where name <> ') order by x' and iid <= 500 order by code"
            << "62621.50"
            << "500";
        // As doubles, 10000.005 less 10000 is 0.00499999999919964, which shows as 0.00.
        QTest::newRow("a half cent left of large values")
            << "select iid,code,name,memo,cast(case iid when 1 then 10000.005 when 2 then -10000 "
               "else 0 end as double precision) as qty,n from g where iid <= 300 order by iid"
            << "0.01"
            << "300";
    }

    void footerTotalsAreThoseOfTheStatementsRows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sum);
        QFETCH(QString, count);
        m_list->setSql(sql);
        // Paging is on, so canFetchMore is true before the footers are read and must still be
        // after.
        m_list->setPaging(QString(), QStringLiteral("iid"));
        m_list->open();
        QVERIFY(m_list->canFetchMore());
        QCOMPARE(model()->footerText(3), sum);
        QCOMPARE(model()->footerText(1), count);
        QVERIFY2(m_list->canFetchMore(), "the database worked the totals out");
    }

    void footerFollowsEditsOfTheRows()
    {
        m_grid->setColumns(columnsWithEditableQuantity());
        open(false);
        // Row 1 is i = 2 with qty 1.0; typing 100 raises the sum by 99 to 250345.50 once posted,
        // and removing row 0, qty 0.5, brings it to 250345.00 and the count to 999.
        QVERIFY(model()->setData(model()->index(1, 3), QStringLiteral("100")));
        QCOMPARE(cell(1, "qty"), QStringLiteral("100.00")); // the edit shows before its post
        // Text that is no number is refused, and the earlier edit stays pending.
        QVERIFY(!model()->setData(model()->index(1, 3), QStringLiteral("abc")));
        m_list->post();
        QCOMPARE(model()->footerText(3), QStringLiteral("250345.50"));
        m_list->setRecNo(0);
        m_list->remove();
        QCOMPARE(model()->footerText(3), QStringLiteral("250345.00"));
        QCOMPARE(model()->footerText(1), QString::number(Rows - 1));
    }

    // A cell keeps its value when what is typed is no number the program stores, or nothing,
    // and says why. One case a row, on one sheet.
    void numberCellsRefuseValuesOutOfRange()
    {
        const QString refused = QStringLiteral("数量超出范围：绝对值须小于1000000000000！");
        // 1e400 lies beyond any double yet draws the range message, not the not-a-number one; -0
        // is taken and shows as 0.00, and 0.123456789012 shows rounded to 0.12.
        const struct
        {
            QString typed, shown, message;
        } cases[] = {{"nan", "", QStringLiteral("“nan”不是有效的数字，数量保持原值！")},
                     {"inf", "", QStringLiteral("“inf”不是有效的数字，数量保持原值！")},
                     {"1e308", "", refused},
                     {"-1e308", "", refused},
                     {"1e12", "", refused},
                     {"1e400", "", refused},
                     {"", "", QStringLiteral("数量不能为空，数量保持原值！")},
                     {"-0", "0.00", ""},
                     {"0.123456789012", "0.12", ""},
                     {"-999999999999", "-999999999999.00", ""}};
        m_grid->setColumns(columnsWithEditableQuantity());
        open(false);
        // Case r edits grid row r, so each starts from that row's own original text; a refused
        // case expects setData to fail and the text to stay.
        for (int row = 0; row < int(std::size(cases)); ++row) {
            const auto &[typed, shown, message] = cases[row];
            const QString before = cell(row, "qty");
            // Cleared for each case, so lastText() is this case's message, or empty when the value
            // was taken.
            m_script.shown.clear();
            QCOMPARE(model()->setData(model()->index(row, 3), typed), !shown.isEmpty());
            m_list->post();
            // Pending events run before the cell and the message are read.
            QCoreApplication::processEvents();
            QCOMPARE(cell(row, "qty"), shown.isEmpty() ? before : shown);
            QCOMPARE(m_script.lastText(), message);
        }
    }

    // Typing what is no number into a number cell leaves the value as it was and says why.
    void typedNonNumberIsRefusedWithItsReason()
    {
        m_grid->setColumns(columnsWithEditableQuantity());
        open(false);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        m_grid->view()->setCurrentIndex(model()->index(1, 3));
        m_grid->view()->setFocus();
        // A printable key on the current cell opens an editor holding that character, which takes
        // focus; "2" then makes the text "x2", and Return commits it.
        QTest::keyClicks(m_grid->view(), QStringLiteral("x"));
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != m_grid->view());
        QTest::keyClicks(editor, QStringLiteral("2"));
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_COMPARE waits, since the message may arrive after the key event returns.
        QTRY_COMPARE(m_script.texts(),
                     QStringList{QStringLiteral("“x2”不是有效的数字，数量保持原值！")});
        // Row 1 keeps 1.00, its original 2 × 0.5.
        QCOMPARE(cell(1, "qty"), QStringLiteral("1.00"));
        // After further events there is still one message, so the refusal is reported once.
        QCoreApplication::processEvents();
        QCOMPARE(m_script.shown.size(), 1);
    }

    void titleClicksSortTheLoadedRows()
    {
        open(true);
        m_list->setRecNo(4); // C0005
        // Clicking qty loads all rows and sorts ascending with the empty quantity first; footers
        // stay as they were, and the cursor stays on C0005 with the grid's current row equal to
        // recNo().
        clickTitle(3);
        QCOMPARE(model()->footerText(0), QStringLiteral("合计："));
        QCOMPARE(model()->footerText(3), QStringLiteral("250246.50"));
        QCOMPARE(model()->rowCount(), Rows);
        QCOMPARE(cell(0, "code"), QStringLiteral("C0007")); // the empty quantity first
        QCOMPARE(cell(1, "code"), QStringLiteral("C0001"));
        QCOMPARE(m_list->field(QStringLiteral("code")).asString(), QStringLiteral("C0005"));
        QCOMPARE(m_grid->view()->currentIndex().row(), m_list->recNo());

        // A second click on the same title reverses the order, so the largest qty, C1000, leads.
        clickTitle(3);
        QCOMPARE(cell(0, "code"), QStringLiteral("C1000"));

        clickTitle(4); // not sortable
        QCOMPARE(cell(0, "code"), QStringLiteral("C1000"));

        // Two clicks on name sort it descending by text, where 纸张999 comes before 纸张1000; a plain
        // click replaces earlier keys, leaving one.
        clickTitle(1);
        clickTitle(1);
        QCOMPARE(cell(0, "name"), QStringLiteral("纸张999")); // text order, descending
        QCOMPARE(model()->sortKeys().size(), 1);

        // Reopening the dataset drops the sort keys.
        m_list->reopen();
        QVERIFY(model()->sortKeys().isEmpty());
    }

    void ctrlClickSortsBySeveralColumns()
    {
        m_grid->setColumns([] {
            QList<GridColumn> c = columns();
            // Column n is made sortable so it can serve as the first key.
            c[4].sortable = true;
            return c;
        }());
        open(false);
        clickTitle(4);                      // group ascending
        clickTitle(3, Qt::ControlModifier); // then quantity ascending
        clickTitle(3, Qt::ControlModifier); // then quantity descending
        // Two ctrl clicks on one title flip its direction instead of adding a key.
        QCOMPARE(model()->sortKeys().size(), 2);
        // Group 0 holds i = 3, 6, …, 999, that is 333 rows, so by qty descending C0999 then C0996
        // lead.
        QCOMPARE(cell(0, "n"), QStringLiteral("0"));
        QCOMPARE(cell(0, "code"), QStringLiteral("C0999"));
        QCOMPARE(cell(1, "code"), QStringLiteral("C0996"));
        // 1000 / 3 is 333 in integer division, the size of group 0, so row 333 starts group 1 (i =
        // 1, 4, …, 1000), led by C1000.
        const int firstOfGroup1 = Rows / 3;
        QCOMPARE(cell(firstOfGroup1, "n"), QStringLiteral("1"));
        QCOMPARE(cell(firstOfGroup1, "code"), QStringLiteral("C1000"));
    }

    void currentRowIsTheDatasetsBothWays()
    {
        open(true);
        // Either side moves the other: recNo 12 selects grid row 12, and grid row 30 sets recNo to
        // 30, which is C0031.
        m_list->setRecNo(12);
        QCOMPARE(m_grid->view()->currentIndex().row(), 12);
        m_grid->view()->setCurrentIndex(model()->index(30, 1));
        QCOMPARE(m_list->recNo(), 30);
        QCOMPARE(m_list->field(QStringLiteral("code")).asString(), QStringLiteral("C0031"));
        // Paged, yet locating C0900 reaches row 899, past the rows first loaded.
        m_list->locate(QStringLiteral("code"), QStringLiteral("C0900"));
        QCOMPARE(m_grid->view()->currentIndex().row(), 899);
        // Closing the dataset leaves the view with no current index.
        m_list->close();
        QVERIFY(!m_grid->view()->currentIndex().isValid());
    }

    void enterAndClicksReportTheirColumns()
    {
        open(false);
        // Return then moves right within the row; from column 1 it skips hidden column 2 and lands
        // on 3.
        m_grid->setEnterMovesToNextColumn(true);
        QSignalSpy exited(m_grid.get(), &ListGrid::columnExited);
        QSignalSpy clicked(m_grid.get(), &ListGrid::cellClicked);
        m_grid->view()->setCurrentIndex(model()->index(3, 1));
        QTest::keyClick(m_grid->view(), Qt::Key_Return);
        QCOMPARE(m_grid->view()->currentIndex().column(), 3); // past the hidden column
        QCOMPARE(m_list->recNo(), 3);
        // Two exits are reported, the last for column 1, which Return left.
        QCOMPARE(exited.size(), 2);
        QCOMPARE(exited.last().at(0).toInt(), 1);

        // The grid is shown so visualRect gives a real rectangle for the click; the local cell
        // hides the helper of that name.
        m_grid->show();
        const QRect cell = m_grid->view()->visualRect(model()->index(5, 4));
        QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          cell.center());
        QCOMPARE(clicked.size(), 1);
        // cellClicked carries row then column, and the click also moves the dataset to row 5.
        QCOMPARE(clicked.first(), (QVariantList{5, 4}));
        QCOMPARE(m_list->recNo(), 5);
    }

    void wheelStepMovesTheCurrentRowByOne()
    {
        open(true);
        m_grid->show();
        QApplication::setActiveWindow(m_grid.get());
        m_grid->view()->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
        QVERIFY(m_grid->view()->hasFocus());
        // Sends one hand-built wheel event to the viewport's middle; 120 is one notch, and a
        // negative delta, a turn toward the user, moves down a row.
        auto wheel = [this](int delta) {
            QWidget *viewport = m_grid->view()->viewport();
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        m_list->setRecNo(5);
        wheel(-120);
        QCOMPARE(m_list->recNo(), 6);
        // From 6, one step down to 7, then three up to 4.
        wheel(-120);
        wheel(120);
        wheel(120);
        wheel(120);
        QCOMPARE(m_list->recNo(), 4);

        m_grid->view()->clearFocus();
        wheel(-120); // an unfocused grid scrolls as any list does
        QCOMPARE(m_list->recNo(), 4);
    }

    void ticksAreHeldPerKeyInTheGrid()
    {
        QList<GridColumn> c = columns();
        // The prepended tick column shifts every other column right by one, so code becomes column
        // 1; tickKey names the field whose values the ticks follow.
        c.prepend({.fieldName = "sfxz", .title = "选择", .width = 30, .tickKey = "code"});
        m_grid->setColumns(c);
        open(true);
        auto tick = [this](int row) {
            return model()->setData(model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        };
        QVERIFY(model()->flags(model()->index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(tick(2));
        QVERIFY(tick(0));
        QVERIFY(tick(5));
        // Row 5 is unticked again, and tickedRows lists the rest in ascending row order, though
        // row 2 was ticked first.
        model()->setTicked(5, false);
        QCOMPARE(model()->data(model()->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model()->data(model()->index(1, 0), Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        QCOMPARE(model()->tickedRows(), (QList<int>{0, 2}));

        // The same rows stay ticked through a new query and a new order.
        m_list->reopen();
        // Sorting code descending puts C0001 at row 999 and C0003 at row 997, and the ticks move
        // with them.
        m_grid->model()->sortBy(1, false);
        QCOMPARE(model()->tickedRows(), (QList<int>{Rows - 3, Rows - 1}));
        m_list->setRecNo(Rows - 3);
        QCOMPARE(m_list->field(QStringLiteral("code")).asString(), QStringLiteral("C0003"));

        // Two grids on one list keep their own ticks.
        ListGrid other;
        other.setColumns(c);
        // The second grid shares the dataset but has its own model, whose ticks start empty.
        other.setDataset(m_list.get());
        QVERIFY(other.model()->tickedRows().isEmpty());

        model()->clearTicks();
        QVERIFY(model()->tickedRows().isEmpty());
    }

    void findLooksThroughTheShownTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("match");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("row");
        // A column of -1 searches every shown column; "张90" first appears in 纸张90 at row 89, and
        // from row 90 the next is 纸张900 at row 899.
        QTest::newRow("anywhere, all columns")
            << "张90" << -1 << int(GridSearch::Match::Anywhere) << 0 << 89;
        QTest::newRow("from a later row")
            << "张90" << -1 << int(GridSearch::Match::Anywhere) << 90 << 899;
        // qty is matched as shown, so "450.00" finds i = 900 at row 899.
        QTest::newRow("formatted number")
            << "450.00" << 3 << int(GridSearch::Match::Whole) << 0 << 899;
        // A whole match passes over 纸张90 and the like, finding only 纸张9 at row 8.
        QTest::newRow("whole field") << "纸张9" << 1 << int(GridSearch::Match::Whole) << 0 << 8;
        // Case is ignored, so "c009" starts C0090 at row 89, which comes before C0009 never
        // matching.
        QTest::newRow("start, without case")
            << "c009" << 0 << int(GridSearch::Match::Start) << 0 << 89;
        // 纸张 appears only under name, so restricting the search to column 0 finds nothing.
        QTest::newRow("other column") << "纸张" << 0 << int(GridSearch::Match::Anywhere) << 0 << -1;
        QTest::newRow("hidden column")
            << "备注5" << -1 << int(GridSearch::Match::Anywhere) << 0 << -1;
        // C0001 is only at row 0, so starting from row 1 finds nothing; the search does not wrap.
        QTest::newRow("past the end") << "C0001" << -1 << int(GridSearch::Match::Whole) << 1 << -1;
    }

    void findLooksThroughTheShownTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(int, match);
        QFETCH(int, from);
        QFETCH(int, row);
        open(true);
        GridSearch search;
        search.text = text;
        search.column = column;
        search.match = GridSearch::Match(match);
        QCOMPARE(search.findRow(*model(), from), row);
    }

    void findDialogMovesToTheNextMatch()
    {
        open(true);
        m_grid->showFindDialog();
        auto *dialog = m_grid->findChild<GridFindDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        // findNext moves the dataset to the match.
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("张50"));
        QVERIFY(dialog->findNext());
        QCOMPARE(m_list->recNo(), 49);
        // The next 张50 after row 49 is 纸张500, at row 499.
        QVERIFY(dialog->findNext());
        QCOMPARE(m_list->recNo(), 499);
        QCOMPARE(m_grid->view()->currentIndex().row(), 499);
        // The only 张500 is the current row itself, so findNext fails and the cursor stays.
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("张500"));
        QVERIFY(!dialog->findNext());
        QCOMPARE(m_list->recNo(), 499);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
