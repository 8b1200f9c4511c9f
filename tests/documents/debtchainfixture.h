/*
 * Plays scripted or random sequences of operator actions against a fresh program database. The
 * actions save, re-save and delete stock-in and sales documents, add and delete free receipts,
 * delete a document's own payment row, try a stale re-save from a second workstation and change a
 * partner's opening debt. Model keeps every document and free ledger entry in the order it
 * happened, plus the openings; debts() derives each document's debt before and after it, and
 * owed() each partner's total. After each action, play compares the stored document headers, the
 * look-up, statistics and statement windows and PartnerBook against the model, then checks the
 * database invariants. next() picks each action from the model's current contents, so one seed
 * always replays the same run.
 */
#pragma once

#include "core/Global.h"
#include "core/dbware.h"
#include "core/docnumbers.h"
#include "core/partnerbook.h"
#include "documents/dockind.h"
#include "documents/docloader.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "finance/gystj.h"
#include "finance/khtj.h"
#include "finance/ledgerbook.h"
#include "finance/statementbuild.h"
#include "finance/statementside.h"
#include "masterdata/partnereditor.h"
#include "masterdata/partnerside.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/text/money.h"
#include "stockin/stockinkind.h"
#include "stockout/stockoutkinds.h"
#include "tests/support/goodsline.h"
#include "tests/support/invariants.h"
#include "tests/support/programfixture.h"
#include "tests/support/randommoney.h"
#include "tests/support/secondworkstation.h"
#include "tests/support/sql.h"
#include "tests/support/testheader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <memory>

// What operators do to the documents and payments that partners owe through, against a model of
// what every document and window must show after each step.
namespace DebtChain {

// Suppliers owe through stock-in documents, customers through sales.
struct Book
{
    // The document kind whose saves build this side's debts.
    const DocKind &kind;
    const StatementSide &statement;
    const PartnerSide &partner;
    // Partner codes that Fixture creates for this side.
    QStringList codes;
};

// Side 0 gives the supplier book and any other value the customer book; both are built once, on
// the first call.
inline const Book &sideOf(int side)
{
    static const Book supplier{
        StockInKind(), StatementSide::of(Side::Supplier), PartnerSide::supplier(), {"G1", "G2"}};
    static const Book customer{SalesKind(),
                               StatementSide::of(Side::Customer),
                               PartnerSide::customer(),
                               {"K1", "K2", "K3"}};
    return side ? customer : supplier;
}

// What operators do. `target` counts the model's documents (or free rows) in save order.
struct Action
{
    // StaleResave: a second workstation re-saves a document in the version it held before the
    // document's last change, and is refused.
    enum Type { Save, Resave, Delete, Receipt, ReceiptDelete, OwnRowDelete, Opening, StaleResave };
    Type type;
    int side = 0;
    QString partner; // Save, Receipt, Opening; Resave: the new partner, empty to keep it
    double amount = 0;
    double paid = 0; // Resave: negative keeps it
    int target = 0;
    // next() picks either 001 or 002.
    QString operatorId = QStringLiteral("001");
    int days = 0; // the workstation date moves on before the action
};

// The reference: what each partner's documents must read, in the order things happened.
struct Model
{
    struct Entry
    {
        // True for a saved document; false for a free ledger entry, which has amount 0 and only a
        // paid sum.
        bool document;
        int side;
        QString number;
        QString partner;
        QDate date;
        double amount;
        double paid;
        QString version;      // a document's, as last saved
        QString staleVersion; // the one before its last change, if any
    };
    // By partner code; a partner with no entry counts as 0.
    QHash<QString, qint64> opening; // cents
    QList<Entry> run;

