/*
 * Tests the debt chain through a DebtChain::Fixture, which plays lists of actions or a seeded
 * random run and collects whatever faults it finds, and separately checks that Money's cent
 * rounding matches the amount's decimal text and the database's cents() function. init builds a
 * fresh fixture for each test row and cleanup fails the row if the fixture gathered any errors.
 * The slots judge nothing themselves: they only hand the fixture actions or a seed.
 */
#include "debtchainfixture.h"

#include "platform/db/statement.h"
#include "platform/text/decimaltext.h"
#include "platform/text/money.h"
#include "tests/support/randommoney.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using DebtChain::Action;

// The faults found in the debt chain, the cents an amount counts for, and the first of the
// generator's runs.
class TestDebtChain : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init for every row and dropped by cleanup, so no row sees another row's
    // documents.
    std::unique_ptr<DebtChain::Fixture> m_chain;

private slots:
    void init() { m_chain = std::make_unique<DebtChain::Fixture>(); }
    void cleanup()
    {
        // The fixture's collected errors are joined one per line into the failure message.
        QVERIFY2(m_chain->errors().isEmpty(), qPrintable(m_chain->errors().join('\n')));
        m_chain.reset();
    }

    void faults_data()
    {
        QTest::addColumn<QList<Action>>("actions");
        // Builds a Save action with operator 001 unless told otherwise; the operator is set on the
        // action after construction.
        const auto save = [](int side, const QString &partner, double amount, double paid,
                             const QString &op = QStringLiteral("001")) {
            Action a{Action::Save, side, partner, amount, paid};
            a.operatorId = op;
            return a;
        };
        // Builds an action aimed at an earlier action through `target`; paid defaults to -1 and
        // partner to empty, and both are passed on unchanged.
        const auto on = [](Action::Type type, int side, int target, double amount = 0,
                           double paid = -1, const QString &partner = QString()) {
            return Action{type, side, partner, amount, paid, target};
        };
        // Operator 002 saves first, then operator 001, both for supplier G1.
        QTest::newRow("a later operator's number sorts first")
            << QList<Action>{save(0, "G1", 99, 0, "002"), save(0, "G1", 51, 0, "001")};
        // A receipt of 30 to G1 with no document of its own sits between the two saves; then the
        // first document is saved again at the same 99.
        QTest::newRow("a free payment between two documents outlives a re-save")
            << QList<Action>{save(0, "G1", 99, 0),
                             {Action::Receipt, 0, "G1", 0, 30},
                             save(0, "G1", 51, 0),
                             on(Action::Resave, 0, 0, 99)};
        // The first document is re-saved onto K2, which already has a later document of 30.
        QTest::newRow("a document moved to a customer with later documents") << QList<Action>{
            save(1, "K1", 9.99, 0), save(1, "K2", 30, 0), on(Action::Resave, 1, 0, 9.99, -1, "K2")};
        // The opening amount of 500 is entered after K1's first sale; then that sale is re-saved
        // unchanged.
        QTest::newRow("an opening amount entered after the sales")
            << QList<Action>{save(1, "K1", 5.01, 0),
                             {Action::Opening, 1, "K1", 500},
                             on(Action::Resave, 1, 0, 5.01)};
        // Two sales of 300 to K1, the second paid in full; then the second one's own receipt row
        // is deleted.
        QTest::newRow("a document's own receipt deleted in the management window") << QList<Action>{
            save(1, "K1", 300, 0), save(1, "K1", 300, 300), on(Action::OwnRowDelete, 1, 1)};
    }
    void faults()
    {
        QFETCH(QList<Action>, actions);
        m_chain->play(actions);
    }

    // Cents as the operator reads the amount's decimal text, whichever way they are computed:
    // halves (as the text shows them) away from zero, on amounts of three decimals and on
    // binary residues; the database's cents() counts the same.
    void centsAsRead()
    {
        // Rounds as the text reads: digitsOf splits |amount| into digit strings and roundHalfUp
        // works on those digits, so binary residues play no part. The appended 0 gives the point
        // at least one digit after it and leaves the value unchanged.
        const auto asRead = [](double amount) {
            QString integer, fraction;
            DecimalText::digitsOf(std::fabs(amount), integer, fraction);
            DecimalText::roundHalfUp(integer, fraction, 2);
            const double value =
                (integer + QLatin1Char('.') + fraction + QLatin1Char('0')).toDouble();
            // The sign goes back on after rounding the magnitude, which sends halves away from
            // zero: -0.015 becomes -0.02.
            return amount < 0 ? -value : value;
        };
        // Fixed cases: halves at the third decimal, sums with binary residue (0.1 + 0.2), very
        // small and very large magnitudes, and negatives.
        QList<double> amounts{
            0.005,     1.005,  2.675,           1.015, -0.015,  1259.8600000000001,
            0.1 + 0.2, 1e-300, 12345678901.125, 1e14,  -2.5e-3, 99999999.995};
        // A fixed seed, so every run checks the same amounts.
        QRandomGenerator random(11);
        for (int i = 0; i < 20000; ++i) {
            // bounded(2000000001) yields 0..2000000000, so thousandths ranges from -1e9 to 1e9.
            const double thousandths = double(random.bounded(2000000001)) - 1000000000;
            // Each draw adds three amounts: an exact thousandths value, a 3/7 share of it with a
            // long binary tail, and a hundredths value sent through +0.001-0.001 to leave a
            // residue. That gives 60000 random amounts on top of the 12 fixed ones.
            amounts << thousandths / 1000 << (thousandths / 1000) * 3 / 7
                    << (thousandths / 100 + 0.001) - 0.001;
        }
        for (double amount : amounts)
            QVERIFY2(Money::rounded(amount) == asRead(amount),
                     qPrintable(QString::number(amount, 'g', 17)));
        // Runs on the program's own server connection, which the fixture has set up.
        Statement server(*dbhouse->adoconn, QStringLiteral("select cents(:a)"));
        // Only every 13th amount goes to the server, 4617 of the 60012, each compared with
        // Money::cents as a whole number of cents.
        for (qsizetype i = 0; i < amounts.size(); i += 13)
            QVERIFY2(server.bind(QStringLiteral("a"), amounts.at(i)).scalar().toLongLong() ==
                         Money::cents(amounts.at(i)),
                     qPrintable(QString::number(amounts.at(i), 'g', 17)));
    }

    // The one seed played here; the other seeds run in a separate test program.
    void randomWork_data() { addSeedRows({7u}); }
    void randomWork()
    {
        QFETCH(quint32, seed);
        m_chain->playRandom(seed);
    }
};

QTEST_MAIN(TestDebtChain)
#include "tst_debtchain.moc"
