#include "tests/integrity/workstations.h"
#include "tests/support/programfixture.h"

#include "core/dbware.h"
#include "core/savetokens.h"
#include "documents/docsave.h"
#include "stockin/stockinkind.h"

#include <QtTest>

// Workstations whose clocks are a week and a day off save and clear the save tokens as at
// login, between two of a workstation with the right time: every token of the last week is
// still found by a retry, and only those the server's clock counts older than a week go.
class TestSkewedClocks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_fixture;

    // A workstation process saves one document and clears the old tokens; its token and number.
    std::pair<QString, QString> saveAndClear(Workstations &workstations, const QString &skew)
    {
        QHash<QString, QString> variables;
        if (!skew.isEmpty()) {
            // libfaketime shifts the process's clock; the sanitizer's own library then no
            // longer comes first, which it would refuse.
            variables.insert(QStringLiteral("LD_PRELOAD"), FakeTime);
            variables.insert(QStringLiteral("FAKETIME"), skew);
            variables.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
            variables.insert(QStringLiteral("ASAN_OPTIONS"),
                             qEnvironmentVariable("ASAN_OPTIONS") +
                                 QStringLiteral(":verify_asan_link_order=0"));
        }
        QProcess process;
        workstations.start(process, QStringLiteral("tokens"), QStringLiteral("w") + skew,
                           QStringLiteral("201"), QStringLiteral("戊"), 1, {}, variables);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qFatal("the workstation failed: %s", process.readAllStandardError().constData());
        const QList<QByteArray> word =
            process.readAllStandardOutput().split('\n').value(0).split(' ');
        if (word.value(0) != "token")
            qFatal("the workstation reported no token");
        return {QString::fromUtf8(word.value(1)), QString::fromUtf8(word.value(2))};
    }

    // A token that the server's clock dates `days` back.
    void addToken(const QString &token, int days)
    {
        m_fixture->serverExec(QStringLiteral("insert into dd_savetoken(savetoken,djbh,bcsj) "
                                             "values(:t,:t,%1)")
                                  .arg(dbhouse->adoconn->serverTimeSql(days)),
                              {{"t", token}});
    }

    static inline const QString FakeTime =
        QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");

private slots:
    void init()
    {
        m_fixture = std::make_unique<ProgramFixture>();
        for (const char *code : {"S1", "S2", "S3"})
            m_fixture->serverExec(
                QStringLiteral("insert into dd_gysmcb(gysbh,gysmc) values(:c,:c)"),
                {{"c", QString::fromLatin1(code)}});
    }
    void cleanup() { m_fixture.reset(); }

    void tokensOlderThanAWeekGo()
    {
        addToken(QStringLiteral("old"), 8);
        addToken(QStringLiteral("recent"), 6);
        SaveTokens::forgetOld();
        QVERIFY(!SaveTokens::storedUnder({QStringLiteral("old")}));
        QCOMPARE(SaveTokens::storedUnder({QStringLiteral("old"), QStringLiteral("recent")}),
                 std::optional(std::pair{QStringLiteral("recent"), QStringLiteral("recent")}));
    }

    void tokensOutliveWrongClocks_data()
    {
        QTest::addColumn<QString>("skew");
        QTest::newRow("a workstation eight days ahead") << "+8d";
        QTest::newRow("a workstation eight days behind") << "-8d";
    }
    void tokensOutliveWrongClocks()
    {
        QFETCH(QString, skew);
        if (!m_fixture->database().isPostgres())
            QSKIP("the embedded database keeps the time of the one workstation that holds it");
        QVERIFY2(QFile::exists(FakeTime), "libfaketime is not installed");
        addToken(QStringLiteral("old"), 8);
        Workstations workstations(m_fixture->database());
        workstations.pristineLocal();
        const auto before = saveAndClear(workstations, {});
        const auto skewed = saveAndClear(workstations, skew);
        const auto after = saveAndClear(workstations, {});
        for (const auto &[token, number] : {before, skewed, after}) {
            DocHeader header;
            header.partnerCode = QStringLiteral("S1");
            const std::optional<SaveOutcome> found = CommittedSave(StockInKind(), header, token);
            QVERIFY2(found, qPrintable(number));
            QCOMPARE(found->number, number);
        }
        QVERIFY(!SaveTokens::storedUnder({QStringLiteral("old")}));
    }
};

QTEST_MAIN(TestSkewedClocks)
#include "tst_skewedclocks.moc"
