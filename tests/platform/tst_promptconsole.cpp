/*
 * Captures what the message-box helpers print when the program has no windows, by pointing
 * descriptor 2 at a temporary file while a callable runs and then reading that file back. The
 * tests expect each text on its own line, the question answered No, and a fatal message written
 * only once.
 */
#include "platform/ui/prompt.h"

#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

// A program without windows (QCoreApplication) that reaches a message box.
class TestPromptConsole : public QObject
{
    Q_OBJECT

    // What `show` wrote to standard error.
    template <class Show> QString standardError(const Show &show)
    {
        QTemporaryFile file;
        if (!file.open())
            qFatal("no temporary file");
        // Flushing before the swap keeps output that was already buffered out of the file.
        // Flushing again before restoring pushes in what the callable wrote.
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        dup2(file.handle(), STDERR_FILENO);
        show();
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        // Writes through the duplicated descriptor moved the shared offset to the end, so reading
        // has to start again from the beginning.
        file.seek(0);
        return QString::fromLocal8Bit(file.readAll());
    }

private slots:
    void boxesGoToStandardError()
    {
        int answer = 0;
        const QString written = standardError([&answer] {
            Prompt::message(QStringLiteral("模板文件不存在"));
            Prompt::hint(QStringLiteral("已保存"));
            answer = Prompt::question(QStringLiteral("是否删除？"));
        });
        QCOMPARE(written.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("模板文件不存在"), QStringLiteral("已保存"),
                              QStringLiteral("是否删除？")}));
        QCOMPARE(answer, Prompt::No);
    }

    void fatalWrittenOnce()
    {
        const QString written =
            standardError([] { Prompt::fatal(QStringLiteral("无法连接数据库")); });
        QCOMPARE(written, QStringLiteral("无法连接数据库\n"));
    }
};

QTEST_GUILESS_MAIN(TestPromptConsole)
#include "tst_promptconsole.moc"
