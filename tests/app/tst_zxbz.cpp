#include "app/zxbz.h"
#include "platform/ui/prompt.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

class TestZxbz : public QObject
{
    Q_OBJECT

private slots:
    // Nothing is downloaded or run: the operator learns that there is no automatic update.
    void updateIsNotOffered()
    {
        Prompt::Script script;
        Prompt::setScript(&script);
        TFormzxbz dialog(nullptr);
        dialog.show();
        QVERIFY(dialog.pg1->isVisible());
        QCOMPARE(dialog.pg1->value(), 0);
        dialog.BitBtn6->click();
        QCOMPARE(script.texts(), QStringList{QStringLiteral("本系统不提供自动升级。")});
        QVERIFY(!dialog.pg1->isVisible());
        Prompt::setScript(nullptr);
    }
};

QTEST_MAIN(TestZxbz)
#include "tst_zxbz.moc"
