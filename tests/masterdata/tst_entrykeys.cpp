// The supplier, customer and goods editors worked by keyboard on shown windows: Enter moves to
// the next box in the order shown, the remark takes Enter as a new line, and nothing is saved.
#include "masterdata/partnereditor.h"
#include "masterdata/xzsp.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

class TestEntryKeys : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;

    static std::unique_ptr<QDialog> make(const QString &editor)
    {
        if (editor == QLatin1String("goods")) {
            auto goods = std::make_unique<TFormxzsp>(nullptr);
            goods->iniClick();
            goods->prepareNew(QStringLiteral("铜版纸"), QStringLiteral("2"), QStringLiteral("纸张"),
                              QStringLiteral("1"));
            return goods;
        }
        std::unique_ptr<PartnerEditor> partner;
        if (editor == QLatin1String("customer"))
            partner = std::make_unique<TFormxzddkh>(nullptr);
        else
            partner = std::make_unique<TFormxzddgys>(nullptr);
        partner->prepareNew({{0, QStringLiteral("所有")}, {0, QStringLiteral("所有")}});
        return partner;
    }

private slots:
    // One database for all: nothing is saved.
    void initTestCase() { m_program = std::make_unique<ProgramFixture>(); }
    void cleanupTestCase() { m_program.reset(); }

    void enterMovesOn_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("focusAfter");

        const char *partnerChain[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5",
                                      "Edit6", "Edit7", "Edit8", "Edit9", "Memo1"};
        for (const char *editor : {"supplier", "customer"})
            for (size_t i = 0; i + 1 < std::size(partnerChain); ++i)
                QTest::addRow("%s %s", editor, partnerChain[i])
                    << editor << partnerChain[i] << partnerChain[i + 1];
        QTest::newRow("supplier balance") << "supplier"
                                          << "Edit11"
                                          << "Edit1";

        const char *goodsChain[] = {"Edit1", "Edit2", "Edit14",    "Edit3", "ComboBox1",
                                    "Edit4", "Edit5", "ComboBox4", "Memo1"};
        for (size_t i = 0; i + 1 < std::size(goodsChain); ++i)
            QTest::addRow("goods %s", goodsChain[i])
                << "goods" << goodsChain[i] << goodsChain[i + 1];
    }

    void enterMovesOn()
    {
        QFETCH(QString, editor);
        QFETCH(QString, box);
        QFETCH(QString, focusAfter);

        std::unique_ptr<QDialog> window = make(editor);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *from = window->findChild<QWidget *>(box);
        QVERIFY(from);
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        QWidget *now = window->focusWidget();
        if (auto *list = qobject_cast<QComboBox *>(now->parentWidget()))
            now = list;
        QCOMPARE(now->objectName(), focusAfter);
        QCOMPARE(m_program->script.texts(), QStringList());
        QVERIFY(window->isVisible());
    }

    // The remark takes Enter as a line break and Tab leaves it.
    void remarkKeepsEnter()
    {
        std::unique_ptr<QDialog> window = make(QStringLiteral("supplier"));
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *memo = window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        memo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(memo, QStringLiteral("a"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("b"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb"));
        QTest::keyClick(memo, Qt::Key_Tab);
        QCOMPARE(window->focusWidget()->objectName(), QStringLiteral("Edit11"));
        QCOMPARE(m_program->script.texts(), QStringList());
    }
};

QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
