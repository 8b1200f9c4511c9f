/*
 * Tests the summary-phrase picker TFormdczyxx over dbhouse->qcwzy, with four phrases stored by
 * init through AddSummaryPhrase. The tests check that duplicates, case variants and empty text add
 * nothing to x_zyb. They check that SearchSummaryPhrases fills qcwzy before the picker opens and
 * that each delete asks first, with only Yes removing the row. Enter ends with result 6 on the
 * current phrase but does nothing on an empty list.
 */
#include "core/dbware.h"
#include "masterdata/dczyxx.h"
#include "platform/db/dataset.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "tests/support/programfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestDczyxx : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;
    Prompt::Script &script() { return m_program->script; }

    QStringList listed()
    {
        Dataset *q = dbhouse->qcwzy;
        QStringList phrases;
        for (int row = 0; row < q->recordCount(); ++row)
            phrases << q->valueAt(row, q->fieldIndex(QStringLiteral("zymc"))).toString();
        return phrases;
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        for (const char *phrase : {"运费", "货款", "搬运费", "Office"})
            AddSummaryPhrase(QString::fromUtf8(phrase));
    }

    void cleanup() { m_program.reset(); }

    // Stored once, also when added again or in another case; an empty text is no phrase.
    void addOnce()
    {
        AddSummaryPhrase(QStringLiteral("运费"));
        AddSummaryPhrase(QStringLiteral("OFFICE"));
        AddSummaryPhrase(QString());
        // Four rows remain: 运费 again and OFFICE match stored phrases regardless of case, and the
        // empty text is skipped.
        QCOMPARE(m_program->serverValue(QStringLiteral("select count(*) from x_zyb")).toInt(), 4);
    }

    void searchDeleteAndChoose()
    {
        SearchSummaryPhrases(QStringLiteral("运"));
        TFormdczyxx picker(nullptr);
        QCOMPARE(Formdczyxx, &picker);
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        // Searching 运 lists 搬运费 and 运费 but neither 货款 nor Office.
        QCOMPARE(listed(), (QStringList{"搬运费", "运费"}));
        picker.Edit1->setText(QStringLiteral("费"));
        picker.spSkinButton1->click();
        // Searching 费 gives the same two rows, since 货款 and Office do not contain it.
        QCOMPARE(listed(), (QStringList{"搬运费", "运费"}));

        dbhouse->qcwzy->locate(QStringLiteral("zymc"), QStringLiteral("搬运费"));
        // Answers are used in order: the first delete gets No and keeps both rows, the second gets
        // Yes.
        script().answers = {Prompt::No, Prompt::Yes};
        picker.BitBtn3->click();
        QCOMPARE(listed().size(), 2);
        picker.BitBtn3->click();
        QCOMPARE(script().texts(),
                 QStringList(2, QStringLiteral("您确定要删除你选择的这条记录吗？")));
        QCOMPARE(listed(), QStringList{"运费"});
        QCOMPARE(m_program->serverValue(QStringLiteral("select count(*) from x_zyb")).toInt(), 3);

        // Enter on the remaining row accepts with result 6 and leaves qcwzy on 运费.
        QTest::keyClick(picker.DBGrid1->view(), Qt::Key_Return);
        QCOMPARE(picker.result(), 6);
        QCOMPARE(dbhouse->qcwzy->field(QStringLiteral("zymc")).asString(), QStringLiteral("运费"));
    }

    // On an empty list Enter and "删除" do nothing.
    void emptyList()
    {
        SearchSummaryPhrases(QStringLiteral("没有"));
        TFormdczyxx picker(nullptr);
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        QTest::keyClick(picker.DBGrid1->view(), Qt::Key_Return);
        picker.BitBtn3->click();
        QCOMPARE(picker.result(), 0);
        // No prompt is shown, so delete on an empty list does not even ask.
        QVERIFY(script().shown.isEmpty());
    }
};

QTEST_MAIN(TestDczyxx)
#include "tst_dczyxx.moc"
