/*
 * Checks the customer and supplier statistics windows, TFormkhtj and TFormgystj, both used through
 * PartnerStatsForm, on the same cases. It reads the rows and footer of their grid model as text.
 * Partners, opening balances, documents, returns and ledger rows are inserted straight into the
 * server, either before a window opens or before its query button is pressed. Exports run with a
 * scripted save dialog, and the file URLs they open are caught by openUrl instead of launched.
 * cleanup undoes the URL handler and the dialog script and deletes the window before the fixture.
 */
#include "core/dbware.h"
#include "finance/gystj.h"
#include "finance/khtj.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/filedialogs.h"
#include "tests/support/programfixture.h"

#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPartnerStats : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;
    // The open window, also held by the global Formkhtj or Formgystj. cleanup deletes it.
    PartnerStatsForm *m_window = nullptr;
    // File URLs that an export asked the desktop to open.
    QList<QUrl> m_opened;

    Prompt::Script &script() { return m_program->script; }
    void exec(const QString &sql) { m_program->serverExec(sql); }

    PartnerStatsForm *openWindow(bool customers)
    {
        if (customers)
            m_window = Formkhtj = new TFormkhtj;
        else
            m_window = Formgystj = new TFormgystj;
        return m_window;
    }

    // Each listed partner as "code name opening documents paid arrears".
    QStringList listed()
    {
        QStringList lines;
        // Columns 2 and 3 are left out of each line.
        GridModel *model = m_window->dbgrid3->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column : {0, 1, 4, 5, 6, 7})
                cells << model->text(row, column);
            lines << cells.join(QLatin1Char(' '));
        }
        return lines;
    }

    QStringList footer()
    {
        QStringList cells;
        // The footer label and the sums under the four amount columns.
        for (int column : {0, 4, 5, 6, 7})
            cells << m_window->dbgrid3->model()->footerText(column);
        return cells;
    }

    static void sides()
    {
        QTest::addColumn<bool>("customers");
        QTest::newRow("customers") << true;
        QTest::newRow("suppliers") << false;
    }

    // A partner with an opening balance of 1000, as its editor leaves it: the opening amount
    // on the partner and its opening-balance document, no other document yet.
    void partnerWithOpeningBalance(bool customers)
    {
        // K1 opens at 1000 together with its sfqc 'Y' document of the same amount, and K2 has no
        // balance. K1's phone is 13800 and K2's is 139.
        if (customers) {
            exec(
                u"insert into dd_khmcb (khbh, khmc, lxdh, qcqkje) values ('K1', '甲印务', '13800', 1000), ('K2', '乙纸业', '139', 0)"_s);
            exec(u"insert into dd_ckhzb (xsdh, khbh, je, sfqc) values ('CK0', 'K1', 1000, 'Y')"_s);
        } else {
            exec(
                u"insert into dd_gysmcb (gysbh, gysmc, lxdh, qcqkje) values ('K1', '甲印务', '13800', 1000), ('K2', '乙纸业', '139', 0)"_s);
            exec(u"insert into dd_rkhzb (ddbh, khbh, je, sfqc) values ('RK0', 'K1', 1000, 'Y')"_s);
        }
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        m_opened.clear();
        // Routes every file URL the code opens to openUrl, so nothing is launched.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        FileDialogs::setScript({});
        delete m_window;
        m_window = nullptr;
        m_program.reset();
    }

    // A slot, so that setUrlHandler can call it by name.
    void openUrl(const QUrl &url) { m_opened << url; }

    void arrearsCountTheOpeningBalanceOnce_data() { sides(); }
    void arrearsCountTheOpeningBalanceOnce()
    {
        QFETCH(bool, customers);
        partnerWithOpeningBalance(customers);
        openWindow(customers);
        // The opening document counts only as the opening 1000, not among the documents.
        QCOMPARE(listed(), (QStringList{"K1 甲印务 1000.00 0.00 0.00 1000.00",
                                        "K2 乙纸业 0.00 0.00 0.00 0.00"}));

        // A document of 500 with 200 paid on it and 50.10 paid freely, stored totals that
        // still count the opening document, and a row of the other kind under the same code.
        const QString kind = customers ? u"应收款"_s : u"应付款"_s;
        const QString other = customers ? u"应付款"_s : u"应收款"_s;
        if (customers) {
            exec(u"insert into dd_ckhzb (xsdh, khbh, je) values ('CK1', 'K1', 500)"_s);
            // The expected figures below differ from these stored totals, so the window works from
            // the rows themselves.
            exec(u"update dd_khmcb set zxsje = 1500, zskje = 200 where khbh = 'K1'"_s);
        } else {
            exec(u"insert into dd_rkhzb (ddbh, khbh, je) values ('RK1', 'K1', 500)"_s);
            exec(u"update dd_gysmcb set zjhje = 1500, zfkje = 200 where gysbh = 'K1'"_s);
        }
        exec(u"insert into dd_hkb (zddh, khbh, hkje, bz) values ('CW1', 'K1', 200, '%1'), "
             "('CW2', 'K1', 50.1, '%1'), ('CW3', 'K1', 999, '%2'), ('CW4', 'K2', 0.2, '%1')"_s.arg(
                 kind, other));
        // Re-queries the rows. For K1, documents are 500 (CK1 only) and paid is 200 + 50.1 =
        // 250.10 without CW3's 999, so arrears are 1000 + 500 − 250.10 = 1249.90. K2's free 0.2
        // gives arrears of −0.20.
        m_window->BitBtn1->click();
        QCOMPARE(listed(), (QStringList{"K1 甲印务 1000.00 500.00 250.10 1249.90",
                                        "K2 乙纸业 0.00 0.00 0.20 -0.20"}));
        // Sums of the rows: 250.10 + 0.20 = 250.30 and 1249.90 − 0.20 = 1249.70.
        QCOMPARE(footer(), (QStringList{"合计：", "1000.00", "500.00", "250.30", "1249.70"}));

        // 139 appears only in K2's phone, so the filter keeps K2 and the footer sums it alone.
        m_window->Edit1->setText(u"139"_s);
        m_window->BitBtn1->click();
        QCOMPARE(listed(), QStringList{"K2 乙纸业 0.00 0.00 0.20 -0.20"});
        QCOMPARE(footer(), (QStringList{"合计：", "0.00", "0.00", "0.20", "-0.20"}));
    }

    // Returns come off the documents as in the statements, so that both tell one debt; odd
    // cents stay cents.
    void returnsComeOff_data() { sides(); }
    void returnsComeOff()
    {
        QFETCH(bool, customers);
        partnerWithOpeningBalance(customers);
        const QString kind = customers ? u"应收款"_s : u"应付款"_s;
        if (customers) {
            exec(u"insert into dd_ckhzb (xsdh, khbh, je) values ('CK1', 'K1', 500)"_s);
            exec(u"insert into dd_ckhzbth (xsdh, khbh, je) values ('TH1', 'K1', 60.01)"_s);
        } else {
            exec(u"insert into dd_rkhzb (ddbh, khbh, je) values ('RK1', 'K1', 500)"_s);
            exec(u"insert into dd_rkhzbth (ddbh, khbh, je) values ('TH1', 'K1', 60.01)"_s);
        }
        exec(u"insert into dd_hkb (zddh, khbh, hkje, bz) values ('CW1', 'K1', 0.01, '%1')"_s.arg(
            kind));
        openWindow(customers);
        // Documents are 500 − 60.01 = 439.99, and arrears are 1000 + 439.99 − 0.01 = 1439.98.
        QCOMPARE(listed(), (QStringList{"K1 甲印务 1000.00 439.99 0.01 1439.98",
                                        "K2 乙纸业 0.00 0.00 0.00 0.00"}));
    }

    // Money owed in whole cents, as the statements count it: an opening of 12.345 and a document
    // of 0.005 owe 12.35 + 0.01; openings of 12.345, 0.005 and 2.675 add up to 15.04.
    void halfCentsCountAsTheStatementCounts_data() { sides(); }
    void halfCentsCountAsTheStatementCounts()
    {
        QFETCH(bool, customers);
        const QString partners =
            customers ? u"dd_khmcb (khbh, khmc"_s : u"dd_gysmcb (gysbh, gysmc"_s;
        const QString documents = customers ? u"dd_ckhzb (xsdh"_s : u"dd_rkhzb (ddbh"_s;
        exec(u"insert into %1, qcqkje) values ('K1', '甲印务', 12.345), ('K2', '乙纸业', 0.005), "
             "('K3', '丙包装', 2.675)"_s.arg(partners));
        // D0 is the opening document. D1 and D2 of 0.005 each count a cent apiece, so K1's
        // documents show 0.02.
        exec(u"insert into %1, khbh, je, sfqc) values ('D0', 'K1', 12.345, 'Y'), ('D1', 'K1', "
             "0.005, null), ('D2', 'K1', 0.005, null)"_s.arg(documents));
        exec(u"insert into dd_hkb (zddh, khbh, hkje, bz) values ('CW1', 'K1', 0.005, '%1')"_s.arg(
            customers ? u"应收款"_s : u"应付款"_s));
        openWindow(customers);
        // K1 owes 12.35 + 0.02 − 0.01 = 12.36, and 2.675 rounds up to 2.68. The footer gives 12.35
        // + 0.01 + 2.68 = 15.04 and 12.36 + 0.01 + 2.68 = 15.05.
        QCOMPARE(listed(),
                 (QStringList{"K1 甲印务 12.35 0.02 0.01 12.36", "K2 乙纸业 0.01 0.00 0.00 0.01",
                              "K3 丙包装 2.68 0.00 0.00 2.68"}));
        // The footer adds the cents the rows show.
        QCOMPARE(footer(), (QStringList{"合计：", "15.04", "0.02", "0.01", "15.05"}));
    }

    void exportNamesTheFileByTheChosenFormat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        // Filter 1 writes Excel. .xls is added unless the name already ends in xls in any case,
        // even without a dot; any other extension gets .xls after it. start holds the expected
        // leading bytes.
        QTest::newRow("xls added") << "a" << 1 << "a.xls" << QByteArray::fromHex("0900");
        QTest::newRow("own extension kept")
            << "a.XLS" << 1 << "a.XLS" << QByteArray::fromHex("0900");
        QTest::newRow("no dot needed") << "axls" << 1 << "axls" << QByteArray::fromHex("0900");
        QTest::newRow("other extension")
            << "a.txt" << 1 << "a.txt.xls" << QByteArray::fromHex("0900");
        // Filter 3 writes CSV, whose start is not checked; filter 5 writes RTF.
        QTest::newRow("csv") << "b" << 3 << "b.csv" << QByteArray();
        QTest::newRow("rtf") << "c" << 5 << "c.rtf" << QByteArray("{\\rtf");
    }
    void exportNamesTheFileByTheChosenFormat()
    {
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        partnerWithOpeningBalance(true);
        openWindow(true);
        const QString folder = m_program->database().home();
        QString offered;
        // Stands in for the save dialog. It records the filter string offered and answers with the
        // typed name in the database home and the chosen filter index.
        FileDialogs::setScript([&](const FileDialogs::SaveRequest &request) {
            offered = request.filter;
            return FileDialogs::SaveAnswer{folder + typed, filter};
        });
        m_window->BitBtn2->click();
        QVERIFY(offered.startsWith(u"Excel 文档 (*.xls)|*.XLS|Text files (*.txt)|"_s));
        QFile file(folder + written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.startsWith(start) && bytes.contains("K1"),
                 bytes.left(40).toHex().constData());
        QCOMPARE(script().shown.size(), 1);
        QCOMPARE(script().shown.first().caption, u"提示"_s);
        QCOMPARE(script().shown.first().text, u"导出成功  "_s);
        // After success the export opens the folder it wrote to. The home path ends in a
        // separator, which chopped(1) drops.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(folder.chopped(1))});
    }

    void exportAsksBeforeReplacingAFile()
    {
        partnerWithOpeningBalance(false);
        openWindow(false);
        const QString name = m_program->database().home() + u"old.xls"_s;
        // An existing file that the scripted answer points at.
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        FileDialogs::setScript([&](const FileDialogs::SaveRequest &) {
            return FileDialogs::SaveAnswer{name, 1};
        });
        // Refusing the overwrite leaves the old bytes in place and opens no folder.
        script().answers = {Prompt::No};
        m_window->BitBtn2->click();
        QCOMPARE(script().texts(), QStringList{u"文件名已存在，是否覆盖   "_s});
        QVERIFY(script().shown.first().kind == Prompt::Kind::Confirm);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QVERIFY(m_opened.isEmpty());
    }

    void printShowsAPreview()
    {
        partnerWithOpeningBalance(false);
        openWindow(false);
        bool previewed = false;
        script().runModal = [&](QDialog *dialog) {
            previewed = qobject_cast<QPrintPreviewDialog *>(dialog) != nullptr;
            return 0;
        };
        m_window->BitBtn3->click();
        QVERIFY(previewed);
    }
};

QTEST_MAIN(TestPartnerStats)
#include "tst_partnerstats.moc"
