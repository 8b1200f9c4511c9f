/*
 * Drives the sales editor from EditorCase and, where a row asks, a separately made requisition
 * editor, through preview, direct print, save-then-print, the template designer and the .xls menu
 * items. Every modal dialog goes through answer(), which records its class name in m_modals, sends
 * a print dialog's output to a PDF under the database home, and keeps the first preview page's
 * texts in m_texts. Each test copies into the report folder only the templates it needs, so a
 * missing template is simply one not copied. Results are read back from the editor's boxes, from
 * the local database through localText and from the server.
 */
#include "core/Global.h"
#include "core/capitals.h"
#include "core/dbware.h"
#include "documents/dockind.h"
#include "documents/worktable.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/filedialogs.h"
#include "stockout/stockoutkinds.h"
#include "stockout/xzck.h"
#include "stockout/xzckll.h"
#include "tests/stockout/editorcase.h"
#include "tests/support/namedwidget.h"
#include "tests/support/sql.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QtTest>

// Printing from the sales and requisition editors as the operator does it: the forms previewed
// and printed, the lines marked printed, nothing printed without a template; and the work lines
// exported to .xls and imported again.
class TestStockOutPrintWindows : public QObject, public EditorCase<TFormxzck>
{
    Q_OBJECT

private:
    QStringList m_modals; // the dialogs shown, by class
    QStringList m_texts;  // what the last preview showed on its first page
    // When true, answer() calls print() on the preview while it is still open, so the print dialog
    // runs inside it and is recorded after it.
    bool m_printFromPreview = false;
    DocEditorBase *m_saving = nullptr; // the editor whose save the print dialog follows
    QString m_stateAtPrint;            // what its status panel said as the print dialog opened
    // Holds the requisition editor made by editorFor(true); cleanup() releases it before stop().
    std::unique_ptr<TFormxzckll> m_requisition;

    // The template folder sits in the test database's home; the failure messages the tests expect
    // are built from this same path.
    QString reportFolder() { return m_fixture->database().home() + QStringLiteral("report/"); }
    void copyTemplate(const QString &name)
    {
        // mkpath also succeeds when the folder already exists, so a test may copy more than one
        // template.
        QDir().mkpath(reportFolder());
        // Templates are taken from the report folder under the directory named by
        // QUORIN_SOURCE_DIR.
        QVERIFY(QFile::copy(qEnvironmentVariable("QUORIN_SOURCE_DIR") + QStringLiteral("/report/") +
                                name,
                            reportFolder() + name));
    }
    // Answers every modal dialog: a print dialog is accepted with PDF output so a real print runs
    // without a printer, a preview is read and rejected, and any other dialog, such as the
    // designer, is only recorded and rejected.
    int answer(QDialog *dialog)
    {
        m_modals << QString::fromLatin1(dialog->metaObject()->className());
        if (auto *print = qobject_cast<QPrintDialog *>(dialog)) {
            // Sampled while the save that led to this print is still inside its call, to show
            // whether the save was reported before printing began.
            if (m_saving)
                m_stateAtPrint = saveState(*m_saving);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(m_fixture->database().home() +
                                                QStringLiteral("printed.pdf"));
            return int(QDialog::Accepted);
        }
        if (auto *preview = qobject_cast<ReportPreview *>(dialog)) {
            m_texts = preview->pages().value(0).texts();
            if (m_printFromPreview)
                preview->print();
        }
        // Rejecting closes the preview; a print started from it has already finished by then.
        return int(QDialog::Rejected);
    }
    // Empty when the editor has no QLabel named saveState, so a comparison with an expected status
    // then fails rather than crashing.
    static QString saveState(const DocEditorBase &editor)
    {
        const auto *state = NamedWidget::find<QLabel>(&editor, QStringLiteral("saveState"));
        return state ? state->text() : QString();
    }
    // Reads the local database behind dbhouse->adobd, where the tests find the print marks in
    // dd_ckmxbls and dd_ckmxblsll and the printed values in tb_khb and tb_mxb.
    QString localText(const QString &sql) { return selectValue(*dbhouse->adobd, sql).toString(); }
    // Customer K1 (debt 100) and product lines of 3 at 2.5 typed into the sales editor.
    void enterSales(int lines)
    {
        type("Edit21", QStringLiteral("K1"));
        // BitBtn10Click looks up the typed code, so the customer's name and debt are filled in
        // before any line is added.
        editor().BitBtn10Click();
        for (int i = 1; i <= lines; ++i) {
            type("Edit6", QStringLiteral("P1"));
            type("Edit7", QStringLiteral("名片"));
            type("Edit12", QStringLiteral("3"));
            type("Edit13", QStringLiteral("2.5"));
            // Each click adds one line of 3 × 2.5 = 7.5, so two lines make the 15 that
            // salesPreview expects.
            editor().BitBtn1Click();
        }
    }

