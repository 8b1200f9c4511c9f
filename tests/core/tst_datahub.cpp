#include "core/datahub.h"
#include "core/dbware.h"
#include "platform/db/dataset.h"
#include "tests/support/programfixture.h"

#include <QtTest>
#include <stdexcept>

class TestDataHub : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    void addPhrase(const QString &text)
    {
        m_program->serverExec(QStringLiteral("insert into x_zyb(zymc) values(:t)"),
                              {{QStringLiteral("t"), text}});
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        addPhrase(QStringLiteral("运费"));
    }

    void cleanup() { m_program.reset(); }

    // A refresh shows rows stored since in every open shared dataset of the name, and leaves
    // a closed one closed; a window's own dataset keeps its rows.
    void refreshReachesSharedOnly()
    {
        Dataset *shared = DataHub::shared(QStringLiteral("qcwzy"));
        QCOMPARE(shared, dbhouse->qcwzy);
        Dataset *own = DataHub::own(QStringLiteral("qcwzy"), this);
        for (Dataset *d : {shared, own}) {
            d->setSql(QStringLiteral("select * from x_zyb"));
            d->open();
        }
        addPhrase(QStringLiteral("货款"));
        DataHub::refresh(QStringLiteral("qcwzy"));
        QCOMPARE(shared->recordCount(), 2);
        QCOMPARE(own->recordCount(), 1);

        shared->close();
        DataHub::refresh(QStringLiteral("qcwzy"));
        QVERIFY(!shared->isActive());
        delete own;
    }

    void unknownNames()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DataHub::shared(QStringLiteral("nosuch")));
        // a dataset of the local work file is not a shared server dataset
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DataHub::shared(QStringLiteral("qrkbd")));
    }
};

QTEST_MAIN(TestDataHub)
#include "tst_datahub.moc"