    // Positions in run of documents (true) or of free entries (false); next() picks its targets
    // from these.
    QList<int> indexes(bool documents) const
    {
        QList<int> found;
        for (int i = 0; i < run.size(); ++i)
            if (run.at(i).document == documents)
                found << i;
        return found;
    }
    // Debt before and after of every document in cents, by number: each amount counts for its
    // cents, with no other rounding.
    QHash<QString, std::pair<qint64, qint64>> debts() const
    {
        // Each partner starts at its opening, and run is walked in order, so a document's debt
        // before includes every earlier entry of its partner. Opening 10.00, then a document of
        // 5.00 paid 2.00, gives 1000 -> 1300 cents; a later receipt of 3.00 brings the partner
        // back to 1000 for its next document.
        QHash<QString, qint64> debt = opening;
        QHash<QString, std::pair<qint64, qint64>> result;
        for (const Entry &entry : run) {
            qint64 &d = debt[entry.partner];
            if (!entry.document) {
                d -= Money::cents(entry.paid);
                continue;
            }
            const qint64 after = d + Money::cents(entry.amount) - Money::cents(entry.paid);
            result.insert(entry.number, {d, after});
            d = after;
        }
        return result;
    }
    qint64 owed(const QString &partner) const
    {
        // The same sum in any order; free entries add only their negative paid, since their amount
        // is 0.
        qint64 d = opening.value(partner);
        for (const Entry &entry : run)
            if (entry.partner == partner)
                d += Money::cents(entry.amount) - Money::cents(entry.paid);
        return d;
    }
};

// The program over a fresh database with the partners of both sides and goods in stock, a second
// workstation beside it, and the model the actions are checked against, each as it is done.
class Fixture
{
public:
    Fixture()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        // Prompts go to the fixture's script, so message texts can be checked.
        Prompt::setScript(&m_fixture->script);
        OperatorName = DocumentMaker = QStringLiteral("张三");
        m_model = Model();
        // A fixed start date, moved on only by each action's days.
        m_today = QDate(2024, 3, 1);
        // Every partner of both sides gets opening debt 0 and a name made from the same prefix and
        // code that prepare uses.
        for (int s = 0; s < 2; ++s)
            for (const QString &code : sideOf(s).codes) {
                const PartnerSide &side = sideOf(s).partner;
                m_fixture->serverExec(QStringLiteral("insert into %1(%2,%3,qcqkje) "
                                                     "values(:c,:n,0)")
                                          .arg(side.account.partnerTable, side.account.partnerKey,
                                               side.account.nameColumn),
                                      {{QStringLiteral("c"), code},
                                       {QStringLiteral("n"), QStringLiteral("名称") + code}});
            }
        // Goods A with 1000 in stock; the same figure is passed to Invariants::check after every
        // step.
        m_fixture->serverExec(QStringLiteral("insert into dd_kcb(spbh,kcsl) values('A',1000)"));
        // A second workstation over the same database, used only for stale re-saves.
        m_second = std::make_unique<SecondWorkstation>(m_fixture->database());
    }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    // What reached the actions' error handler.
    const QStringList &errors() const { return m_fixture->errors; }

