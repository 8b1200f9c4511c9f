// The debt boxes of the document editors, worked by keyboard on shown windows, for amounts finer
// than a cent: what the boxes show before a save is what the save stores, to the cent, and a
// save that no other workstation disturbed says nothing about changed debts.
#include "core/Global.h"
#include "core/dbware.h"
#include "core/partnerbook.h"
#include "documents/doceditor.h"
#include "documents/dockind.h"
#include "finance/gystj.h"
#include "finance/khtj.h"
#include "finance/statementbuild.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/listgrid.h"
#include "platform/text/money.h"
#include "platform/ui/prompt.h"
#include "platform/ui/statuspanels.h"
#include "stockin/stockinkind.h"
#include "stockin/xzrk.h"
#include "stockout/stockoutkinds.h"
#include "stockout/xzck.h"
#include "tests/support/adminlogin.h"
#include "tests/support/namedwidget.h"
#include "tests/support/pickbyenter.h"
#include "tests/support/previousversion.h"
#include "tests/support/programfixture.h"
#include "tests/support/sql.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

class TestEditorDebts : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;
    std::unique_ptr<DocEditorBase> m_editor;

    QString text(const char *name) const
    {
        const auto *box = NamedWidget::find<QLineEdit>(m_editor.get(), QLatin1String(name));
        return box ? box->text() : QString();
    }

    // The box's text replaced by keys, as a clerk selects it and types over it.
    void typeOver(const char *name, const QString &text)
    {
        NAMED_WIDGET(edit, QLineEdit, m_editor.get(), QLatin1String(name));
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    void enter(const char *name, const QString &text)
    {
        typeOver(name, text);
        NAMED_WIDGET(box, QLineEdit, m_editor.get(), QLatin1String(name));
        QTest::keyClick(box, Qt::Key_Return);
    }

    void press(const char *button)
    {
        NAMED_WIDGET(b, QPushButton, m_editor.get(), QLatin1String(button));
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
    }

    // One line typed in and added: goods code, quantity and price.
    void addLine(const QString &goods, const QString &quantity, const QString &price)
    {
        enter("Edit6", goods);
        typeOver("Edit12", quantity);
        typeOver("Edit13", price);
        press("BitBtn1");
    }

    // A new document's editor shown, its partner entered by code.
    bool openNew(bool stockIn, const QString &partner)
    {
        if (stockIn)
            m_editor = std::make_unique<TFormxzrk>(nullptr);
        else
            m_editor = std::make_unique<TFormxzck>(nullptr);
        m_editor->iniClick();
        m_editor->show();
        if (!QTest::qWaitForWindowActive(m_editor.get()))
            return false;
        enter("Edit21", partner);
        return true;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        Prompt::setScript(&m_program->script);
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        GlobalSettings->str_savedy = QStringLiteral("否");
        // Opening debts as older data may hold them, finer than a cent.
        for (const char *sql : {"insert into dd_gysmcb(gysbh,gysmc,qcqkje,zjhje,zfkje) "
                                "values('G1','东方纸业',100.004,0,0)",
                                "insert into dd_khmcb(khbh,khmc,qcqkje,zxsje,zskje) "
                                "values('K1','华光印务',100.004,0,0)",
                                "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
                                "values('M1','铜版纸',0.035,0,'张','物料')",
                                "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
                                "values('P1','名片',0,2.5,'盒','产品')",
                                "insert into dd_kcb(spbh,kcsl) values('P1',1000)"})
            m_program->serverExec(QString::fromUtf8(sql));
        // A picker is worked as the clerk does: Enter on its current row.
        m_program->script.runModal = [](QDialog *picker) { return pickByEnter(picker); };
    }
    void cleanup()
    {
        QVERIFY2(m_program->errors.isEmpty(), qPrintable(m_program->errors.join('\n')));
        m_editor.reset();
        Prompt::setScript(nullptr);
        m_program.reset();
    }

    void boxesShowWhatIsStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("quantities"); // a line each, with its price
        QTest::addColumn<QStringList>("prices");
        QTest::addColumn<double>("amount"); // the total the editor shows and stores
        // 7 x 0.035 = 0.245 counts as 0.25; the 10.005 paid is kept as 10.01.
        QTest::newRow("stock-in, a line of half a cent")
            << "rk" << QStringList{"7"} << QStringList{"0.035"} << 0.25;
        QTest::newRow("sales") << "ck" << QStringList{"3"} << QStringList{"2.5"} << 7.5;
        // Lines that cancel to -1.455, which a sum of doubles leaves a hair above.
        QTest::newRow("sales, lines cancelling to minus half a cent")
            << "ck" << QStringList{"-1", "1"} << QStringList{"280.905", "279.45"} << -1.46;
        QTest::newRow("sales, lines cancelling to half a cent")
            << "ck" << QStringList{"1", "-1"} << QStringList{"280.905", "279.45"} << 1.46;
    }
    void boxesShowWhatIsStored()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, prices);
        QFETCH(double, amount);
        const bool stockIn = kind == QLatin1String("rk");
        const DocKind &docKind = stockIn ? StockInKind() : SalesKind();
        const QString partner = stockIn ? QStringLiteral("G1") : QStringLiteral("K1");
        const auto shown = [](qint64 cents) { return ValueText::number(Money::amount(cents)); };
        // Two documents in a row: the second starts from the first one's debt after.
        qint64 before = 10000;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(openNew(stockIn, partner));
            QCOMPARE(text("Edit17"), shown(before));
            for (qsizetype i = 0; i < quantities.size(); ++i)
                addLine(stockIn ? QStringLiteral("M1") : QStringLiteral("P1"), quantities.at(i),
                        prices.at(i));
            typeOver("Edit57", QStringLiteral("10.005"));
            const qint64 after = before + Money::cents(amount) - 1001;
            NAMED_WIDGET(panels, StatusPanels, m_editor.get(), QStringLiteral("sb1"));
            QCOMPARE(panels->panelText(3), ValueText::number(amount));
            QCOMPARE(text("Edit22"), ValueText::number(amount));
            QCOMPARE(text("Edit23"), shown(after));

            const QString number = text("Edit2");
            m_program->script.shown.clear();
            press("BitBtn6");
            QCOMPARE(m_program->script.texts(), QStringList());
            const auto stored = [&](const char *column) {
                return m_program
                    ->serverValue(
                        QStringLiteral("select %1 from %2 where %3= :n")
                            .arg(QLatin1String(column), docKind.headerTable, docKind.keyColumn),
                        {{QStringLiteral("n"), number}})
                    .toDouble();
            };
            QCOMPARE(stored("je"), amount);
            QCOMPARE(stored("yqqzje"), Money::amount(before));
            QCOMPARE(stored("ljqkje"), Money::amount(after));
            // The newest debt after is the partner's debt, to the cent.
            QCOMPARE(PartnerBook::currentDebt(docKind.account, partner), after);
            before = after;
            m_editor.reset();
        }
    }

    // A database of the release before whole cents (documents of 7 x 0.035 whose totals, and
    // the partners', are plain sums), opened through the login: the box, the look-up, the
    // statistics and the statement agree in cents, and a save says nothing of changed debts.
    void olderDatabaseCountsInCents_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("before");   // 以往欠款 of a new document
        QTest::addColumn<QString>("openings"); // the statistics' 合计 of 期初欠款
        QTest::newRow("stock-in") << false << "G7"
                                  << "0.5"
                                  << "100.00";
        // 12.345 - 0.005 + 0.245 + 0.245; openings 100.004 + 12.345 + 0.005 + 2.675.
        QTest::newRow("sales") << true << "K7"
                               << "12.84"
                               << "115.04";
    }
    void olderDatabaseCountsInCents()
    {
        QFETCH(bool, customers);
        QFETCH(QString, partner);
        QFETCH(QString, before);
        QFETCH(QString, openings);
        PreviousVersion::write(*m_program->database().openServer());
        QCOMPARE(AdminLogin(nullptr), int(QDialog::Accepted));

        const DocKind &docKind = customers ? SalesKind() : StockInKind();
        QVERIFY(openNew(!customers, partner));
        QCOMPARE(text("Edit17"), before);
        addLine(customers ? QStringLiteral("P1") : QStringLiteral("M1"), QStringLiteral("1"),
                QStringLiteral("1"));
        typeOver("Edit57", QStringLiteral("0.5"));
        const qint64 after = Money::cents(before.toDouble()) + 50;
        QCOMPARE(text("Edit23"), ValueText::number(Money::amount(after)));
        const QString number = text("Edit2");
        m_program->script.shown.clear();
        press("BitBtn6");
        QCOMPARE(m_program->script.texts(), QStringList());
        m_editor.reset();
        QCOMPARE(m_program
                     ->serverValue(QStringLiteral("select ljqkje from %1 where %2= :n")
                                       .arg(docKind.headerTable, docKind.keyColumn),
                                   {{QStringLiteral("n"), number}})
                     .toDouble(),
                 Money::amount(after));
        QCOMPARE(PartnerBook::currentDebt(docKind.account, partner), after);

        const QString owed = QString::number(Money::amount(after), 'f', 2);
        PartnerStatsForm *stats =
            customers ? static_cast<PartnerStatsForm *>(new TFormkhtj) : new TFormgystj;
        GridModel *rows = stats->dbgrid3->model();
        QCOMPARE(rows->text(1, 0), partner);
        QCOMPARE(rows->text(1, 7), owed);
        QCOMPARE(rows->footerText(4), openings);
        delete stats;

        // The statement that holds the documents closes on the debt, and the next day's, which
        // adds them up before its period, opens on it.
        const QDate today = QDate::currentDate();
        const struct
        {
            int from, to;
            QString row;
        } statements[] = {{-7, 0, QStringLiteral("总计")},
                          {1, 1, QStringLiteral("上期余额(欠款)")}};
        for (const auto &statement : statements) {
            StatementBuild(customers ? Side::Customer : Side::Supplier, *dbhouse->adoconn,
                           *dbhouse->adobd, today)
                .buildOne(partner, QString(),
                          {QDateTime(today.addDays(statement.from), QTime(0, 0)),
                           QDateTime(today.addDays(statement.to), QTime(0, 0))});
            QCOMPARE(selectValue(*dbhouse->adobd,
                                 QStringLiteral("select coalesce(qkje,0)-coalesce(ye,0) from "
                                                "x_cwmxb where strdrq= :row"),
                                 {{QStringLiteral("row"), statement.row}})
                         .toDouble(),
                     Money::amount(after));
        }
    }
};

QTEST_MAIN(TestEditorDebts)
#include "tst_editordebts.moc"
