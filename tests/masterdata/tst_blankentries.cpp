/*
 * Checks that each master-data editor refuses a save when a required box holds only spaces.
 * openEditor builds the goods, employee, supplier or customer editor in its new-record state. It
 * returns the editor with its save button, the line edits a save needs and the table it writes.
 * The data-driven test types three spaces into one required box and B1 into the others, then
 * clicks save. It expects exactly the given prompt and an empty table.
 */
#include "goodsdata.h"

#include "masterdata/partnereditor.h"
#include "masterdata/partnerside.h"
#include "masterdata/xzsp.h"
#include "masterdata/xzywy.h"
#include "tests/support/namedwidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// An editor in new mode, its save button, the boxes a save needs and the table it writes.
struct OpenEditor
{
    std::unique_ptr<QDialog> dialog;
    QPushButton *save = nullptr;
    QStringList required;
    QString table;
};

OpenEditor openEditor(const QString &kind)
{
    OpenEditor e;
    // The goods editor opens under 铜版纸 (id 2) below 纸张 (id 1), matching the rows storeCategories
    // writes, and selects the second ComboBox4 entry.
    if (kind == QLatin1String("goods")) {
        auto *goods = new TFormxzsp(nullptr);
        goods->iniClick();
        goods->prepareNew(QStringLiteral("铜版纸"), QStringLiteral("2"), QStringLiteral("纸张"),
                          QStringLiteral("1"));
        goods->ComboBox4->setCurrentIndex(1);
        // The unique_ptr owns the dialog, so it is deleted when the OpenEditor goes out of scope.
        e = {std::unique_ptr<QDialog>(goods), goods->BitBtn1, {"Edit1", "Edit2"}, "dd_spmcb"};
    } else if (kind == QLatin1String("employee")) {
        auto *employee = new TFormxzywy(nullptr);
        employee->ini();
        e = {std::unique_ptr<QDialog>(employee), employee->BitBtn1, {"Edit1", "Edit5"}, "dd_ywyb"};
    } else {
        // Any kind other than goods, employee or supplier builds the customer editor.
        PartnerEditor *partner;
        if (kind == QLatin1String("supplier"))
            partner = new TFormxzddgys(nullptr);
        else
            partner = new TFormxzddkh(nullptr);
        // Both pairs carry id 0 and the caption 所有.
        partner->prepareNew({{0, QStringLiteral("所有")}, {0, QStringLiteral("所有")}});
        e = {std::unique_ptr<QDialog>(partner),
             partner->BitBtn1,
             {"Edit1", "Edit2"},
             partner->side().account.partnerTable};
    }
    return e;
}

} // namespace

// A code or name made only of spaces is as empty as no text at all.
class TestBlankEntries : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

private slots:
    void init()
    {
        // Each data row gets a fresh fixture, so the count check sees only what this row's save
        // wrote.
        m_program = std::make_unique<ProgramFixture>();
        GoodsData::showErrors();
        GoodsData::storeCategories(*m_program);
    }

    void cleanup()
    {
        // Removes the handler that init installed before the fixture it reports through is
        // destroyed.
        Guard::setHandler(nullptr);
        m_program.reset();
    }

    void blankIsRefused_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        // Customer messages carry the prefix 客户 unlike supplier ones, and the employee editor
        // needs Edit1 and Edit5 rather than Edit2.
        QTest::newRow("goods code") << "goods"
                                    << "Edit1"
                                    << "编号不能为空！";
        QTest::newRow("goods name") << "goods"
                                    << "Edit2"
                                    << "名称不能为空！";
        QTest::newRow("supplier code") << "supplier"
                                       << "Edit1"
                                       << "编号不能为空！";
        QTest::newRow("supplier name") << "supplier"
                                       << "Edit2"
                                       << "名称不能为空！";
        QTest::newRow("customer code") << "customer"
                                       << "Edit1"
                                       << "客户编号不能为空！";
        QTest::newRow("customer name") << "customer"
                                       << "Edit2"
                                       << "客户名称不能为空！";
        QTest::newRow("employee name") << "employee"
                                       << "Edit1"
                                       << "姓名不能为空！";
        QTest::newRow("employee number") << "employee"
                                         << "Edit5"
                                         << "编号不能为空！";
    }

    // Spaces typed into the box: the save says what is missing and writes nothing.
    void blankIsRefused()
    {
        QFETCH(QString, editor);
        QFETCH(QString, box);
        QFETCH(QString, message);
        OpenEditor e = openEditor(editor);
        e.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(e.dialog.get()));
        for (const QString &name : std::as_const(e.required)) {
            NAMED_WIDGET(edit, QLineEdit, e.dialog.get(), name);
            // Only the box under test gets three spaces and every other required box gets B1, so
            // the prompt can only come from the blank one.
            QTest::keyClicks(edit, name == box ? QStringLiteral("   ") : QStringLiteral("B1"));
        }
        QTest::mouseClick(e.save, Qt::LeftButton);
        // Exactly one prompt with the expected text is needed: a second message or none fails.
        QCOMPARE(m_program->script.texts(), QStringList{message});
        // A zero count shows the refused save wrote no row.
        QCOMPARE(m_program->serverValue(QStringLiteral("select count(*) from ") + e.table).toInt(),
                 0);
    }
};

QTEST_MAIN(TestBlankEntries)
#include "tst_blankentries.moc"
