/*
 * Drives the report windows with scripted answers: print dialogs are answered by writing a PDF
 * into a temporary directory, and other modals and prompts go through a Prompt::Script, whose
 * runModal a test may replace. init() builds a fresh test database and fills the staging tables
 * with one document of 12 lines at 10 a page, which gives two pages. It then links the datasets
 * and installs the script. cleanup() removes the script and the printed-status hook, then releases
 * the datasets, the connection, the database and the directory, in that order. The tests cover
 * printing, the preview's commands, and the designer's editing, saving, and asking before dropping
 * or replacing a template.
 */
#include "platform/report/designcanvas.h"
#include "platform/report/report.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "platform/report/templatefile.h"
#include "platform/ui/prompt.h"
#include "tests/platform/tst_report_support.h"
#include "tests/support/namedwidget.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Joins a template name to the report directory under QUORIN_SOURCE_DIR. Names are given both with
// and without the .rmf suffix.
QString sourceTemplate(const QString &name)
{
    return qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report/") + name;
}

} // namespace

// Every slot runs between init() and cleanup(), so each test starts from the same two-page
// document, an empty record of modals, and a fresh script.
class TestReportWindows : public QObject
{
    Q_OBJECT

private:
    // Owns the test database. cleanup() resets it after the connection and the datasets that
    // depend on it.
    std::unique_ptr<TestDatabase> m_db;
    // The connection that fill() writes through and that the datasets read from.
    std::unique_ptr<Connection> m_local;
    // The dataset pair that bind() gives every report. It holds a pointer to m_local, so it is
    // reset first.
    std::unique_ptr<ReportStaging::Datasets> m_sets;
    // Holds the printed PDF, exported images and copied templates; cleanup() removes the directory
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Prompt keeps a pointer to this script from init() until cleanup() clears it.
    Prompt::Script m_script;
    // The file that answerPrint sends printed pages to. The tests check its page count, or that it
    // does not exist.
    QString m_pdf;
    // Decides whether answerPrint accepts the print dialog; printFromPreview sets it for each data
    // row.
    bool m_acceptPrint = true;
    QStringList m_modals; // class names of the modal dialogs shown, in order

    // Registers both datasets under the names qkhdb_s and qdddb_s. Each test calls it before
    // loading a template and before prepare().
    void bind(Report &report)
    {
        report.setDataset(QStringLiteral("qkhdb_s"), &m_sets->qkh);
        report.setDataset(QStringLiteral("qdddb_s"), &m_sets->qdd);
    }

    // Answers a print dialog by printing into the test's PDF file, or by cancelling.
    int answerPrint(QDialog *dialog)
    {
        // Any modal other than a print dialog is rejected without touching a printer.
        auto *print = qobject_cast<QPrintDialog *>(dialog);
        if (!print)
            return int(QDialog::Rejected);
        // The printer is pointed at the PDF before the answer is given. A rejected dialog
        // therefore writes nothing, and the file stays absent.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(m_pdf);
        return m_acceptPrint ? int(QDialog::Accepted) : int(QDialog::Rejected);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_local = m_db->openLocal();
        ReportStaging::fill(*m_local, QStringLiteral("RK2401150010001"), 12, 10);
        m_sets = std::make_unique<ReportStaging::Datasets>(m_local.get());
        m_dir = std::make_unique<QTemporaryDir>();
        m_pdf = m_dir->filePath(QStringLiteral("printed.pdf"));
        m_acceptPrint = true;
        m_modals.clear();
        m_script = Prompt::Script();
        // Each modal is recorded by class name before it is answered, so tests can check exactly
        // which dialogs opened, and in what order.
        m_script.runModal = [this](QDialog *dialog) {
            m_modals << QString::fromLatin1(dialog->metaObject()->className());
            return answerPrint(dialog);
        };
        // From here on, prompts and modals go to this script instead of waiting for an operator.
        Prompt::setScript(&m_script);
    }

