/*
 * Plays the debt chain's random run for seeds 29 and 2024, each on a fresh DebtChain::Fixture.
 * Cleanup fails a row if the fixture collected any errors.
 */
#include "debtchainfixture.h"

#include "tests/support/randommoney.h"

#include <QtTest>

// The generator's further runs of the debt chain, apart for their length.
class TestDebtChainRandom : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DebtChain::Fixture> m_chain;

private slots:
    void init() { m_chain = std::make_unique<DebtChain::Fixture>(); }
    void cleanup()
    {
        QVERIFY2(m_chain->errors().isEmpty(), qPrintable(m_chain->errors().join('\n')));
        m_chain.reset();
    }

    // One row per seed; each row gets its own fixture from init.
    void randomWork_data() { addSeedRows({29u, 2024u}); }
    void randomWork()
    {
        QFETCH(quint32, seed);
        m_chain->playRandom(seed);
    }
};

QTEST_MAIN(TestDebtChainRandom)
#include "tst_debtchainrandom.moc"