    // The sales editor, or a requisition editor started on a new document.
    DocEditorBase *editorFor(bool requisition)
    {
        if (!requisition)
            return &editor();
        // Assigning m_requisition destroys any requisition editor an earlier call made in the same
        // test.
        m_requisition = std::make_unique<TFormxzckll>(nullptr);
        m_requisition->iniClick();
        return m_requisition.get();
    }
    // Employee 001 and a line of material M1, 2 at 1.256, typed into a requisition editor.
    static void enterRequisition(TFormxzckll &requisition)
    {
        // The requisition editor's boxes are found by object name within it and set with setText.
        const auto set = [&requisition](const char *name, const QString &text) {
            NAMED_WIDGET(box, QLineEdit, &requisition, QLatin1String(name));
            box->setText(text);
        };
        set("Edit21", QStringLiteral("001"));
        set("Edit3", QStringLiteral("李四"));
        set("Edit6", QStringLiteral("M1"));
        set("Edit7", QStringLiteral("铜版纸"));
        set("Edit12", QStringLiteral("2"));
        set("Edit13", QStringLiteral("1.256"));
        requisition.BitBtn1Click();
    }

private slots:
    void init()
    {
        // Seeds customer K1 with a debt of 100, product P1 at 2.5 and employee 001 for the editors
        // to look up.
        start({"insert into dd_khmcb(khbh,khmc,lxr,lxdh,khdz,pyzjh,qcqkje) "
               "values('K1','华光印务','王五','5550001','东街1号','HGYW',100)",
               "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
               "values('P1','名片',1.2,2.5,'盒','产品')",
               "insert into dd_ywyb(bh,xm,lxdh) values('001','李四','5550002')"});
        // strdyxz and strdyspbh choose the template name: 2 with 是 gives sdgck2.rmf, 1 with 是
        // gives sdgck1.rmf, 2 with 否 gives sdgck2w.rmf.
        GlobalSettings->strdyxz = QStringLiteral("2");
        GlobalSettings->strdyspbh = QStringLiteral("是");
        GlobalSettings->s_qydj = QStringLiteral("是");
        GlobalSettings->strdyhs = QStringLiteral("10");
        GlobalSettings->ss_ws = QStringLiteral("2");
        GlobalSettings->str_savedy = QStringLiteral("否");
        // The recorders live in the one test object, so they are emptied before each test and each
        // data row.
        m_modals.clear();
        m_texts.clear();
        m_saving = nullptr;
        m_stateAtPrint.clear();
        m_printFromPreview = false;
        // From here every modal dialog any editor opens is answered by answer().
        m_fixture->script.runModal = [this](QDialog *dialog) { return answer(dialog); };
        openEditor();
    }
    void cleanup()
    {
        // The requisition editor goes before stop() takes the fixture down.
        m_requisition.reset();
        stop();
    }

