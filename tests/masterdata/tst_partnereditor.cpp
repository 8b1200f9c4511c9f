/*
 * Exercises the supplier and customer editors against the server database. It checks the stored
 * partner row and the opening document that is written alongside it from the balance in Edit11.
 * PartnerSide gives each side its table and key names, so one set of queries serves both sides,
 * and most tests run once per side. The helpers read whole rows as "|"-joined texts, so a snapshot
 * taken before an action can be compared exactly afterwards. saveNew and saveChanged drive new
 * mode and modify mode and save with BitBtn1.
 */
#include "core/dbware.h"
#include "masterdata/partnereditor.h"
#include "masterdata/partnerside.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "tests/support/programfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// The data column is an int: nonzero means customer, zero means supplier.
const PartnerSide &sideOf(int customer)
{
    return customer ? PartnerSide::customer() : PartnerSide::supplier();
}

// Read once at start-up, and every expected number and date is built from this one value.
const QDate Today = QDate::currentDate();

} // namespace

class TestPartnerEditor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;
    // The test's own connection to the server, opened in initTestCase and released before the
    // fixture. Setup and checks go through it, apart from the rows handed to the editors.
    std::unique_ptr<Connection> m_db;

    Prompt::Script &script() { return m_program->script; }

    // Binds each hash entry as a named parameter and runs the statement; nothing is returned.
    void exec(const QString &sql, const QVariantHash &params = {})
    {
        Dataset q(m_db.get(), QStringLiteral("test"));
        q.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParameter(it.key(), it.value());
        q.execute();
    }

    // Every row of a statement, one text per row: the columns' values joined by "|".
    QStringList rows(const QString &sql, const QString &code)
    {
        Dataset q(m_db.get(), QStringLiteral("test"));
        q.setSql(sql);
        // A null code binds nothing, for statements without :code, which is why callers pass {}.
        if (!code.isNull())
            q.setParameter(QStringLiteral("code"), code);
        q.open();
        QStringList result;
        for (q.first(); !q.eof(); q.next()) {
            QStringList values;
            for (int c = 0; c < q.fieldCount(); ++c)
                values << ValueText::of(q.value(c));
            result << values.join(QLatin1Char('|'));
        }
        return result;
    }

    // Returns the chosen columns of the partner whose key is code; an empty list means no such
    // partner.
    QStringList partner(const PartnerSide &side, const QString &code, const QString &columns)
    {
        return rows(QStringLiteral("select ") + columns + QStringLiteral(" from ") +
                        side.account.partnerTable + QStringLiteral(" where ") +
                        side.account.partnerKey + QStringLiteral(" = :code"),
                    code);
    }

    // The partner's documents, whole rows, flagged ones and others alike.
    QStringList documents(const PartnerSide &side, const QString &code)
    {
        // Header rows come first in headerKey order and then line rows in iid order, so two
        // snapshots compare position by position.
        return rows(QStringLiteral("select * from ") + side.account.headerTable +
                        QStringLiteral(" where khbh = :code order by ") + side.account.headerKey,
                    code) +
               rows(QStringLiteral("select * from ") + side.account.lineTable +
                        QStringLiteral(" where khbh = :code order by iid"),
                    code);
    }

    // The opening document as number|date|amount of the header, then the line's amount.
    QStringList opening(const PartnerSide &side, const QString &code)
    {
        // Only rows flagged sfqc = 'Y' are read, with the header row before the line row.
        return rows(QStringLiteral("select ") + side.account.headerKey +
                        QStringLiteral(", drq, je, ljqkje, bzsm from ") + side.account.headerTable +
                        QStringLiteral(" where sfqc = 'Y' and khbh = :code"),
                    code) +
               rows(QStringLiteral("select ") + side.account.headerKey +
                        QStringLiteral(", drq, spbh, sl, dj, je, bzsm from ") +
                        side.account.lineTable +
                        QStringLiteral(" where sfqc = 'Y' and khbh = :code"),
                    code);
    }

    // An ordinary document of the partner, numbered as today's first of the operator.
    QString addOrdinaryDocument(const PartnerSide &side, const QString &code)
    {
        // The number is CK or RK, then today as yyMMdd, then the operator id, then serial 0001.
        // With OperatorId 007 a supplier document is RK, the date and 0070001.
        const QString number = (side.isCustomer() ? QStringLiteral("CK") : QStringLiteral("RK")) +
                               Today.toString(QStringLiteral("yyMMdd")) + OperatorId +
                               QStringLiteral("0001");
        const QVariantHash params{{QStringLiteral("n"), number},
                                  {QStringLiteral("k"), code},
                                  {QStringLiteral("d"), Today}};
        // Header and line each carry 55, the amount the balance test adds to the opening amount
        // when it checks the running debt.
        exec(QStringLiteral("insert into ") + side.account.headerTable + QLatin1Char('(') +
                 side.account.headerKey + QStringLiteral(",khbh,je,drq) values(:n,:k,55,:d)"),
             params);
        exec(QStringLiteral("insert into ") + side.account.lineTable + QLatin1Char('(') +
                 side.account.headerKey +
                 QStringLiteral(",khbh,spbh,je,drq) values(:n,:k,'X',55,:d)"),
             params);
        return number;
    }

    // Customer gets TFormxzddkh and supplier gets TFormxzddgys, both used through PartnerEditor.
    std::unique_ptr<PartnerEditor> editor(const PartnerSide &side)
    {
        if (side.isCustomer())
            return std::make_unique<TFormxzddkh>(nullptr);
        return std::make_unique<TFormxzddgys>(nullptr);
    }

    // A new partner typed and saved in new mode.
    void saveNew(const PartnerSide &side, const QString &code, const QString &balance,
                 const CategoryChoice &category = {{0, QStringLiteral("所有")},
                                                   {0, QStringLiteral("所有")}})
    {
        // A new editor each call, destroyed on return, so every save starts from a fresh new mode.
        auto e = editor(side);
        e->prepareNew(category);
        e->Edit1->setText(code);
        e->Edit2->setText(QStringLiteral("名称") + code);
        e->Edit5->setText(QStringLiteral("13800000000"));
        // The balance goes in exactly as given, including empty or malformed texts.
        e->Edit11->setText(balance);
        e->BitBtn1->click();
    }

    // The stored partner opened in modify mode, changed by `change`, saved.
    template <class Change>
    void saveChanged(const PartnerSide &side, const QString &code, Change change)
    {
        // The partner is opened from a dataset on the program's own connection and handed to
        // prepareModify, as the list would do.
        Dataset rowsOfCode(dbhouse->adoconn, QStringLiteral("row"));
        rowsOfCode.setSql(QStringLiteral("select * from ") + side.account.partnerTable +
                          QStringLiteral(" where ") + side.account.partnerKey +
                          QStringLiteral("= :code"));
        rowsOfCode.setParameter(QStringLiteral("code"), code);
        rowsOfCode.open();
        auto e = editor(side);
        e->prepareModify(rowsOfCode);
        // change runs after the row is loaded and before the save, so it can edit boxes and also
        // change the database behind the editor.
        change(*e);
        e->BitBtn1->click();
    }

    // Shared data column for the tests that run once per side.
    static void bothSides()
    {
        QTest::addColumn<int>("customer");
        QTest::newRow("supplier") << 0;
        QTest::newRow("customer") << 1;
    }