    void cleanup()
    {
        Prompt::setScript(nullptr);
        // The hook is set statically on ReportPreview and captures a finished test's locals by
        // reference, so it is cleared before any later preview could call it.
        ReportPreview::setPrintedStatusHook({});
        // The datasets go first, then the connection they read through, then the database behind
        // it.
        m_sets.reset();
        m_local.reset();
        m_db.reset();
        m_dir.reset();
    }

    void printFromPreview_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("hookFails");
        QTest::addColumn<int>("hookRuns");
        QTest::addColumn<int>("pages");
        // An accepted dialog prints both pages and runs the hook once. A cancelled one runs
        // nothing and leaves no file, so pdfPageCount gives 0. A throwing hook runs once and
        // leaves no file.
        QTest::newRow("printed") << true << false << 1 << 2;
        QTest::newRow("dialog cancelled") << false << false << 0 << 0;
        QTest::newRow("hook fails") << true << true << 1 << 0;
    }

    // The hook runs once the print dialog is accepted and before any page is sent; a cancelled
    // dialog runs nothing, and a failing hook sends nothing.
    void printFromPreview()
    {
        QFETCH(bool, accept);
        QFETCH(bool, hookFails);
        QFETCH(int, hookRuns);
        QFETCH(int, pages);
        m_acceptPrint = accept;
        int runs = 0;
        bool pagesSentBeforeHook = false;
        // The hook notes whether the PDF already exists when it runs. If the hook ran before any
        // page was written, pagesSentBeforeHook stays false.
        ReportPreview::setPrintedStatusHook([&] {
            ++runs;
            pagesSentBeforeHook = QFile::exists(m_pdf);
            if (hookFails)
                throw std::runtime_error("no such table: dd_bjmxbls");
        });
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(sourceTemplate(QStringLiteral("sdgrk2"))));
        // The report is prepared before the preview is built, so the print dialog is the only
        // modal the test sees.
        ReportPreview preview(&report, report.prepare());
        // A failing hook's exception leaves print() instead of turning into a false result.
        if (hookFails)
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, preview.print());
        else
            QCOMPARE(preview.print(), accept);
        QCOMPARE(m_modals, QStringList{QStringLiteral("QPrintDialog")});
        QCOMPARE(runs, hookRuns);
        QVERIFY(!pagesSentBeforeHook);
        // 12 lines at 10 a page give 2 pages when printed. The other rows expect 0, because the
        // file was never written.
        QCOMPARE(ReportStaging::pdfPageCount(m_pdf), pages);
    }

    // Printing without a preview offers the print dialog and leaves the hook alone; the
    // preview itself only prints when the operator prints from it.
    void directPrintAndClosedPreview()
    {
        int runs = 0;
        ReportPreview::setPrintedStatusHook([&] { ++runs; });
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(sourceTemplate(QStringLiteral("sdgrk"))));
        // print() on the report goes straight to the print dialog, with no preview shown first.
        QVERIFY(report.print());
        QCOMPARE(m_modals, QStringList{QStringLiteral("QPrintDialog")});
        QCOMPARE(ReportStaging::pdfPageCount(m_pdf), 2);
        QCOMPARE(runs, 0);

        // The file is removed and the record cleared, so the second half can show that opening the
        // preview writes nothing by itself.
        QFile::remove(m_pdf);
        m_modals.clear();
        report.showPreview();
        // The preview itself is the modal here; answerPrint rejects it because it is not a print
        // dialog.
        QCOMPARE(m_modals, QStringList{QStringLiteral("ReportPreview")});
        QVERIFY(!QFile::exists(m_pdf));
        QCOMPARE(runs, 0);
    }

    void previewCommands()
    {
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(sourceTemplate(QStringLiteral("sdgrk"))));
        ReportPreview preview(&report, report.prepare());
        // Two prepared pages, and the preview opens on index 0.
        QCOMPARE(preview.pages().size(), 2);
        QCOMPARE(preview.currentPage(), 0);

        QVERIFY(preview.findNext(QStringLiteral("铜版纸11号")));
        QCOMPARE(preview.currentPage(), 1);
        QVERIFY(preview.findNext(QStringLiteral("铜版纸1")));
        QCOMPARE(preview.currentPage(), 1); // 铜版纸12号, after the one found
        QVERIFY(preview.findNext(QStringLiteral("铜版纸1")));
        QCOMPARE(preview.currentPage(), 0); // round again from the start
        QVERIFY(!preview.findNext(QStringLiteral("不存在的文字")));

        // Actions are found by object name and triggered as the operator would trigger them.
        NAMED_WIDGET(lastPage, QAction, &preview, QStringLiteral("lastPage"));
        lastPage->trigger();
        QCOMPARE(preview.currentPage(), 1);
        NAMED_WIDGET(priorPage, QAction, &preview, QStringLiteral("priorPage"));
        priorPage->trigger();
        QCOMPARE(preview.currentPage(), 0);
        preview.setZoom(2);
        QCOMPARE(preview.zoom(), 2.0);

        // Export names its file in the file dialog; the chosen kind gives the missing suffix.
        m_script.runModal = [this](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            files->selectNameFilter(QStringLiteral("BMP 图片 (*.bmp)"));
            files->selectFile(m_dir->filePath(QStringLiteral("入库单")));
            return int(QDialog::Accepted);
        };
        NAMED_WIDGET(exportPages, QAction, &preview, QStringLiteral("export"));
        exportPages->trigger();
        // Each page is written to its own file: the base name, an underscore, the 1-based page
        // number, then the suffix from the filter.
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("入库单_1.bmp"))));
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("入库单_2.bmp"))));
        // The export showed no prompt, so nothing failed.
        QVERIFY(m_script.shown.isEmpty());

        // Applying the setup prepares the pages again. They stay two, come out at 210 by 297, and
        // the report's template takes the same setup.
        PageSetup a4;
        a4.margins = QMarginsF(15, 15, 15, 15);
        preview.applyPageSetup(a4);
        QCOMPARE(preview.pages().size(), 2);
        QCOMPARE(preview.pages().first().size, QSizeF(210, 297));
        QCOMPARE(report.reportTemplate().page, a4);

        // The prepared pages are saved, then opened in a second preview built with no pages, and
        // must compare equal to the pages saved.
        const QString saved = m_dir->filePath(QStringLiteral("入库单.rmp"));
        QString error;
        QVERIFY2(preview.savePrepared(saved, &error), qPrintable(error));
        const PreparedReport before = preview.pages();
        ReportPreview reopened(&report, {});
        QVERIFY2(reopened.openPrepared(saved, &error), qPrintable(error));
        QVERIFY(reopened.pages() == before);
        NAMED_WIDGET(pageSetup, QAction, &reopened, QStringLiteral("pageSetup"));
        // A preview opened from a saved file offers no page setup.
        QVERIFY(!pageSetup->isEnabled());
    }

    // Load, move and resize an item with the mouse, change a text, save, load again: the
    // file holds exactly the edited template.
    void designerRoundTrip()
    {
        // The template is copied into the temporary directory, so saving never touches the source
        // tree.
        const QString path = m_dir->filePath(QStringLiteral("sdgrk.rmf"));
        QVERIFY(QFile::copy(sourceTemplate(QStringLiteral("sdgrk.rmf")), path));
        Report report;
        bind(report);
        QVERIFY(report.loadFromFile(path));
        const ReportTemplate original = report.reportTemplate();
        ReportDesigner designer(&report);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        DesignCanvas *canvas = designer.canvas();
        // Pixels per millimetre turns each millimetre offset below into a mouse offset, rounded to
        // whole pixels.
        const double mm = canvas->pixelsPerMm();

        // The document number of the master band: its lower right corner 5 mm wider ...
        const QPoint corner = canvas->itemRect(1, 1).bottomRight().toPoint() - QPoint(2, 2);
        QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
        QTest::mouseMove(canvas, corner + QPoint(qRound(5 * mm), 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(qRound(5 * mm), 0));
        QCOMPARE(canvas->selectedBand(), 1);
        QCOMPARE(canvas->selectedItem(), 1);
        // ... and the whole item 10 mm right and 3 mm down.
        const QPoint grab = canvas->itemRect(1, 1).center().toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
        QTest::mouseMove(canvas, grab + QPoint(qRound(10 * mm), qRound(3 * mm)));
        QTest::mouseRelease(canvas, Qt::LeftButton, {},
                            grab + QPoint(qRound(10 * mm), qRound(3 * mm)));
        // The label before it gets a new text through the properties.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->itemRect(1, 0).center().toPoint());
        NAMED_WIDGET(text, QLineEdit, &designer, QStringLiteral("itemText"));
        // Selecting all first makes the committed string replace the whole text instead of being
        // inserted into it.
        text->selectAll();
        QInputMethodEvent typed; // Chinese text comes in through the input method
        typed.setCommitString(QStringLiteral("单号："));
        QApplication::sendEvent(text, &typed);

        // The expected template is the original with exactly the three edits, in millimetres.
        // Comparing whole templates shows that the drags changed nothing else.
        ReportTemplate expected = original;
        ReportItem &number = expected.bands[1].items[1];
        number.rect =
            QRectF(number.rect.topLeft() + QPointF(10, 3), number.rect.size() + QSizeF(5, 0));
        expected.bands[1].items[0].text = QStringLiteral("单号：");
        QVERIFY(designer.editedTemplate() == expected);
        QVERIFY(designer.isModified());

        NAMED_WIDGET(save, QAction, &designer, QStringLiteral("save"));
        // Saving clears the modified flag. A fresh Report with no datasets then reads the file,
        // which must hold the expected template.
        save->trigger();
        QVERIFY(!designer.isModified());
        Report reloaded;
        QVERIFY(reloaded.loadFromFile(path));
        QVERIFY(reloaded.reportTemplate() == expected);
        QVERIFY(m_script.shown.isEmpty());
    }

    // Closing with changes asks first; changes not saved stay out of the file and the report.
    void designerAsksBeforeDroppingChanges()
    {
        const QString path = m_dir->filePath(QStringLiteral("sdgrkw.rmf"));
        QVERIFY(QFile::copy(sourceTemplate(QStringLiteral("sdgrkw.rmf")), path));
        // The file's bytes are kept, so the test can show that closing without saving wrote
        // nothing.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        Report report;
        QVERIFY(report.loadFromFile(path));
        const ReportTemplate original = report.reportTemplate();
        ReportDesigner designer(&report);
        // Deleting item 0 of band 0 leaves the designer with unsaved changes.
        designer.canvas()->select(0, 0);
        designer.deleteSelected();
        // The single answer, No, goes to the question about saving, so the designer closes without
        // saving.
        m_script.answers = {Prompt::No};
        NAMED_WIDGET(close, QAction, &designer, QStringLiteral("close"));
        close->trigger();
        QCOMPARE(m_script.texts(), QStringList{QStringLiteral("报表模板已修改，是否保存？")});
        QVERIFY(report.reportTemplate() == original);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // A template whose file is missing can be made in the designer and is then loaded; the
    // operator is told that it will be made, not that something failed.
    void designerMakesMissingTemplate()
    {
        // The path has no suffix. designFile names the file with .rmf added, both in its notice
        // and on disk.
        const QString path = m_dir->filePath(QStringLiteral("stpt"));
        Report report;
        // Stands in for the operator in the designer: adds a page header with one text item,
        // saves, then accepts.
        m_script.runModal = [this](QDialog *dialog) {
            auto *designer = qobject_cast<ReportDesigner *>(dialog);
            if (!designer)
                return int(QDialog::Rejected);
            designer->addBand(BandKind::PageHeader);
            designer->addItem(ItemKind::Text);
            designer->save();
            return int(QDialog::Accepted);
        };
        report.designFile(path);
        // The only prompt is the notice that the file will be made, and it gives the full file
        // name.
        QCOMPARE(m_script.texts(), QStringList{QStringLiteral("报表模板文件不存在，将新建：") +
                                               path + QStringLiteral(".rmf")});
        Report reloaded;
        QVERIFY(reloaded.loadFromFile(path));
        QCOMPARE(reloaded.fileName(), path + QStringLiteral(".rmf"));
        QCOMPARE(reloaded.reportTemplate().bands.size(), 1);
        // The new text item is the only text on the prepared page, and it carries the text the
        // test expects of a new item.
        QCOMPARE(reloaded.prepare().first().texts(), QStringList{QStringLiteral("文字")});
    }

    // A field item saved before its dataset and field are set would make a template that
    // cannot be opened again: the save is refused, naming the item, and the file stays.
    void incompleteItemIsNotSaved()
    {
        const QString path = m_dir->filePath(QStringLiteral("sdgrkw.rmf"));
        QVERIFY(QFile::copy(sourceTemplate(QStringLiteral("sdgrkw.rmf")), path));
        Report report;
        QVERIFY(report.loadFromFile(path));
        const ReportTemplate original = report.reportTemplate();
        ReportDesigner designer(&report);
        // The new band is the last one. Selecting it with item -1 makes the field item go into it.
        designer.addBand(BandKind::Footer);
        designer.canvas()->select(int(designer.editedTemplate().bands.size()) - 1, -1);
        designer.addItem(ItemKind::Field);
        // After the add, the item count is the new item's 1-based position, and the refusal names
        // that position.
        const auto added = designer.editedTemplate().band(BandKind::Footer)->items.size();
        // save() returns false and shows one failure prompt. Neither the file nor the report takes
        // the footer.
        QVERIFY(!designer.save());
        QCOMPARE(m_script.texts(),
                 QStringList{QStringLiteral("操作失败：报表模板未保存：以下字段项未选定数据集和"
                                            "字段：页脚第%1项")
                                 .arg(added)});
        Report reloaded;
        QVERIFY(reloaded.loadFromFile(path));
        QVERIFY(reloaded.reportTemplate() == original);
        QVERIFY(report.reportTemplate() == original);
    }

    // A template file that cannot be read is replaced in the designer only when the operator
    // agrees.
    void unreadableTemplateIsDesignedAnewAfterAsking_data()
    {
        QTest::addColumn<int>("answer");
        // Each row answers the question about the unreadable file.
        QTest::newRow("no") << Prompt::No;
        QTest::newRow("yes") << Prompt::Yes;
    }

    void unreadableTemplateIsDesignedAnewAfterAsking()
    {
        QFETCH(int, answer);
        const QString path = m_dir->filePath(QStringLiteral("broken.rmf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The field is written as a bare dot, so loading fails, and the question must say how
            // a field is to be written.
            file.write("{\"format\": \"quorin-report\", \"bands\": [{\"band\": \"detail\", "
                       "\"items\": [{\"field\": \".\"}]}]}");
        }
        int designed = 0;
        m_script.runModal = [&](QDialog *dialog) {
            auto *designer = qobject_cast<ReportDesigner *>(dialog);
            if (!designer)
                return int(QDialog::Rejected);
            ++designed;
            designer->addBand(BandKind::PageHeader);
            designer->addItem(ItemKind::Text);
            designer->save();
            return int(QDialog::Accepted);
        };
        // The one scripted answer goes to that question. Yes opens the designer, whose save
        // replaces the file so that it loads again. No leaves the broken file, which still fails
        // to load.
        m_script.answers = {answer};
        Report report;
        report.designFile(path);
        QCOMPARE(m_script.shown.size(), 1);
        QVERIFY(m_script.shown.first().kind == Prompt::Kind::Question);
        QVERIFY(m_script.lastText().contains(QStringLiteral("字段应写作")));
        QCOMPARE(designed, answer == Prompt::Yes ? 1 : 0);
        Report reloaded;
        QCOMPARE(reloaded.loadFromFile(path), answer == Prompt::Yes);
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