    // The preview shows the debts for the whole document; only a print from it marks the
    // lines printed.
    void salesPreview_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QStringList>("modals");
        QTest::addColumn<QString>("state");
        QTest::newRow("closed without printing")
            << false << QStringList{"ReportPreview"} << QStringLiteral("未打印");
        // Printing from the preview records the print dialog after the preview and changes every
        // line's state.
        QTest::newRow("printed from the preview")
            << true << QStringList{"ReportPreview", "QPrintDialog"} << QStringLiteral("已打印");
    }
    void salesPreview()
    {
        QFETCH(bool, print);
        QFETCH(QStringList, modals);
        QFETCH(QString, state);
        copyTemplate(QStringLiteral("sdgck2.rmf"));
        enterSales(2);
        // Received 2 against the debt of 100 and the lines' 15 gives 100 + 15 − 2 = 113, which
        // Edit23 and the form both show.
        type("Edit57", QStringLiteral("2"));
        m_printFromPreview = print;
        // BitBtn5Click previews; with strdyxz 2 and strdyspbh 是 from init the copied sdgck2.rmf is
        // the template used.
        editor().BitBtn5Click();
        QCOMPARE(m_modals, modals);
        // A sales print leaves PrintDocKind at 5 and PrintDocNo at the number in Edit2.
        QCOMPARE(PrintDocKind, 5);
        QCOMPARE(PrintDocNo, text("Edit2"));
        QCOMPARE(text("Edit22"), QStringLiteral("15"));
        QCOMPARE(text("Edit23"), QStringLiteral("113"));
        // The form shows amounts with two decimals: 100.00 before, 2.00 received, 113.00 after and
        // 15.00 in all, beside the customer's name and address.
        for (const char *shown : {"华光印务", "东街1号", "100.00", "2.00", "113.00", "15.00"})
            QVERIFY2(m_texts.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(m_texts.contains(AmountToChineseCapitals(QStringLiteral("15.00"))));
        // Equal minimum and maximum of ddzt mean every line in dd_ckmxbls holds the expected
        // state.
        QCOMPARE(localText(QStringLiteral("select min(ddzt) from dd_ckmxbls")), state);
        QCOMPARE(localText(QStringLiteral("select max(ddzt) from dd_ckmxbls")), state);
    }

    // The save's direct print shows the amounts the lines hold, not a product recomputed from
    // quantity and price.
    void directPrintShowsTheStoredAmounts()
    {
        copyTemplate(QStringLiteral("sdgck2.rmf"));
        enterSales(0);
        // The lines are put straight into the work table with je 1.67 for 1 × 1.666; the stored
        // amounts add to 5.01, while 3 × 1.666 = 4.998 would be 5.00, so 5.01 shows the stored
        // values are the ones printed.
        WorkTable work(SalesKind());
        for (int i = 0; i < 3; ++i)
            work.insertLine({{QStringLiteral("xsdh"), text("Edit2")},
                             {QStringLiteral("spbh"), QStringLiteral("P1")},
                             {QStringLiteral("spmc"), QStringLiteral("名片")},
                             {QStringLiteral("sl"), 1.0},
                             {QStringLiteral("dj"), 1.666},
                             {QStringLiteral("je"), 1.67}});
        // retotalShown brings the editor's totals in line with lines inserted behind its back;
        // panel 3 then shows 5.01.
        editor().retotalShown();
        // prtClick prints at once: only the print dialog shows, no preview.
        editor().prtClick();
        QCOMPARE(m_modals, QStringList{"QPrintDialog"});
        // What the print wrote to the local tables must match the stored amounts: 5.01 with its
        // capitals in total, and no line under 1.67.
        QCOMPARE(localText(QStringLiteral("select ddje from tb_khb")), QStringLiteral("5.01"));
        QCOMPARE(localText(QStringLiteral("select jedx from tb_khb")),
                 AmountToChineseCapitals(QStringLiteral("5.01")));
        QCOMPARE(localText(QStringLiteral("select min(ddje) from tb_mxb")), QStringLiteral("1.67"));
        // Printing leaves every work line's amount as it was.
        for (const QVariantHash &line : work.lines())
            QCOMPARE(line.value(QStringLiteral("je")).toDouble(), 1.67);
        QCOMPARE(panel(3), QStringLiteral("5.01"));
    }

    // No template for the settings: the operator is told, and no form is shown or printed.
    void nothingPrintedWithoutTemplate_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("message");
        // {folder} is replaced with reportFolder() in the test; strdyxz 2 and 1 name sdgck2.rmf
        // and sdgck1.rmf, while 4 names no template.
        QTest::newRow("preview, the file is missing")
            << false << "2" << QStringLiteral("报表模板文件不存在：{folder}sdgck2.rmf");
        QTest::newRow("direct print, the file is missing")
            << true << "1" << QStringLiteral("报表模板文件不存在：{folder}sdgck1.rmf");
        QTest::newRow("preview, the paper setting chooses none")
            << false << "4" << QStringLiteral("打印纸张设置不正确：4");
    }
    void nothingPrintedWithoutTemplate()
    {
        QFETCH(bool, direct);
        QFETCH(QString, paper);
        QFETCH(QString, message);
        // Only the sdgck2w.rmf variant is present, so the sdgck2.rmf that strdyspbh 是 asks for is
        // still missing.
        copyTemplate(QStringLiteral("sdgck2w.rmf"));
        GlobalSettings->strdyxz = paper;
        enterSales(1);
        if (direct)
            editor().prtClick();
        else
            editor().BitBtn5Click();
        // Each refusal is reported as 操作失败： followed by its cause.
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("操作失败：") +
                     QString(message).replace(QStringLiteral("{folder}"), reportFolder()));
        // Neither preview, print dialog nor designer opened.
        QVERIFY(m_modals.isEmpty());
    }

    // The save prints at once when so set; a document whose printout cannot start stays shown,
    // and the operator reads that it is saved.
    void saveThenPrint_data()
    {
        QTest::addColumn<bool>("requisition");
        QTest::addColumn<QString>("savedy");
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<QStringList>("modals");
        QTest::addColumn<QString>("message");
        // A requisition prints from sdgck2wll.rmf and a sales document from sdgck2.rmf; in the
        // last two rows that file is not copied.
        QTest::newRow("sales, printed after its save")
            << false << "是" << true << QStringList{"QPrintDialog"} << QString();
        QTest::newRow("requisition, printed after its save")
            << true << "是" << true << QStringList{"QPrintDialog"} << QString();
        QTest::newRow("a setting with a trailing blank prints nothing")
            << false << "否 " << true << QStringList{} << QString();
        // {number} stands for the number the document was saved under.
        QTest::newRow("sales without its template stays shown")
            << false << "是" << false << QStringList{}
            << QStringLiteral("已保存为{number}，但报表模板文件不存在：{folder}sdgck2.rmf");
        QTest::newRow("requisition without its template stays shown")
            << true << "是" << false << QStringList{}
            << QStringLiteral("已保存为{number}，但报表模板文件不存在：{folder}sdgck2wll.rmf");
    }
    void saveThenPrint()
    {
        QFETCH(bool, requisition);
        QFETCH(QString, savedy);
        QFETCH(bool, withTemplate);
        QFETCH(QStringList, modals);
        QFETCH(QString, message);
        GlobalSettings->str_savedy = savedy;
        if (withTemplate)
            copyTemplate(requisition ? QStringLiteral("sdgck2wll.rmf")
                                     : QStringLiteral("sdgck2.rmf"));
        DocEditorBase *shown = editorFor(requisition);
        if (requisition)
            enterRequisition(*m_requisition);
        else
            enterSales(1);
        // The number is read before saving, since a save that moves on to a new document leaves
        // another number in Edit2.
        NAMED_WIDGET(numberBox, QLineEdit, shown, QStringLiteral("Edit2"));
        const QString number = numberBox->text();
        // Yes answers the question the save may ask before it stores the document.
        m_fixture->script.answers = {Prompt::Yes};
        // Lets answer() sample this editor's status text as the print dialog opens.
        m_saving = shown;
        shown->BitBtn6Click();
        QCOMPARE(m_modals, modals);
        // The save is reported before the print dialog opens, and stays reported.
        const QString saved = QStringLiteral("已保存为") + number;
        // With a print, the status already read 已保存为 and the number when the print dialog opened;
        // without one the sample stays empty.
        QCOMPARE(m_stateAtPrint, modals.isEmpty() ? QString() : saved);
        QCOMPARE(saveState(*shown), saved);
        // In every row the document is stored exactly once on the server, also where its printout
        // could not start.
        QCOMPARE(m_fixture
                     ->serverValue(QStringLiteral("select count(*) from %1 where xsdh= :n")
                                       .arg(shown->kind().headerTable),
                                   {{"n", number}})
                     .toInt(),
                 1);
        // A message marks the rows without a template: there the editor keeps the saved document,
        // its number and its one line; in the other rows it moves on to an empty document.
        const bool keptShown = !message.isEmpty();
        QCOMPARE(numberBox->text() == number, keptShown);
        QCOMPARE(WorkTable(shown->kind()).lines().size(), keptShown ? 1 : 0);
        if (keptShown)
            QCOMPARE(m_fixture->script.lastText(),
                     QString(message)
                         .replace(QStringLiteral("{folder}"), reportFolder())
                         .replace(QStringLiteral("{number}"), number));
    }

    // The designer opens a template that does not exist yet as a new one.
    void designerOpensTheChosenTemplate()
    {
        // With strdyspbh 否 and strdyxz 2 the name is sdgck2w.rmf, which was not copied, so the
        // operator is told it will be created.
        GlobalSettings->strdyspbh = QStringLiteral("否");
        // BitBtn8Click opens the designer, which answer() records and rejects.
        editor().BitBtn8Click();
        QCOMPARE(m_modals, QStringList{"ReportDesigner"});
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("报表模板文件不存在，将新建：") +
                                                   reportFolder() + QStringLiteral("sdgck2w.rmf"));
    }

    // A requisition previews on its own form and, printed, marks no line.
    void requisitionPreviewMarksNothing()
    {
        copyTemplate(QStringLiteral("sdgck2wll.rmf"));
        // Even with strdyxz 1 the requisition previews from sdgck2wll.rmf, the only template
        // copied here.
        GlobalSettings->strdyxz = QStringLiteral("1");
        GlobalSettings->ss_ws = QStringLiteral("3");
        editorFor(true);
        enterRequisition(*m_requisition);
        m_printFromPreview = true;
        m_requisition->BitBtn5Click();
        QCOMPARE(m_modals, (QStringList{"ReportPreview", "QPrintDialog"}));
        // The form is the requisition's own, and the price 1.256 appears as 1.26.
        QVERIFY(m_texts.contains(QStringLiteral("领料出库单")));
        QVERIFY(m_texts.contains(QStringLiteral("1.26")));
        // No customer address or salesman reaches tb_khb for a requisition; the concatenation
        // reads back empty.
        QCOMPARE(localText(QStringLiteral("select khdz || ywy from tb_khb")), QString());
        // Though printed, the requisition's line in dd_ckmxblsll stays 未打印, unlike the sales lines
        // in salesPreview.
        QCOMPARE(localText(QStringLiteral("select ddzt from dd_ckmxblsll")),
                 QStringLiteral("未打印"));
    }

    // The work grid exported to .xls and read back gives the same lines, Chinese text included.
    void xlsRoundTrip_data()
    {
        QTest::addColumn<bool>("requisition");
        QTest::newRow("sales") << false;
        QTest::newRow("requisition") << true;
    }
    void xlsRoundTrip()
    {
        QFETCH(bool, requisition);
        DocEditorBase *shown = editorFor(requisition);
        const DocKind &kind = shown->kind();
        NAMED_WIDGET(numberBox, QLineEdit, shown, QStringLiteral("Edit2"));
        const QString number = numberBox->text();
        WorkTable work(kind);
        // The first line carries a code with a leading zero and full-width signs that must come
        // back unchanged; the second leaves out xhgg and bzsm, which compare as empty on both
        // sides.
        work.insertLine({{kind.keyColumn, number},
                         {QStringLiteral("spbh"), QStringLiteral("00123")},
                         {QStringLiteral("spmc"), QStringLiteral("镕铸铭牌（大）")},
                         {QStringLiteral("xhgg"), QStringLiteral("80克×1092mm")},
                         {QStringLiteral("dw"), QStringLiteral("张")},
                         {QStringLiteral("sl"), 3.0},
                         {QStringLiteral("dj"), 1.333},
                         {QStringLiteral("je"), 3.999},
                         {QStringLiteral("bzsm"), QStringLiteral("客户自提，勿压")}});
        work.insertLine({{kind.keyColumn, number},
                         {QStringLiteral("spbh"), QStringLiteral("P2")},
                         {QStringLiteral("spmc"), QStringLiteral("信封")},
                         {QStringLiteral("dw"), QStringLiteral("令")},
                         {QStringLiteral("sl"), 0.5},
                         {QStringLiteral("dj"), 12.5},
                         {QStringLiteral("je"), 6.25}});
        shown->retotalShown();
        // The lines are kept before export so the import can be compared with them once the grid
        // is emptied.
        const QList<QVariantHash> exported = work.lines();
        const QString file = m_fixture->database().home() + QStringLiteral("工作行.xls");
        // The save dialog is scripted to answer with this path; the script is cleared after the
        // import.
        FileDialogs::setScript(
            [&file](const FileDialogs::SaveRequest &) { return FileDialogs::SaveAnswer{file}; });
        // While exporting, file URLs go to ignoreUrl, so a request to open the written workbook
        // does nothing in the test.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ignoreUrl");
        const auto menu = [shown](const char *name) {
            NAMED_WIDGET(item, QAction, shown, QLatin1String(name));
            item->trigger();
        };
        menu("Excel1");
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("数据导出完毕！"));
        // N4 empties the work lines after a question, answered Yes here.
        m_fixture->script.answers = {Prompt::Yes};
        menu("N4");
        QVERIFY(work.lines().isEmpty());
        // An unchanged count of shown boxes after the import means the import reported nothing.
        const qsizetype boxes = m_fixture->script.shown.size();
        menu("N1");
        FileDialogs::setScript({});
        QCOMPARE(m_fixture->script.shown.size(), boxes);
        const QList<QVariantHash> imported = work.lines();
        QCOMPARE(imported.size(), exported.size());
        // Values are compared as text, so 3.999, 0.5 and 12.5 must come back with the same digits.
        for (int i = 0; i < imported.size(); ++i)
            for (const char *field : {"spbh", "spmc", "xhgg", "dw", "sl", "dj", "je", "bzsm"})
                QCOMPARE(imported.at(i).value(QLatin1String(field)).toString(),
                         exported.at(i).value(QLatin1String(field)).toString());
    }

public slots:
    // Takes file URLs during the export and does nothing with them; being a slot lets
    // setUrlHandler call it by name.
    void ignoreUrl(const QUrl &) {}
};

QTEST_MAIN(TestStockOutPrintWindows)
#include "tst_stockoutprintwindows.moc"