private slots:
    void initTestCase()
    {
        m_program = std::make_unique<ProgramFixture>();
        m_db = m_program->database().openServer();
    }

    void cleanupTestCase()
    {
        m_db.reset();
        m_program.reset();
    }

    void init()
    {
        // Every partner, document and points table, so leftovers cannot shift document numbers or
        // spoil snapshots.
        for (const char *table : {"dd_gysmcb", "dd_khmcb", "dd_rkhzb", "dd_rkmxb", "dd_ckhzb",
                                  "dd_ckmxb", "jf_qyb", "jf_qybgys"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // A fixed operator and maker make generated codes such as G00700001 and the czy column
        // predictable.
        OperatorId = QStringLiteral("007");
        DocumentMaker = QStringLiteral("张三");
        script().shown.clear();
        script().answers.clear();
        m_program->errors.clear();
    }

    // The opening document follows the amount: none for 0 or an empty box; written once; when
    // the amount changes, rewritten where it stands with its number and date; gone at 0. An
    // ordinary document of the same partner and number series is never touched.
    void openingDocumentFollowsBalance_data()
    {
        QTest::addColumn<int>("customer");
        QTest::addColumn<QStringList>("balances");
        for (int customer : {0, 1}) {
            const char *side = customer ? "customer" : "supplier";
            QTest::addRow("%s: 100, 80, 0", side) << customer << QStringList{"100", "80", "0"};
            // The middle step uses a fractional amount, 80.5.
            QTest::addRow("%s: 0, 80, 0", side) << customer << QStringList{"0", "80.5", "0"};
            QTest::addRow("%s: empty, 80", side) << customer << QStringList{"", "80"};
        }
    }

    void openingDocumentFollowsBalance()
    {
        QFETCH(int, customer);
        QFETCH(QStringList, balances);
        const PartnerSide &side = sideOf(customer);
        const QString code = QStringLiteral("P1");
        // The ordinary document is made before the partner; it takes serial 0001, and its rows are
        // the snapshot every step looks for.
        const QString ordinary = addOrdinaryDocument(side, code);
        const QStringList ordinaryRows = documents(side, code);

        QString number;
        const QDate earlier(2020, 1, 31);
        // Step 0 saves the partner in new mode, and each later step changes only the balance in
        // modify mode.
        for (int step = 0; step < balances.size(); ++step) {
            const QString balance = balances.at(step);
            if (step == 0)
                saveNew(side, code, balance);
            else
                saveChanged(side, code, [&](PartnerEditor &e) { e.Edit11->setText(balance); });
            QVERIFY2(m_program->errors.isEmpty(),
                     qPrintable(m_program->errors.join(QLatin1Char('\n'))));
            // An empty box counts as 0, the same as the stored qcqkje.
            const double amount = balance.isEmpty() ? 0 : balance.toDouble();
            const QString a = ValueText::number(amount);
            QCOMPARE(partner(side, code, QStringLiteral("qcqkje")), QStringList{a});

            const QStringList doc = opening(side, code);
            // At zero there must be no opening document, and number is cleared so that a later
            // nonzero amount makes a new one.
            if (amount == 0) {
                QVERIFY2(doc.isEmpty(), qPrintable(doc.join(QLatin1Char('\n'))));
                number.clear();
            } else {
                // A new document takes today's next number after the ordinary one's.
                const bool created = number.isEmpty();
                // The ordinary number without its last four characters, plus 0002, so RK, the date
                // and 0070001 become RK, the date and 0070002.
                if (created)
                    number = ordinary.left(ordinary.size() - 4) + QStringLiteral("0002");
                // A freshly made document carries today; a rewrite keeps the earlier date set just
                // below.
                const QString date = ValueText::date(created ? Today : earlier);
                const QString remark = side.balanceRemark();
                // The header row holds the number, the date, je and ljqkje both equal to the
                // amount, and the remark. The line row holds the number, the date, balanceLabel as
                // spbh, quantity 1, and price and amount equal to the amount, then the remark.
                QCOMPARE(doc, QStringList({number + '|' + date + '|' + a + '|' + a + '|' + remark,
                                           number + '|' + date + '|' + side.balanceLabel + "|1|" +
                                               a + '|' + a + '|' + remark}));
                // Dated back, to see that a rewrite keeps the date.
                if (created)
                    for (const QString &table : {side.account.headerTable, side.account.lineTable})
                        exec(QStringLiteral("update ") + table +
                                 QStringLiteral(" set drq = :d where sfqc = 'Y'"),
                             {{QStringLiteral("d"), earlier}});
            }
            // The ordinary document's debts run on from the new opening amount; the rest of it
            // stays as it was.
            QCOMPARE(rows(QStringLiteral("select yqqzje, ljqkje from ") + side.account.headerTable +
                              QStringLiteral(" where ") + side.account.headerKey +
                              QStringLiteral(" = :code"),
                          ordinary),
                     QStringList{a + '|' + ValueText::number(amount + 55)});
            // The running fields are zeroed after the check, so the next step's check sees only
            // what that step's save computed and the ordinary rows again match their snapshot.
            exec(QStringLiteral("update ") + side.account.headerTable +
                     QStringLiteral(" set yqqzje = 0, ljqkje = 0 where ") + side.account.headerKey +
                     QStringLiteral(" = :n"),
                 {{QStringLiteral("n"), ordinary}});
            const QStringList all = documents(side, code);
            for (const QString &row : ordinaryRows)
                QVERIFY(all.contains(row));
        }
        // Exactly one success message per save.
        QCOMPARE(script().texts().filter(QStringLiteral("成功")).size(), balances.size());
    }

    // Editing anything but the amount leaves the opening document exactly as it was.
    void otherChangesLeaveTheDocument_data() { bothSides(); }

    void otherChangesLeaveTheDocument()
    {
        QFETCH(int, customer);
        const PartnerSide &side = sideOf(customer);
        saveNew(side, QStringLiteral("P2"), QStringLiteral("100"));
        // The opening document gets an old date and another maker, so any rewrite would show in
        // the snapshot.
        exec(QStringLiteral("update ") + side.account.headerTable +
             QStringLiteral(" set drq = '2020-01-31', czy = '李四' where sfqc = 'Y'"));
        const QStringList before = documents(side, QStringLiteral("P2"));
        // A new maker as well, which a rewritten document would record.
        DocumentMaker = QStringLiteral("王五");
        saveChanged(side, QStringLiteral("P2"), [](PartnerEditor &e) {
            e.Edit5->setText(QStringLiteral("13912345678"));
            // 100.00 is the same amount as 100 and must not count as a change.
            e.Edit11->setText(QStringLiteral("100.00"));
        });
        QCOMPARE(partner(side, QStringLiteral("P2"), QStringLiteral("lxdh")),
                 QStringList{"13912345678"});
        QCOMPARE(documents(side, QStringLiteral("P2")), before);
        QCOMPARE(script().lastText(), QStringLiteral("修改成功！"));
    }

    // Another workstation deletes the partner while it is open in modify mode: the save is
    // refused, and neither the partner nor an opening document comes back.
    void deletedWhileOpen_data() { bothSides(); }

    void deletedWhileOpen()
    {
        QFETCH(int, customer);
        const PartnerSide &side = sideOf(customer);
        const QString code = QStringLiteral("P4");
        saveNew(side, code, QStringLiteral("100"));
        saveChanged(side, code, [&](PartnerEditor &e) {
            // The partner is deleted after prepareModify has loaded it.
            exec(QStringLiteral("delete from ") + side.account.partnerTable +
                     QStringLiteral(" where ") + side.account.partnerKey +
                     QStringLiteral("= :code"),
                 {{QStringLiteral("code"), code}});
            // All of its documents go too, and the new amount would need an opening document if
            // the save went ahead.
            for (const QString &table : {side.account.headerTable, side.account.lineTable})
                exec(QStringLiteral("delete from ") + table + QStringLiteral(" where khbh = :code"),
                     {{QStringLiteral("code"), code}});
            e.Edit11->setText(QStringLiteral("80"));
        });
        QCOMPARE(script().lastText(), QStringLiteral("记录已被其他用户修改或删除，请重新打开！"));
        // The refused save brings back neither the partner nor any document.
        QCOMPARE(partner(side, code, QStringLiteral("qcqkje")), QStringList());
        QCOMPARE(documents(side, code), QStringList());
    }

    // A customer starts without points or totals and keeps the points that changed while the
    // editor was open; its opening document is a wholesale sale.
    void customerKeepsItsPoints()
    {
        const PartnerSide &side = PartnerSide::customer();
        saveNew(side, QStringLiteral("K1"), QStringLiteral("500"));
        QCOMPARE(partner(side, QStringLiteral("K1"), QStringLiteral("jf, zxsje, zskje")),
                 QStringList{"0|0|0"});
        // Header and line of the opening document both carry 批发 and the maker set in init.
        QCOMPARE(rows(QStringLiteral("select xslx, czy from dd_ckhzb where khbh = :code "
                                     "union all select xslx, czy from dd_ckmxb where khbh = :code"),
                      QStringLiteral("K1")),
                 QStringList({"批发|张三", "批发|张三"}));
        // The points are set before the editor opens, and Edit10 shows the 20 it loaded.
        exec(QStringLiteral("update dd_khmcb set jf = 20"));
        saveChanged(side, QStringLiteral("K1"), [this](PartnerEditor &e) {
            QCOMPARE(e.Edit10->text(), QStringLiteral("20"));
            // Changed again while the editor is open, so the save must keep 35 and not write back
            // the 20 it loaded.
            exec(QStringLiteral("update dd_khmcb set jf = 35"));
            e.Edit4->setText(QStringLiteral("新地址"));
        });
        QCOMPARE(partner(side, QStringLiteral("K1"), QStringLiteral("jf, khdz")),
                 QStringList{"35|新地址"});
    }

    // A new partner is filed under the chosen category and all of its ancestors.
    void category_data()
    {
        QTest::addColumn<int>("customer");
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("expected");
        for (int customer : {0, 1}) {
            const char *side = customer ? "customer" : "supplier";
            // The expected texts follow the columns lb, jiid, fid to fid8. Node 3 under 2 reads
            // 甲一一, 3, 2, 1 and then zeros, and the root reads 所有 and all zeros.
            QTest::addRow("%s under the root", side)
                << customer << 0 << 0 << "所有|0|0|0|0|0|0|0|0|0";
            QTest::addRow("%s at level 1", side) << customer << 1 << 0 << "甲|1|0|0|0|0|0|0|0|0";
            QTest::addRow("%s at level 3", side)
                << customer << 3 << 2 << "甲一一|3|2|1|0|0|0|0|0|0";
        }
    }

    void category()
    {
        QFETCH(int, customer);
        QFETCH(int, node);
        QFETCH(int, parent);
        QFETCH(QString, expected);
        const PartnerSide &side = sideOf(customer);
        const QStringList captions{QStringLiteral("所有"), QStringLiteral("甲"),
                                   QStringLiteral("甲一"), QStringLiteral("甲一一")};
        // Builds the chain 1, 2, 3: each id's PID is the id before it, and id 1 hangs under the
        // root, 0.
        for (int id = 1; id <= 3; ++id)
            exec(QStringLiteral("insert into ") + side.categoryTable +
                     QStringLiteral(" (ID, PID, Caption2) values (:id, :pid, :c)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("pid"), id - 1},
                  {QStringLiteral("c"), captions.at(id)}});
        // The choice is a node and its parent, each given as an id and a caption.
        saveNew(side, QStringLiteral("C1"), QStringLiteral("0"),
                {{node, captions.at(node)}, {parent, captions.at(parent)}});
        const QString columns =
            QStringLiteral("lb, jiid, fid, fid2, fid3, fid4, fid5, fid6, fid7, fid8");
        // The check runs right after the new save, and again after a modify.
        QCOMPARE(partner(side, QStringLiteral("C1"), columns), QStringList{expected});
        // Changing the partner leaves its category alone.
        saveChanged(side, QStringLiteral("C1"),
                    [](PartnerEditor &e) { e.Edit3->setText(QStringLiteral("赵六")); });
        QCOMPARE(partner(side, QStringLiteral("C1"), columns), QStringList{expected});
    }

    // Texts are stored exactly as typed; the code typed by hand leaves the generated one empty,
    // a generated code is kept in both columns.
    void textsRoundTrip()
    {
        const PartnerSide &side = PartnerSide::supplier();
        // Quotes, a percent sign and full-width punctuation must come back character for
        // character.
        const QString name = QStringLiteral("O'Brien \"印刷\" 100% 有限公司，（北京）；");
        // 250 copies of one character plus a quote and a percent sign make 252 characters, and the
        // memo keeps them all.
        const QString remark = QString(250, QChar(0x5907)) + QStringLiteral("'%");
        auto e = editor(side);
        e->prepareNew({{0, QStringLiteral("所有")}, {0, QStringLiteral("所有")}});
        e->Edit1->setText(QStringLiteral("G'1%"));
        e->Edit2->setText(name);
        e->Memo1->setPlainText(remark);
        QCOMPARE(e->Memo1->toPlainText().size(), 252);
        e->BitBtn1->click();
        // A typed code leaves zdgysbh empty, hence the text ends in '|'; remark.left(252) is the
        // whole remark.
        QCOMPARE(partner(side, QStringLiteral("G'1%"), QStringLiteral("gysmc, bzsm, zdgysbh")),
                 QStringList{name + QLatin1Char('|') + remark.left(252) + QLatin1Char('|')});
        // New mode stays open, emptied, for the next partner of the category.
        QCOMPARE(e->Edit1->text(), QString());
        // After the save Edit11 reads "0" again, and the category caption is still the root's.
        QCOMPARE(e->Edit11->text(), QStringLiteral("0"));
        QCOMPARE(e->lblNodeCaption->text(), QStringLiteral("所有"));

        // SpeedButton1 generates a code from G, the operator id 007 and the first serial, giving
        // G00700001.
        e->SpeedButton1->click();
        const QString generated = e->Edit1->text();
        QCOMPARE(generated, QStringLiteral("G00700001"));
        e->Edit2->setText(QStringLiteral("自动"));
        e->BitBtn1->click();
        // A generated code is stored in zdgysbh as well.
        QCOMPARE(partner(side, generated, QStringLiteral("zdgysbh")), QStringList{generated});
    }

    // Bad input is reported before anything is written; "否" to the same-code question too.
    void refusals_data()
    {
        QTest::addColumn<int>("customer");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier without code") << 0 << ""
                                               << "甲"
                                               << "1"
                                               << "编号不能为空！";
        QTest::newRow("supplier without name") << 0 << "G9"
                                               << ""
                                               << "1"
                                               << "名称不能为空！";
        QTest::newRow("customer without code") << 1 << ""
                                               << "甲"
                                               << "1"
                                               << "客户编号不能为空！";
        QTest::newRow("customer without name") << 1 << "K9"
                                               << ""
                                               << "1"
                                               << "客户名称不能为空！";
        // Texts that do not parse as a number, such as 1.2.3, a lone point or nan, are refused
        // with wording for each side.
        QTest::newRow("two points") << 0 << "G9"
                                    << "甲"
                                    << "1.2.3"
                                    << "期初应付款金额必须是数字！";
        QTest::newRow("a lone point") << 1 << "K9"
                                      << "甲"
                                      << "."
                                      << "期初应收款金额必须是数字！";
        const QString tooLarge = QStringLiteral("超出范围：绝对值须小于1000000000000！");
        // Magnitudes not below 1e12, such as 1e308 and -1e12, get the range message after the
        // box's label.
        QTest::newRow("1e308") << 0 << "G9"
                               << "甲"
                               << "1e308"
                               << "期初应付款金额" + tooLarge;
        QTest::newRow("-1e12") << 1 << "K9"
                               << "甲"
                               << "-1e12"
                               << "期初应收款金额" + tooLarge;
        QTest::newRow("nan") << 1 << "K9"
                             << "甲"
                             << "nan"
                             << "期初应收款金额必须是数字！";
        // G1 already exists from setup, and the queued No must leave it untouched.
        QTest::newRow("same code, no") << 0 << "G1"
                                       << "甲"
                                       << "5"
                                       << "存在相同的供应商编号，您确定要更新原来的记录吗？";
    }

    void refusals()
    {
        QFETCH(int, customer);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, balance);
        QFETCH(QString, message);
        const PartnerSide &side = sideOf(customer);
        // Every row saves G1 first, so the same-code row has a partner to collide with.
        saveNew(side, QStringLiteral("G1"), QStringLiteral("1"));
        // A snapshot of all partner rows and G1's documents, so the check can prove nothing was
        // written.
        const QStringList before =
            rows(QStringLiteral("select * from ") + side.account.partnerTable, {}) +
            documents(side, QStringLiteral("G1"));
        script().shown.clear();
        // Only the same-code row asks a question, and this No answers it.
        script().answers = {Prompt::No};
        auto e = editor(side);
        e->prepareNew({{0, QStringLiteral("所有")}, {0, QStringLiteral("所有")}});
        e->Edit1->setText(code);
        e->Edit2->setText(name);
        e->Edit11->setText(balance);
        e->BitBtn1->click();
        QCOMPARE(script().texts(), QStringList{message});
        QCOMPARE(rows(QStringLiteral("select * from ") + side.account.partnerTable, {}) +
                     documents(side, QStringLiteral("G1")),
                 before);
    }

    // A failure while the opening document is written undoes the partner's change too.
    void failedDocumentUndoesTheSave()
    {
        const PartnerSide &side = PartnerSide::supplier();
        // Saved with 0, so no opening document exists yet.
        saveNew(side, QStringLiteral("G5"), QStringLiteral("0"));
        // Today's numbers are used up: no opening document can be numbered.
        exec(
            QStringLiteral("insert into dd_rkhzb(ddbh, khbh) values(:n, 'X')"),
            {{QStringLiteral("n"), QStringLiteral("RK") + Today.toString(QStringLiteral("yyMMdd")) +
                                       OperatorId + QStringLiteral("9999")}});
        // The partner row is taken as a snapshot only after the blocking 9999 header exists.
        const QStringList before = partner(side, QStringLiteral("G5"), QStringLiteral("*"));
        script().shown.clear();
        // The numbering failure must be the one error the fixture records.
        m_program->expectError(QStringLiteral("编号已用完，无法生成新编号！"));
        saveChanged(side, QStringLiteral("G5"), [](PartnerEditor &e) {
            e.Edit5->setText(QStringLiteral("新电话"));
            e.Edit11->setText(QStringLiteral("100"));
        });
        QCOMPARE(m_program->errors.size(), 1);
        // The new phone is undone along with the balance, so the row equals its snapshot.
        QCOMPARE(partner(side, QStringLiteral("G5"), QStringLiteral("*")), before);
        QVERIFY(opening(side, QStringLiteral("G5")).isEmpty());
        QVERIFY(!script().texts().contains(QStringLiteral("修改成功！")));
    }
};

// QTEST_MAIN provides main(), and the moc include serves the Q_OBJECT class defined in this file.
QTEST_MAIN(TestPartnerEditor)
#include "tst_partnereditor.moc"
