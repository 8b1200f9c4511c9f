#include "core/Global.h"
#include "core/dbware.h"
#include "documents/dockind.h"
#include "stockin/stockinkind.h"
#include "stockin/xzrk.h"
#include "stockout/stockoutkinds.h"
#include "stockout/xzck.h"
#include "stockout/xzckll.h"
#include "tests/stockout/editorcase.h"
#include "tests/support/namedwidget.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// What a document of each kind needs besides the frame: its editor and a partner on file.
struct EditorKind
{
    const DocKind &(*kind)();
    std::unique_ptr<DocEditorBase> (*make)();
    const char *partner;
    const char *partnerName;
};

template <class Editor> std::unique_ptr<DocEditorBase> make()
{
    return std::make_unique<Editor>(nullptr);
}

const EditorKind Kinds[] = {
    {StockInKind, make<TFormxzrk>, "G1", "名称G1"},
    {SalesKind, make<TFormxzck>, "K1", "华光印务"},
    {RequisitionKind, make<TFormxzckll>, "001", "李四"},
};

} // namespace

// The document numbers as every kind's editor keeps them through the shared frame: a kind that
// drew or confirmed its numbers another way would fail here.
class TestEditorNumbers : public QObject, public EditorCase<DocEditorBase>
{
    Q_OBJECT

private:
    const EditorKind *m_kind = nullptr;

    static void eachKind()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("stock-in") << 0;
        QTest::newRow("sales") << 1;
        QTest::newRow("requisition") << 2;
    }
    const DocKind &kind() const { return m_kind->kind(); }
    void click(const char *button)
    {
        NAMED_WIDGET(pressed, QPushButton, &editor(), QLatin1String(button));
        pressed->click();
    }
    // The partner and a line of 3 at 2.5 saved in a new editor; the number it was saved under.
    QString saveADocument()
    {
        openEditor(m_kind->make());
        type("Edit21", QLatin1String(m_kind->partner));
        type("Edit3", QString::fromUtf8(m_kind->partnerName));
        type("Edit6", QStringLiteral("A"));
        type("Edit7", QStringLiteral("物料A"));
        type("Edit12", QStringLiteral("3"));
        type("Edit13", QStringLiteral("2.5"));
        editor().BitBtn1Click();
        const QString number = text("Edit2");
        editor().BitBtn6Click();
        return number;
    }
    int documents()
    {
        return count(QStringLiteral("select count(*) from %1").arg(kind().headerTable));
    }
    double amountOf(const QString &number)
    {
        return value(QStringLiteral("select je from %1 where %2= :n")
                         .arg(kind().headerTable, kind().keyColumn),
                     {{"n", number}});
    }
    // A document of partner G9 stored under `number` by another workstation.
    void storeElsewhere(const QString &number, bool withLine)
    {
        m_fixture->serverExec(QStringLiteral("insert into %1(%2,khbh,je) values(:n,'G9',1)")
                                  .arg(kind().headerTable, kind().keyColumn),
                              {{"n", number}});
        if (withLine)
            m_fixture->serverExec(
                QStringLiteral("insert into %1(%2,khbh,spbh,sl,je) values(:n,'G9','C',1,1)")
                    .arg(kind().lineTable, kind().keyColumn),
                {{"n", number}});
    }

private slots:
    void init()
    {
        start({"insert into dd_gysmcb(gysbh,gysmc) values('G1','名称G1')",
               "insert into dd_khmcb(khbh,khmc) values('K1','华光印务')",
               "insert into dd_ywyb(bh,xm) values('001','李四')",
               "insert into dd_spmcb(spbh,spmc,jhdj,xsdj) values('A','物料A',2.5,2.5)",
               "insert into dd_kcb(spbh,kcsl) values('A',10)",
               "insert into dd_ckmcb(ckmc) values('总仓')"});
        OperatorScope = QStringLiteral("所有");
        GlobalSettings->str_ckmc = QStringLiteral("总仓");
        GlobalSettings->str_savedy = QStringLiteral("否");
    }
    void cleanup() { stop(); }

    // Past the day's last serial the editor shows no number and its save writes nothing: not a
    // longer number, not over the document shown before.
    void usedUpSerialsSaveNothing_data() { eachKind(); }
    void usedUpSerialsSaveNothing()
    {
        QFETCH(int, row);
        m_kind = &Kinds[row];
        const QString first = saveADocument();
        const QString last = first.left(11) + QStringLiteral("9999");
        storeElsewhere(last, false);
        const QString usedUp = QStringLiteral("操作失败：编号已用完，无法生成新编号！");

        editor().BitBtn16Click();
        QCOMPARE(text("Edit2"), first);
        click("BitBtn4");
        QCOMPARE(m_fixture->script.lastText(), usedUp);
        QCOMPARE(text("Edit2"), QString());
        click("BitBtn6");
        QCOMPARE(m_fixture->script.lastText(), usedUp);
        QCOMPARE(documents(), 2);
        QCOMPARE(amountOf(first), 7.5);

        m_fixture->serverExec(
            QStringLiteral("delete from %1 where %2= :n").arg(kind().headerTable, kind().keyColumn),
            {{"n", last}});
        type("Edit2", last);
        click("BitBtn17");
        QCOMPARE(m_fixture->script.lastText(), QStringLiteral("已经是今天最后一张了！"));
        QCOMPARE(text("Edit2"), first.left(11) + QStringLiteral("0002"));
    }

    // Another workstation of the same operator deleted the document and saved its own under
    // that number: the editor that opened the old one is refused, writes nothing and keeps its
    // lines.
    void resaveRefusedForADocumentSavedAnewElsewhere_data() { eachKind(); }
    void resaveRefusedForADocumentSavedAnewElsewhere()
    {
        QFETCH(int, row);
        m_kind = &Kinds[row];
        const QString number = saveADocument();
        editor().BitBtn16Click();
        QCOMPARE(text("Edit2"), number);
        QVERIFY(editor().isOwnVersion());

        for (const QString &table : {kind().lineTable, kind().headerTable})
            m_fixture->serverExec(
                QStringLiteral("delete from %1 where %2= :n").arg(table, kind().keyColumn),
                {{"n", number}});
        storeElsewhere(number, true);
        const int shownLines = editor().grid()->recordCount();
        QVERIFY(shownLines > 0);
        editor().BitBtn6Click();
        QCOMPARE(m_fixture->script.lastText(),
                 QStringLiteral("单据已被其他用户修改或删除，请重新打开！"));
        QCOMPARE(amountOf(number), 1.0);
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where %2= :n")
                           .arg(kind().lineTable, kind().keyColumn),
                       {{"n", number}}),
                 1);
        QCOMPARE(documents(), 1);
        QCOMPARE(editor().grid()->recordCount(), shownLines);
    }
};

QTEST_MAIN(TestEditorNumbers)
#include "tst_editornumbers.moc"
