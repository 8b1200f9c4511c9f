/*
 * Runs fifty rounds in which a workstation process runs "saveloop" and is killed after a random
 * delay, then checks the server and the local work file. Ten goods with an opening stock of 1000
 * each, three suppliers and three employees are stored on the server first. Each round reads the
 * process's "saved" and "deleted" output lines, checks the invariants against the opening stock,
 * compares the reported documents with those stored, and checks the work file. The saved and
 * deleted sets carry over from round to round.
 */
#include "tests/integrity/workstations.h"
#include "tests/support/invariants.h"
#include "tests/support/sql.h"

#include "platform/db/statement.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

// A workstation saving 50-line documents is killed at a random moment, again and again: what it
// reported saved stays, nothing is left half written, and both files open as before.
class TestKilledSaves : public QObject
{
    Q_OBJECT

private:
    // Gathers document numbers from both header tables into one set, using the column alias k for
    // both; a number found in both tables counts once.
    static QSet<QString> stored(Connection &server)
    {
        QSet<QString> numbers;
        for (const char *sql :
             {"select ddbh as k from dd_rkhzb", "select xsdh as k from dd_ckhzbll"}) {
            Statement select(server, QString::fromLatin1(sql));
            select.exec();
            while (select.next())
                numbers.insert(select.text(QStringLiteral("k")));
        }
        return numbers;
    }

    // The work file reopens, is whole, and holds at most one document's lines.
    static QString workFileFault(const QString &path)
    {
        ConnectionParams params;
        params.databaseName = path;
        Connection local;
        local.setParams(params);
        if (!local.open())
            return local.lastError();
        const QString check =
            selectValue(local, QStringLiteral("pragma integrity_check")).toString();
        if (check != QLatin1String("ok"))
            return check;
        // Each line table is counted on its own, so each may hold up to 50 rows.
        for (const char *table : {"dd_rkmxbls", "dd_ckmxblsll"}) {
            const int lines =
                selectValue(local, QStringLiteral("select count(*) from ") + QLatin1String(table))
                    .toInt();
            if (lines > 50)
                return QStringLiteral("%1 lines in %2").arg(lines).arg(QLatin1String(table));
        }
        return {};
    }

private slots:
    void killedWhileSaving()
    {
        TestDatabase database;
        Workstations workstations(database);
        workstations.pristineLocal();
        QHash<QString, double> opening;
        {
            const std::unique_ptr<Connection> server = database.openServer();
            for (int i = 1; i <= 10; ++i) {
                // The number is padded to two digits with zeros, so i = 1 gives "G01" and i = 10
                // gives "G10".
                const QString code = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
                opening.insert(code, 1000);
                execSql(*server, QStringLiteral("insert into dd_kcb(spbh,kcsl) values(:c,1000)"),
                        {{"c", code}});
            }
            for (int i = 1; i <= 3; ++i) {
                const QString n = QString::number(i);
                execSql(*server, QStringLiteral("insert into dd_gysmcb(gysbh,gysmc) values(:c,:n)"),
                        {{"c", "S" + n}, {"n", "名称S" + n}});
                execSql(*server, QStringLiteral("insert into dd_ywyb(bh,xm) values(:c,:n)"),
                        {{"c", "E" + n}, {"n", "员工" + n}});
            }
        }

        // The fixed seed makes the kill delays the same on every run.
        QRandomGenerator random(50);
        QSet<QString> saved;
        QSet<QString> deleted;
        int kills = 0;
        int checks = 0;
        for (int round = 0; round < 50; ++round) {
            QProcess process;
            workstations.start(process, QStringLiteral("saveloop"), QStringLiteral("k"),
                               QStringLiteral("201"), QStringLiteral("戊"), 1000 + round);
            // The moment falls anywhere from the start-up to a few documents on.
            if (!process.waitForFinished(int(random.bounded(50, 4000)))) {
                process.kill();
                ++kills;
            }
            QVERIFY(process.waitForFinished(30000));
            QVERIFY2(process.exitStatus() == QProcess::CrashExit,
                     process.readAllStandardError().constData());
            // Missing words read as empty through value(), so a short line or the trailing empty
            // line matches neither keyword.
            for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> word = line.split(' ');
                if (word.value(0) == "saved")
                    saved.insert(QString::fromUtf8(word.value(2)));
                else if (word.value(0) == "deleted")
                    deleted.insert(QString::fromUtf8(word.value(2)));
            }

            const std::unique_ptr<Connection> server = database.openServer();
            const Invariants::Result result = Invariants::check(*server, opening);
            QVERIFY2(result.holds(), qPrintable(result.faults.join(QLatin1Char('\n'))));
            checks += result.checks;
            // The one action under way when the kill came may have committed without saying
            // so: a document saved or deleted unreported. Anything beyond that is a fault.
            const QSet<QString> there = stored(*server);
            // Example: saved {A, B}, deleted {B} and stored {} give lost {A}.
            const QSet<QString> lost = (saved - deleted) - there;
            const QSet<QString> unreported = there - saved;
            QVERIFY2(lost.size() + unreported.size() <= 1,
                     qPrintable(QStringList(lost.values()).join(QLatin1Char(' ')) + " / " +
                                QStringList(unreported.values()).join(QLatin1Char(' '))));
            // The allowed discrepancy is folded into the sets, so later rounds do not count it
            // again.
            deleted += lost;
            saved += unreported;
            const QString fault = workFileFault(workstations.workFile(QStringLiteral("k")));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            ++checks;
        }
        // Fails if every round ended before its delay, since then no save was ever cut.
        QVERIFY(kills > 0);
        // The total of checks counts the invariant checks plus one work-file check per round.
        qInfo("%s: %d kills, %d documents saved, %d invariant checks passed",
              database.isPostgres() ? "PostgreSQL" : "SQLite", kills, int(saved.size()), checks);
    }
};

QTEST_MAIN(TestKilledSaves)
#include "tst_killedsaves.moc"
