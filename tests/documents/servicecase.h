#pragma once

#include "core/Global.h"
#include "documents/docloader.h"
#include "documents/docsave.h"
#include "documents/worktable.h"
#include "tests/support/programfixture.h"

#include <initializer_list>
#include <memory>

// What the tests of the save services share: reads of the test's server, and work lines saved
// as an editor saves them.
class ServiceCase
{
protected:
    std::unique_ptr<ProgramFixture> m_fixture;

    // A fresh server holding `rows`, worked on by operator 001; `characterType` as
    // TestDatabase takes it.
    void start(std::initializer_list<const char *> rows, const QString &characterType = QString())
    {
        m_fixture.reset(); // one program state at a time
        m_fixture = std::make_unique<ProgramFixture>(true, QString(), characterType);
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        for (const char *sql : rows)
            m_fixture->serverExec(QString::fromUtf8(sql));
    }
    double value(const QString &sql, const QVariantHash &params = {})
    {
        return m_fixture->serverValue(sql, params).toDouble();
    }
    double stock(const QString &code)
    {
        return value(QStringLiteral("select kcsl from dd_kcb where spbh= :s"), {{"s", code}});
    }
    int count(const QString &sql, const QVariantHash &params = {})
    {
        return m_fixture->serverValue(sql, params).toInt();
    }
    static void lines(const DocKind &kind, const QList<QVariantHash> &lines)
    {
        WorkTable work(kind);
        work.clear();
        for (const QVariantHash &line : lines)
            work.insertLine(line);
    }
    // `own`: as an editor that has just loaded the stored document of that number.
    static SaveOutcome save(const DocKind &kind, DocHeader h, bool own,
                            const QList<QVariantHash> &workLines)
    {
        if (own)
            if (const std::optional<DocHeader> stored = DocLoader::readHeader(kind, h.number))
                h.version = stored->version;
        lines(kind, workLines);
        return SaveDocument(kind, h, own);
    }
};
