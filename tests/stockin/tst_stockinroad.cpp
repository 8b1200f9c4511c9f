// A newcomer's road through the windows: log in, add a supplier and a material, enter a
// stock-in document of two lines, save it, reopen it from the list and preview it.
#include "app/main.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "masterdata/partnereditor.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/guard.h"
#include "stockin/rkgl.h"
#include "stockin/xzrk.h"
#include "tests/support/adminlogin.h"
#include "tests/support/mainframefixture.h"
#include "tests/support/namedwidget.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

// Drives the main frame from login to preview in one test function, so every step runs against the
// state the step before it left in the shared database.
class TestStockInRoad : public QObject
{
    Q_OBJECT

private:
    // Built anew in init and destroyed in cleanup, because QtTest calls those two slots around
    // every test function.
    std::unique_ptr<MainFrameFixture> m_program;

    // Returns the first value a server query yields, as a double, so that counts and amounts
    // compare directly with numeric literals.
    double value(const QString &sql) { return m_program->serverValue(sql).toDouble(); }
    static void type(QWidget &window, const char *name, const QString &text)
    {
        // NAMED_WIDGET looks the box up among the window's children by object name. Unlike the
        // helper of the same name in the other test file, it goes through the macro rather than
        // quietly skipping a missing box.
        NAMED_WIDGET(box, QLineEdit, &window, QLatin1String(name));
        box->setText(text);
    }
    static void click(QWidget &window, const char *name)
    {
        // QPushButton::click emits clicked synchronously, so whatever the button starts, including
        // a modal dialog handed to the script, has run before this returns.
        NAMED_WIDGET(button, QPushButton, &window, QLatin1String(name));
        button->click();
    }

private slots:
    void init()
    {
        m_program = std::make_unique<MainFrameFixture>(false);
        // The report folder is made inside the database's home, where the preview looks for
        // templates. home() is concatenated with "report/" below, so it must end in a separator.
        QDir(m_program->database().home()).mkpath(QStringLiteral("report"));
        const QDir templates(qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report"));
        // Copies every template named sdgrk*.rmf from the source tree. With QUORIN_SOURCE_DIR
        // unset, the folder becomes "/report", nothing is copied, and only the page count at the
        // end fails.
        for (const QString &name : templates.entryList({QStringLiteral("sdgrk*.rmf")}))
            QFile::copy(templates.filePath(name),
                        m_program->database().home() + QStringLiteral("report/") + name);
    }

    void cleanup() { m_program.reset(); }

    void enterSaveReopenAndPreview()
    {
        // Every window below needs a logged-in operator, so the test stops here unless the login
        // dialog was accepted.
        QCOMPARE(AdminLogin(Formmain), int(QDialog::Accepted));

        {
            // Scoped so that the supplier editor is destroyed before the stock-in windows open.
            TFormxzddgys supplier(Formmain);
            supplier.prepareNew({});
            supplier.Edit1->setText(QStringLiteral("G001"));
            supplier.Edit2->setText(QStringLiteral("东方纸业"));
            supplier.Edit11->setText(QStringLiteral("50"));
            supplier.BitBtn1->click();
        }
        QCOMPARE(m_program->script.lastText(), QStringLiteral("新增成功！"));
        m_program->script.shown.clear();
        // Only M01 goes into the materials table, with price 3. M02 reaches the document only
        // through the boxes typed in the editor.
        m_program->serverExec(QStringLiteral(
            "insert into dd_spmcb(spbh,spmc,jhdj,dw,wlorcp) values('M01','铜版纸',3,'张','物料')"));

        Formmain->N1Click();
        // N1Click must have created the global stock-in list, because the buttons below are looked
        // up on it.
        QVERIFY(Formrkgl);
        // The editor of "新增": the supplier by its code, two lines, a payment, saved.
        m_program->script.runModal = [](QDialog *dialog) {
            auto *editor = qobject_cast<TFormxzrk *>(dialog);
            if (!editor)
                return 0;
            // Keys behave as the operator meets them only on a shown window.
            editor->show();
            // If the window never shows, the lambda returns without saving, and the stock checks
            // below fail instead of hanging.
            if (!QTest::qWaitForWindowExposed(editor))
                return 0;
            auto *partner = NamedWidget::find<QLineEdit>(editor, QStringLiteral("Edit21"));
            if (!partner)
                return 0;
            partner->setText(QStringLiteral("G001"));
            QTest::keyClick(partner, Qt::Key_Return);
            const std::pair<const char *, const char *> lines[] = {{"M01", "100"}, {"M02", "4"}};
            for (const auto &[code, quantity] : lines) {
                type(*editor, "Edit6", QLatin1String(code));
                type(*editor, "Edit7",
                     code == QLatin1String("M01") ? QStringLiteral("铜版纸")
                                                  : QStringLiteral("油墨"));
                type(*editor, "Edit12", QLatin1String(quantity));
                type(*editor, "Edit13", QStringLiteral("3"));
                // BitBtn1 adds the typed line to the document, so the boxes are refilled for each
                // line before it is pressed.
                click(*editor, "BitBtn1");
            }
            type(*editor, "Edit57", QStringLiteral("200"));
            // Edit57 is the payment of 200; BitBtn6 saves the document while still inside the
            // modal handler.
            click(*editor, "BitBtn6");
            return 0;
        };
        click(*Formrkgl, "spSkinButton2");
        // An empty join means the save showed no message at all, neither a refusal nor a question.
        QCOMPARE(m_program->script.texts().join(QLatin1Char('|')), QString());

        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='M01'")), 100.0);
        QCOMPARE(value(QStringLiteral("select kcsl from dd_kcb where spbh='M02'")), 4.0);
        QCOMPARE(value(QStringLiteral("select hkje from dd_hkb where bz='应付款'")), 200.0);
        QCOMPARE(
            value(QStringLiteral("select (zjhje-zfkje+qcqkje) from dd_gysmcb where gysbh='G001'")),
            162.0);
        QCOMPARE(
            value(QStringLiteral("select ljqkje from dd_rkhzb where khbh='G001' and sfqc<>'Y'")),
            162.0);

        // Reopened from the list and previewed.
        int pages = 0;
        QString previewed;
        // Captures by reference. The same lambda receives the reopened editor and then the preview
        // that its BitBtn5 opens from inside it.
        m_program->script.runModal = [&](QDialog *dialog) {
            if (auto *editor = qobject_cast<TFormxzrk *>(dialog)) {
                auto *debt = NamedWidget::find<QLineEdit>(editor, QStringLiteral("Edit23"));
                if (!debt)
                    return 0;
                previewed = debt->text();
                click(*editor, "BitBtn5");
            } else if (auto *preview = qobject_cast<ReportPreview *>(dialog)) {
                pages = int(preview->pages().size());
            }
            return 0;
        };
        // The header row must be found by its sfqc field before the open button acts on the
        // selected row.
        QVERIFY(Formrkgl->headers()->locate(QStringLiteral("sfqc"), QString()));
        click(*Formrkgl, "spSkinButton6");
        // The reopened editor's Edit23 must show the same 162 the server holds as ljqkje.
        QCOMPARE(previewed, QStringLiteral("162"));
        QCOMPARE(pages, 1);
        Formrkgl->close();
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestStockInRoad)
#include "tst_stockinroad.moc"
