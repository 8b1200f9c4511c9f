#pragma once

#include "core/Global.h"
#include "core/dbware.h"
#include "platform/ui/guard.h"
#include "platform/ui/statuspanels.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <memory>

// What the editor tests share: the program over a fresh database with operator 001 logged in,
// errors shown as the program shows them, and an editor started on a new document (after the
// test's settings), whose boxes are typed into and read by name.
template <class Editor> class EditorCase
{
protected:
    std::unique_ptr<ProgramFixture> m_fixture;
    std::unique_ptr<Editor> m_editor;

    // `rows`: the statements that fill the database before the editor starts.
    void start(std::initializer_list<const char *> rows)
    {
        m_fixture = std::make_unique<ProgramFixture>();
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        Guard::setHandler([](const std::exception &e) {
            Prompt::message(QStringLiteral("操作失败：") + QString::fromUtf8(e.what()));
        });
        for (const char *sql : rows)
            m_fixture->serverExec(QString::fromUtf8(sql));
    }
    void openEditor() { openEditor(std::make_unique<Editor>(nullptr)); }
    // An editor made by the test, for a test run over several kinds of document.
    void openEditor(std::unique_ptr<Editor> made)
    {
        m_editor = std::move(made);
        m_editor->iniClick();
    }
    void stop()
    {
        m_editor.reset();
        Guard::setHandler(nullptr);
        m_fixture.reset();
    }

    Editor &editor() { return *m_editor; }
    // A box missing fails the test naming it, and is typed into and read as empty.
    void type(const char *name, const QString &text)
    {
        if (auto *box = NamedWidget::find<QLineEdit>(m_editor.get(), QLatin1String(name)))
            box->setText(text);
    }
    QString text(const char *name)
    {
        const auto *box = NamedWidget::find<QLineEdit>(m_editor.get(), QLatin1String(name));
        return box ? box->text() : QString();
    }
    QString panel(int index)
    {
        const auto *panels = NamedWidget::find<StatusPanels>(m_editor.get(), QStringLiteral("sb1"));
        return panels ? panels->panelText(index) : QString();
    }
    double value(const QString &sql, const QVariantHash &params = {})
    {
        return m_fixture->serverValue(sql, params).toDouble();
    }
    int count(const QString &sql, const QVariantHash &params = {})
    {
        return m_fixture->serverValue(sql, params).toInt();
    }
};