    void play(const QList<Action> &actions)
    {
        // Stops at the first failed step, so no later step runs against a model that has diverged.
        for (int i = 0; i < actions.size(); ++i) {
            perform(actions.at(i));
            if (QTest::currentTestFailed())
                return;
            verifyStored(i);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The generator's actions from `seed`, the one that fails named.
    void playRandom(quint32 seed)
    {
        QRandomGenerator random(seed);
        // 120 steps, each played and checked on its own; on failure the seed, step and action type
        // are logged so the run can be replayed.
        for (int step = 0; step < 120; ++step) {
            const Action a = next(random);
            play({a});
            if (QTest::currentTestFailed())
                qWarning("seed %u, action %d of type %d", seed, step, int(a.type));
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<SecondWorkstation> m_second;
    Model m_model;
    QDate m_today;

    // The work lines and header of a save of `a`: three lines of quantities and prices of three
    // decimals near `a.amount` in all, whose amounts go finer than a cent; `amount` is the total
    // the editor shows, in cents, as the document counts.
    DocHeader prepare(const Action &a, const Model::Entry *stored, double *amount) const
    {
        const Book &side = sideOf(a.side);
        WorkTable work(side.kind);
        work.clear();
        // Rounds to three decimals.
        const auto thousandths = [](double value) { return std::round(value * 1000) / 1000; };
        // For amount 100: third is 33.333, and the lines are 1.5 × 22.222 = 33.333, 0.875 × 38.095
        // = 33.333125 and 1 × 33.334, totalling 100.000125, which Money::rounded turns into the
        // amount.
        const double third = thousandths(a.amount / 3);
        const std::pair<double, double> lines[] = {{1.5, thousandths(third / 1.5)},
                                                   {0.875, thousandths(third / 0.875)},
                                                   {1, thousandths(a.amount - 2 * third)}};
        DocHeader h;
        // A re-save keeps the document's date; a new document takes the workstation date.
        h.date = stored ? stored->date : m_today;
        double total = 0;
        for (const auto &[quantity, price] : lines) {
            QVariantHash line = goodsLine(QStringLiteral("A"), quantity, price);
            line.insert(QStringLiteral("drq"), QDateTime(h.date, QTime(0, 0)));
            work.insertLine(line);
            total += quantity * price;
        }
        *amount = Money::rounded(total);
        // A re-save keeps its number; a new document gets a stock-out number on the customer side
        // (1) and a stock-in number on the supplier side.
        h.number = stored   ? stored->number
                   : a.side ? NewStockOutNumber(m_today)
                            : NewStockInNumber(m_today);
        // An empty partner keeps the stored one, which only a re-save has; a Save from next()
        // always names a partner.
        h.partnerCode = a.partner.isEmpty() ? stored->partner : a.partner;
        h.partnerName = QStringLiteral("名称") + h.partnerCode;
        h.warehouse = QStringLiteral("总仓");
        // A negative paid keeps the stored paid sum.
        h.paid = a.paid >= 0 ? a.paid : stored->paid;
        // The version held is passed on, so the save can tell whether the document changed
        // meanwhile; a new document has none.
        if (stored)
            h.version = stored->version;
        return h;
    }

    void saveDocument(const Action &a, Model::Entry *stored)
    {
        double amount = 0;
        const DocHeader h = prepare(a, stored, &amount);
        const SaveOutcome out = SaveDocument(sideOf(a.side).kind, h, stored != nullptr);
        // staleVersion takes the version held before this save, which a later StaleResave uses.
        Model::Entry saved{true,
                           a.side,
                           out.number,
                           h.partnerCode,
                           h.date,
                           amount,
                           Money::rounded(h.paid),
                           out.version,
                           stored ? stored->version : QString()};
        // A re-saved entry keeps its place in run, so the order debts() walks stays the same.
        if (stored)
            *stored = saved;
        else
            m_model.run.append(saved);
        // The editor shows what was stored.
        const auto expected = m_model.debts().value(out.number);
        // The total the save reports must equal the rounded sum of the lines.
        QCOMPARE(out.amount, amount);
        QVERIFY2(Money::cents(out.debtBefore) == expected.first &&
                     Money::cents(out.debtAfter) == expected.second,
                 qPrintable(QStringLiteral("%1 shown %2 -> %3")
                                .arg(out.number)
                                .arg(out.debtBefore)
                                .arg(out.debtAfter)));
    }

    // Nothing of a refused save reaches the server: the model stays as it is.
    void staleResave(const Action &a)
    {
        // A copy, so the model is never touched by the refused save.
        Model::Entry held = m_model.run.at(a.target);
        held.version = held.staleVersion;
        bool refused = false;
        // Runs on the second workstation; prepare takes the held entry's date, number and partner.
        m_second->act([&] {
            double amount = 0;
            const DocHeader h = prepare(a, &held, &amount);
            try {
                // If the save goes through, or throws anything other than StaleDocument, refused
                // stays false and the check below fails.
                SaveDocument(sideOf(a.side).kind, h, true);
            } catch (const StaleDocument &) {
                refused = true;
            }
        });
        QVERIFY2(refused, qPrintable(held.number));
    }

    // The ledger row as the income and expense window reads it now.
    ShownRow ledgerRow(const QString &sql, const QString &key)
    {
        // Finds the iid with sql and key on the server, and builds the ShownRow from dd_hkb that
        // the delete checks against what is stored.
        return shownRow(*dbhouse->adoconn, QStringLiteral("dd_hkb"), QStringLiteral("iid"),
                        m_fixture->serverValue(sql, {{QStringLiteral("k"), key}}));
    }

    void changeOpening(const Action &a)
    {
        // Works the partner editor as an operator would: loads the partner row, types the new
        // opening with three decimals into Edit11, clicks BitBtn1 and expects the success message.
        const PartnerSide &side = sideOf(a.side).partner;
        Dataset row(dbhouse->adoconn, QStringLiteral("row"));
        row.setSql(QStringLiteral("select * from %1 where %2= :code")
                       .arg(side.account.partnerTable, side.account.partnerKey));
        row.setParameter(QStringLiteral("code"), a.partner);
        row.open();
        std::unique_ptr<PartnerEditor> editor;
        if (side.isCustomer())
            editor = std::make_unique<TFormxzddkh>(nullptr);
        else
            editor = std::make_unique<TFormxzddgys>(nullptr);
        editor->prepareModify(row);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        editor->Edit11->selectAll();
        QTest::keyClicks(editor->Edit11, QString::number(a.amount, 'f', 3));
        QTest::mouseClick(editor->BitBtn1, Qt::LeftButton);
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("修改成功！"));
        // The model takes the typed opening in cents.
        m_model.opening[a.partner] = Money::cents(a.amount);
    }

    void perform(const Action &a)
    {
        // The date moves on before the action, so new numbers and dates use the new day.
        m_today = m_today.addDays(a.days);
        OperatorId = a.operatorId;
        switch (a.type) {
        case Action::Save:
            saveDocument(a, nullptr);
            break;
        case Action::Resave:
            saveDocument(a, &m_model.run[a.target]);
            break;
        case Action::Delete: {
            // Taken out of the model first; later positions shift down, which next() recomputes
            // from the model each step.
            const Model::Entry entry = m_model.run.takeAt(a.target);
            const DocKind &kind = sideOf(entry.side).kind;
            // The version now stored is passed, so this delete is never a stale one.
            QVERIFY(DeleteDocument(kind, entry.number, storedVersion(kind, entry.number)));
            break;
        }
        case Action::Receipt: {
            FreeLedgerEntry entry;
            entry.zddh = NewPaymentNumber(m_today);
            entry.hkje = a.paid;
            entry.djrq = m_today;
            entry.khbh = a.partner;
            entry.khmc = QStringLiteral("名称") + a.partner;
            const QString zddh = SaveFreeLedgerEntry(sideOf(a.side).statement, entry, {}, m_today);
            // A free entry: amount 0, paid rounded, dated today.
            m_model.run.append(
                {false, a.side, zddh, a.partner, m_today, 0, Money::rounded(a.paid)});
            break;
        }
        case Action::ReceiptDelete: {
            const Model::Entry entry = m_model.run.takeAt(a.target);
            // The free row is found by its own number in zddh.
            QVERIFY(DeleteLedgerRow(
                sideOf(entry.side).statement,
                ledgerRow(QStringLiteral("select iid from dd_hkb where zddh= :k"), entry.number)));
            break;
        }
        case Action::OwnRowDelete: {
            Model::Entry &entry = m_model.run[a.target];
            // A document's own payment row: qkdh holds the document number and xh is 1.
            QVERIFY(DeleteLedgerRow(sideOf(entry.side).statement,
                                    ledgerRow(QStringLiteral("select iid from dd_hkb where qkdh= "
                                                             ":k and xh=1"),
                                              entry.number)));
            entry.paid = 0;
            // The delete is a new version of the document: an editor opens it anew.
            entry.staleVersion = entry.version;
            // Reads back the version that the delete produced.
            entry.version = DocLoader::readHeader(sideOf(entry.side).kind, entry.number)->version;
            break;
        }
        case Action::StaleResave:
            staleResave(a);
            break;
        case Action::Opening:
            changeOpening(a);
            break;
        }
    }

    // What every window that shows a partner's debt shows, by partner code, in cents: the
    // look-up, the statistics and the closing of a statement over every date.
    QHash<QString, qint64> shownDebts(int s) const
    {
        const Book &book = sideOf(s);
        QHash<QString, qint64> shown;
        // The kind's debtExpression yields each partner's debt straight from the partner table.
        Statement lookUp(*dbhouse->adoconn, QStringLiteral("select %1,%2 as ljqkje from %3")
                                                .arg(book.partner.account.partnerKey,
                                                     book.kind.account.debtExpression(),
                                                     book.partner.account.partnerTable));
        lookUp.exec();
        while (lookUp.next())
            shown.insert(QStringLiteral("look-up ") + lookUp.text(0),
                         Money::cents(lookUp.number(1)));

        std::unique_ptr<PartnerStatsForm> stats;
        // Building the form assigns the global form pointer; the unique_ptr deletes the form once
        // its rows are read.
        if (s)
            stats.reset(Formkhtj = new TFormkhtj);
        else
            stats.reset(Formgystj = new TFormgystj);
        // zqkje holds each partner's total debt in the statistics rows.
        for (stats->rows->first(); !stats->rows->eof(); stats->rows->next())
            shown.insert(QStringLiteral("statistics ") +
                             stats->rows->field(book.partner.account.partnerKey).asString(),
                         Money::cents(stats->rows->field(QStringLiteral("zqkje")).asFloat()));
        stats.reset();

        // Builds every partner's statement over a range wide enough for any date into x_cwhzb on
        // adobd; the closing is bqjyje minus ye, with nulls counted as 0.
        StatementBuild(book.statement.side, *dbhouse->adoconn, *dbhouse->adobd, m_today)
            .buildAll({QDateTime(QDate(1900, 1, 1), QTime(0, 0)),
                       QDateTime(QDate(2999, 12, 31), QTime(0, 0))});
        Statement closing(*dbhouse->adobd,
                          QStringLiteral("select khbh,coalesce(bqjyje,0)-coalesce(ye,0) from "
                                         "x_cwhzb"));
        closing.exec();
        while (closing.next())
            shown.insert(QStringLiteral("statement ") + closing.text(0),
                         Money::cents(closing.number(1)));
        // Keys carry the window's prefix, so one map holds all three views.
        return shown;
    }

    // Every document's stored debts are the model's, and so is each partner's debt wherever it
    // is shown.
    void verifyStored(int step)
    {
        const QHash<QString, std::pair<qint64, qint64>> expected = m_model.debts();
        int documents = 0;
        for (int s = 0; s < 2; ++s) {
            const DocKind &kind = sideOf(s).kind;
            // Rows marked sfqc 'Y' are left out, since the model has no such documents.
            Statement select(
                *dbhouse->adoconn,
                QStringLiteral("select %1,yqqzje,%2,ljqkje from %3 where "
                               "coalesce(sfqc,'')<>'Y'")
                    .arg(kind.keyColumn, kind.account.paidHeaderColumn, kind.headerTable));
            select.exec();
            while (select.next()) {
                ++documents;
                const QString number = select.text(0);
                const auto want = expected.value(number);
                // yqqzje is the debt before the document and ljqkje the debt after it, both
                // compared as amounts.
                QVERIFY2(Money::amount(want.first) == select.number(1) &&
                             Money::amount(want.second) == select.number(3),
                         qPrintable(QStringLiteral("step %1, %2: %3 -> %4, expected %5 -> %6")
                                        .arg(step)
                                        .arg(number)
                                        .arg(select.number(1))
                                        .arg(select.number(3))
                                        .arg(Money::amount(want.first))
                                        .arg(Money::amount(want.second))));
            }
            const QHash<QString, qint64> shown = shownDebts(s);
            for (const QString &code : sideOf(s).codes) {
                const qint64 owed = m_model.owed(code);
                QCOMPARE(PartnerBook::currentDebt(kind.account, code), owed);
                for (const char *where : {"look-up ", "statistics ", "statement "}) {
                    const QString key = QLatin1String(where) + code;
                    // A partner missing from a window reads as -1 and fails against any owed sum
                    // other than -1 cent.
                    QVERIFY2(shown.value(key, -1) == owed,
                             qPrintable(QStringLiteral("step %1, %2 shows %3, expected %4")
                                            .arg(step)
                                            .arg(key)
                                            .arg(shown.value(key, -1))
                                            .arg(owed)));
                }
            }
        }
        // The number of stored documents must match the model's document count.
        QCOMPARE(documents, expected.size());
        const Invariants::Result result =
            Invariants::check(*dbhouse->adoconn, {{QStringLiteral("A"), 1000}});
        QVERIFY2(result.holds(), qPrintable(result.faults.join(QLatin1Char('\n'))));
    }

    // The next action of the generator, from what the model holds now.
    Action next(QRandomGenerator &random) const
    {
        // A Save unless the roll below picks another type.
        Action a{Action::Save};
        a.side = random.bounded(2);
        const QStringList &codes = sideOf(a.side).codes;
        a.partner = codes.at(random.bounded(codes.size()));
        a.operatorId = random.bounded(2) ? QStringLiteral("001") : QStringLiteral("002");
        // The date moves on before one action in four.
        a.days = random.bounded(4) == 0 ? 1 : 0;
        a.amount = 1 + randomMoney(random, 300);
        // One action in three pays nothing.
        a.paid = random.bounded(3) == 0 ? 0 : randomMoney(random, 200);
        const QList<int> documents = m_model.indexes(true);
        const QList<int> free = m_model.indexes(false);
        // Rolls under 30 give a Save, as does having no documents; 30–54 a Resave, 55–64 a Delete,
        // 65–79 a Receipt. Higher rolls try ReceiptDelete, OwnRowDelete and StaleResave in turn,
        // each only if its condition holds, and fall through to Opening otherwise.
        const int roll = random.bounded(100);
        if (roll < 30 || documents.isEmpty())
            return a;
        a.target = documents.at(random.bounded(documents.size()));
        // Every action past this point stays on the target document's side.
        a.side = m_model.run.at(a.target).side;
        const QStringList &sameSide = sideOf(a.side).codes;
        if (roll < 55) {
            a.type = Action::Resave;
            // One time in three the re-save moves the document to another partner of the same
            // side; an empty partner keeps the current one.
            a.partner =
                random.bounded(3) == 0 ? sameSide.at(random.bounded(sameSide.size())) : QString();
            // Half the re-saves keep the stored paid sum.
            if (random.bounded(2))
                a.paid = -1;
            // One re-save in three keeps the stored amount.
            if (random.bounded(3) == 0)
                a.amount = m_model.run.at(a.target).amount;
        } else if (roll < 65) {
            a.type = Action::Delete;
        } else if (roll < 80) {
            a.type = Action::Receipt;
            a.partner = sameSide.at(random.bounded(sameSide.size()));
            a.paid = randomMoney(random, 150);
        } else if (roll < 88 && !free.isEmpty()) {
            a.type = Action::ReceiptDelete;
            // The target is replaced by the position of a free entry.
            a.target = free.at(random.bounded(free.size()));
        } else if (roll < 94 && m_model.run.at(a.target).paid != 0) {
            a.type = Action::OwnRowDelete;
        } else if (roll < 97 && !m_model.run.at(a.target).staleVersion.isEmpty()) {
            a.type = Action::StaleResave;
            // A stale re-save keeps the partner it held.
            a.partner.clear();
        } else {
            a.type = Action::Opening;
            a.partner = sameSide.at(random.bounded(sameSide.size()));
            // One opening change in four sets the opening to 0.
            a.amount = random.bounded(4) == 0 ? 0 : randomMoney(random, 500);
        }
        return a;
    }
};

} // namespace DebtChain

// Lets a QList<Action> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<DebtChain::Action>)
