/*
 * Tests the goods editor TFormxzsp directly, in new mode through openNew and in modify mode
 * through openModify, and checks the rows written to dd_spmcb, dd_kcb, dd_fzb and dd_sptpb.
 * openModify reopens the shared dbhouse->qspcx on one code and hands it to prepareModify. Both
 * helpers call iniClick before preparing. Each test gets a fresh ProgramFixture holding the
 * category tree. cleanup destroys the editor first, then clears the capture factory, file-dialog
 * script and guard handler, and finally the fixture. Prompts are read back from the fixture's
 * script, whose answers, onBox and runModal hooks answer for the operator.
 */
#include "fakecapture.h"
#include "goodsdata.h"

#include "core/dbware.h"
#include "masterdata/xpp.h"
#include "masterdata/xzsp.h"
#include "platform/db/dataset.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "tests/support/imagebytes.h"
#include "tests/support/namedwidget.h"

#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace GoodsData;

namespace {

// An 8x6 block of one colour as JPEG bytes. The pictures test compares these bytes with what the
// editor reads back, so the same colour must give the same bytes.
QByteArray jpeg(Qt::GlobalColor color)
{
    return imageBytes({8, 6}, color, "JPEG");
}

} // namespace

class TestXzsp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFixture> m_program;
    std::unique_ptr<TFormxzsp> m_editor;
    Prompt::Script &script() { return m_program->script; }
    QVariant value(const QString &sql) { return m_program->serverValue(sql); }
    int count(const QString &sql) { return value(sql).toInt(); }

    // A new editor under 铜版纸 (2), whose parent is 纸张 (1).
    void openNew()
    {
        // The editor is held in m_editor, so opening another one destroys the previous editor.
        m_editor = std::make_unique<TFormxzsp>(nullptr);
        m_editor->iniClick();
        m_editor->prepareNew(QStringLiteral("铜版纸"), QStringLiteral("2"), QStringLiteral("纸张"),
                             QStringLiteral("1"));
    }

    void openModify(const QString &spbh)
    {
        // The shared dataset is closed before its SQL is replaced; the code is bound as a
        // parameter.
        Dataset *q = dbhouse->qspcx;
        q->close();
        q->setSql(QStringLiteral("select * from dd_spmcb where spbh= :spbh"));
        q->setParameter(QStringLiteral("spbh"), spbh);
        q->open();
        m_editor = std::make_unique<TFormxzsp>(nullptr);
        m_editor->iniClick();
        m_editor->prepareModify(*q);
    }

    // Kind is the ComboBox4 index: 0 is 物料 (material) and 1 is 产品 (product).
    void type(const QString &code, const QString &name, int kind, const QString &price)
    {
        m_editor->Edit1->setText(code);
        m_editor->Edit2->setText(name);
        m_editor->ComboBox4->setCurrentIndex(kind);
        m_editor->Edit4->setText(price);
    }

private slots:
    void init()
    {
        m_program = std::make_unique<ProgramFixture>();
        showErrors();
        storeCategories(*m_program);
    }

    void cleanup()
    {
        m_editor.reset();
        CaptureDevice::setFactory({});
        FileDialogs::setScript({});
        Guard::setHandler(nullptr);
        m_program.reset();
    }

    void newGoods_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stockRows");
        // A material gets one empty stock row on creation; a product gets none.
        QTest::newRow("material") << 0 << 1;
        QTest::newRow("product") << 1 << 0;
    }

    // The goods row with its category ancestry and defaults; a material's first stock row; the
    // value lists; the editor stays open, cleared but for the category.
    void newGoods()
    {
        QFETCH(int, kind);
        QFETCH(int, stockRows);
        openNew();
        type(QStringLiteral("P1"), QStringLiteral("铜版纸"), kind, QStringLiteral("2.5"));
        // The manufacturer typed here is stored in dd_fzb under 生产厂家 and is then offered in cbcd's
        // list.
        m_editor->cbcd->setEditText(QStringLiteral("晨鸣"));
        m_editor->BitBtn1->click();
        QCOMPARE(script().texts(), QStringList{QStringLiteral("新增成功！")});
        // Pinyin TBZ comes from the name 铜版纸. jiid 2 and fid 1 come from prepareNew. zxs and
        // zxjhdj default to 1, and empty boxes store 0 or null.
        QCOMPARE(
            count(QStringLiteral(
                "select count(*) from dd_spmcb where spbh='P1' and pyzjh='TBZ' and lb='铜版纸' "
                "and jiid=2 and fid=1 and fid2=0 and jhdj=2.5 and xsdj=0 and zxs=1 and "
                "zxjhdj=1 and qx=0 and scrq is null and yxrq is null and cd='晨鸣'")),
            1);
        // The stock row starts empty, priced at the purchase price 2.5.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh='P1' and kcsl=0 and "
                                      "kcje=0 and dj=2.5 and ckmc='' and sppyzjh='TBZ'")),
                 stockRows);
        QCOMPARE(
            count(QStringLiteral("select count(*) from dd_fzb where bz='生产厂家' and nr='晨鸣'")),
            1);
        // An empty approval-number box adds no value-list row.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_fzb where bz='批准文号'")), 0);
        // New mode stays open for the next goods: the boxes are cleared and no kind is chosen, but
        // the category stays.
        QVERIFY(m_editor->Edit1->text().isEmpty());
        QCOMPARE(m_editor->ComboBox4->currentIndex(), -1);
        QCOMPARE(m_editor->lblNodeCaption->text(), QStringLiteral("铜版纸"));
        QCOMPARE(m_editor->cbcd->count(), 1); // the list now offers the manufacturer
    }

    // A modify reprices and revalues the stock row, closes the editor, and keeps the category
    // and every stored column the editor does not show.
    void modifyRevaluesStock()
    {
        storeGoods(*m_program, QStringLiteral("M1"), QStringLiteral("黑墨"), QStringLiteral("物料"),
                   3, 0);
        // Columns the editor does not show are set directly, so the check below proves modify
        // writes them back unchanged.
        m_program->serverExec(
            QStringLiteral("update dd_spmcb set qx=30,qxdw='天',scrq= :scrq,ph='B7',fydj=3.5,"
                           "dglsdj=5,zxs=12,zxdj=40,zxjhdj=20,zxlsdj=55,slz=13,pzwh='准字1',"
                           "cd='晨鸣' where spbh='M1'"),
            {{QStringLiteral("scrq"), QDate(2024, 5, 1)}});
        // Existing stock of 4 at price 2, worth 8.
        m_program->serverExec(
            QStringLiteral("insert into dd_kcb(spbh,spmc,kcsl,dj,kcje) values('M1','旧',4,2,8)"));
        openModify(QStringLiteral("M1"));
        QCOMPARE(m_editor->Edit4->text(), QStringLiteral("2"));
        QVERIFY(m_editor->Edit1->isReadOnly());
        QVERIFY(!m_editor->SpeedButton1->isEnabled());
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        m_editor->Edit4->clear();
        // Typed through the shown window so real key input reaches Edit4.
        QTest::keyClicks(m_editor->Edit4, QStringLiteral("3.5"));
        m_editor->Edit2->setText(QStringLiteral("黑色油墨"));
        QTest::mouseClick(m_editor->BitBtn1, Qt::LeftButton);
        // Even in modify mode the same-code question comes before the success message.
        QCOMPARE(script().texts(),
                 (QStringList{QStringLiteral("存在相同的商品编号，您确定要更新原来的记录吗？"),
                              QStringLiteral("修改成功！")}));
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        // The stock is revalued at the new price: 4 × 3.5 = 14. The new name and its pinyin HSYM
        // are copied into the stock row.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh='M1' and kcsl=4 and "
                                      "dj=3.5 and kcje=14 and spmc='黑色油墨' and sppyzjh='HSYM'")),
                 1);
        QCOMPARE(count(QStringLiteral(
                     "select count(*) from dd_spmcb where spbh='M1' and jiid=3 and jhdj=3.5 and "
                     "spmc='黑色油墨' and qx=30 and qxdw='天' and scrq is not null and ph='B7' and "
                     "fydj=3.5 and dglsdj=5 and zxs=12 and zxdj=40 and zxjhdj=20 and zxlsdj=55 "
                     "and slz=13 and pzwh='准字1' and cd='晨鸣'")),
                 1);
    }

    // Another workstation deletes the goods while it is open in modify mode: the save is
    // refused and inserts nothing.
    void deletedWhileOpen()
    {
        storeGoods(*m_program, QStringLiteral("M2"), QStringLiteral("黑墨"), QStringLiteral("物料"),
                   3, 0);
        openModify(QStringLiteral("M2"));
        // The row vanishes after the editor read it; the save must neither update nor recreate it.
        m_program->serverExec(QStringLiteral("delete from dd_spmcb where spbh='M2'"));
        m_editor->Edit4->setText(QStringLiteral("3.5"));
        m_editor->BitBtn1->click();
        QCOMPARE(script().texts(),
                 QStringList{QStringLiteral("记录已被其他用户修改或删除，请重新打开！")});
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb")), 0);
    }

    // Another workstation deletes the goods while "存在相同的商品编号…" is open: "是" changes
    // nothing, stores no picture for the code, and says so instead of success.
    void deletedWhileAsked()
    {
        storeGoods(*m_program, QStringLiteral("E2"), QStringLiteral("旧名"), QStringLiteral("产品"),
                   3, 0);
        openNew();
        type(QStringLiteral("E2"), QStringLiteral("新名"), 1, QString());
        QVERIFY(m_editor->setPicture(jpeg(Qt::blue)));
        // onBox runs while the same-code question is showing, so the row is deleted between the
        // question and the Yes.
        script().onBox = [this](const Prompt::Box &box) {
            if (box.text.startsWith(QStringLiteral("存在相同的商品编号")))
                m_program->serverExec(QStringLiteral("delete from dd_spmcb where spbh='E2'"));
        };
        script().answers = {Prompt::Yes};
        m_editor->BitBtn1->click();
        QCOMPARE(script().lastText(), QStringLiteral("记录已被其他用户修改或删除，请重新打开！"));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 0);
        // No picture row is left for a code whose goods row is gone.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_sptpb")), 0);
    }

    // An existing code typed in new mode: "否" writes nothing at all, "是" updates it.
    void existingCodeInNewMode()
    {
        storeGoods(*m_program, QStringLiteral("E1"), QStringLiteral("旧名"), QStringLiteral("产品"),
                   3, 0);
        openNew();
        type(QStringLiteral("E1"), QStringLiteral("新名"), 1, QString());
        m_editor->cbcd->setEditText(QStringLiteral("厂"));
        // No stops the whole save, including the manufacturer value list.
        script().answers = {Prompt::No};
        m_editor->BitBtn1->click();
        QCOMPARE(count(QStringLiteral("select count(*) from dd_fzb")), 0);
        QCOMPARE(value(QStringLiteral("select spmc from dd_spmcb where spbh='E1'")).toString(),
                 QStringLiteral("旧名"));
        // With no answer queued, the second click goes ahead, as the success message shows, and
        // keeps the old category 3 and null production date.
        m_editor->BitBtn1->click();
        QCOMPARE(script().lastText(), QStringLiteral("修改成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb where spbh='E1' and "
                                      "spmc='新名' and jiid=3 and scrq is null")),
                 1);
    }

    void perBoxDefaults_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // An empty or zero pieces-per-box stores 1; Edit10's 7 must land in fydj in every row.
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("twelve") << "12" << 12;
    }

    void perBoxDefaults()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        openNew();
        type(QStringLiteral("D1"), QStringLiteral("纸"), 1, QString());
        m_editor->Edit7->setText(typed);
        m_editor->Edit10->setText(QStringLiteral("7"));
        m_editor->BitBtn1->click();
        QCOMPARE(value(QStringLiteral("select zxs from dd_spmcb where spbh='D1'")).toInt(), stored);
        QCOMPARE(value(QStringLiteral("select fydj from dd_spmcb where spbh='D1'")).toDouble(),
                 7.0);
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("price") << "Edit4"
                               << "1.2.3"
                               << "操作失败：进货价必须是数字：1.2.3";
        QTest::newRow("sales price") << "Edit5"
                                     << "abc"
                                     << "操作失败：销售价必须是数字：abc";
        QTest::newRow("pieces per box") << "Edit7"
                                        << "2.5"
                                        << "操作失败：每箱个数必须是整数：2.5";
        QTest::newRow("tax") << "Edit12"
                             << "5%"
                             << "操作失败：税率必须是数字：5%";
        // 1e308 parses as a number but is over the 1e12 limit, so it gets the range message.
        QTest::newRow("price 1e308") << "Edit4"
                                     << "1e308"
                                     << "操作失败：进货价超出范围：绝对值须小于1000000000000！";
        // -inf is refused as not a number rather than as out of range.
        QTest::newRow("retail price -inf") << "Edit10"
                                           << "-inf"
                                           << "操作失败：零售价必须是数字：-inf";
    }

    // A box without a number stops the save before anything is written.
    void badInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        openNew();
        type(QStringLiteral("X1"), QStringLiteral("纸"), 0, QStringLiteral("1"));
        m_editor->cbcd->setEditText(QStringLiteral("厂"));
        // Finds the box by the object name in the data row.
        NAMED_WIDGET(typed, QLineEdit, m_editor.get(), box);
        typed->setText(text);
        m_editor->BitBtn1->click();
        QCOMPARE(script().texts(), QStringList{message});
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 0);
        // Bad input stops the save before even the manufacturer list is written.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_fzb")), 0);
    }

    void requiredBoxes()
    {
        openNew();
        // Each click stops at the first empty required box, in the order code, name, kind, with
        // one message each.
        m_editor->BitBtn1->click();
        m_editor->Edit1->setText(QStringLiteral("R1"));
        m_editor->BitBtn1->click();
        m_editor->Edit2->setText(QStringLiteral("纸"));
        m_editor->BitBtn1->click();
        QCOMPARE(script().texts(),
                 (QStringList{QStringLiteral("编号不能为空！"), QStringLiteral("名称不能为空！"),
                              QStringLiteral("物料还是产品不能为空！")}));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 0);
    }

    // The picture row is the last statement: when it fails, nothing of the save stays.
    void failedSaveLeavesNothing()
    {
        openNew();
        type(QStringLiteral("F1"), QStringLiteral("纸"), 0, QStringLiteral("1"));
        m_editor->cbcd->setEditText(QStringLiteral("厂"));
        QVERIFY(m_editor->setPicture(jpeg(Qt::red)));
        // Dropping dd_sptpb makes the picture insert, the last statement, fail, so every earlier
        // write of the same save must be rolled back.
        m_program->serverExec(QStringLiteral("drop table dd_sptpb"));
        m_editor->BitBtn1->click();
        QVERIFY(script().lastText().startsWith(QStringLiteral("操作失败：")));
        QCOMPARE(count(QStringLiteral("select count(*) from dd_spmcb")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from dd_fzb")), 0);
        QCOMPARE(m_editor->Edit1->text(), QStringLiteral("F1")); // the operator can try again
    }

    // Automatic codes: operator ID and a serial over the automatic codes stored.
    void automaticCodes()
    {
        // An automatic code is the operator ID followed by a five-digit serial: 007 + 00001.
        OperatorId = QStringLiteral("007");
        openNew();
        m_editor->SpeedButton1->click();
        QCOMPARE(m_editor->Edit1->text(), QStringLiteral("00700001"));
        // ezdbh keeps the generated code, and it is stored in zdspbh.
        QCOMPARE(m_editor->ezdbh->text(), QStringLiteral("00700001"));
        m_editor->Edit2->setText(QStringLiteral("纸"));
        m_editor->ComboBox4->setCurrentIndex(1);
        m_editor->BitBtn1->click();
        m_editor->SpeedButton1->click();
        // The serial counts the automatic codes already stored, so the next one is 00002.
        QCOMPARE(m_editor->Edit1->text(), QStringLiteral("00700002"));
        QCOMPARE(
            value(QStringLiteral("select zdspbh from dd_spmcb where spbh='00700001'")).toString(),
            QStringLiteral("00700001"));
    }

    // The picture goes with the save and comes back on modify; one that cannot be decoded is
    // not shown and stays stored.
    void pictures()
    {
        openNew();
        type(QStringLiteral("T1"), QStringLiteral("纸"), 1, QString());
        // Bytes that do not decode are rejected; the later JPEG is what gets stored.
        QVERIFY(!m_editor->setPicture("not a picture"));
        QVERIFY(m_editor->setPicture(jpeg(Qt::blue)));
        m_editor->BitBtn1->click();
        type(QStringLiteral("T2"), QStringLiteral("纸"), 1, QString());
        // The editor keeps its picture after a new save, so T2 stores it too and there are two
        // picture rows.
        m_editor->BitBtn1->click(); // the picture stays for the next goods
        QCOMPARE(count(QStringLiteral("select count(*) from dd_sptpb")), 2);

        openModify(QStringLiteral("T1"));
        QCOMPARE(m_editor->picture(), jpeg(Qt::blue));
        QVERIFY(!m_editor->Image1->pixmap().isNull());

        // Bytes that cannot be decoded are written straight into T2's picture row.
        m_program->serverExec(QStringLiteral("update dd_sptpb set tp = :tp where spbh = 'T2'"),
                              {{QStringLiteral("tp"), QByteArray("broken")}});
        openModify(QStringLiteral("T2"));
        // Modify warns and shows no picture, but saving leaves the stored bytes untouched.
        QCOMPARE(script().lastText(),
                 QStringLiteral("商品图片无法读取，不能显示；原来的图片仍然保留。"));
        QVERIFY(m_editor->Image1->pixmap().isNull());
        m_editor->BitBtn1->click();
        QCOMPARE(value(QStringLiteral("select tp from dd_sptpb where spbh='T2'")).toByteArray(),
                 QByteArray("broken"));
    }

    // "选择照片" and "拍照" put the operator's picture into the editor and the save stores it;
    // a photo window left without a snapshot keeps the picture the editor holds.
    void picturesFromTheOperator()
    {
        // Decodes C1's stored picture and returns its size.
        const auto stored = [this] {
            QImage image;
            image.loadFromData(
                value(QStringLiteral("select tp from dd_sptpb where spbh='C1'")).toByteArray());
            return image.size();
        };
        QTemporaryDir dir;
        // An upper-case extension must still be read as a picture.
        const QString file = dir.filePath(QStringLiteral("纸.PNG"));
        QImage source(37, 23, QImage::Format_RGB32);
        source.fill(Qt::green);
        QVERIFY(source.save(file, "PNG"));
        FileDialogs::setScript(
            [file](const FileDialogs::SaveRequest &) { return FileDialogs::SaveAnswer{file}; });
        openNew();
        QVERIFY(m_editor->BitBtn4->isVisibleTo(m_editor.get()));
        QVERIFY(m_editor->BitBtn8->isVisibleTo(m_editor.get()));
        type(QStringLiteral("C1"), QStringLiteral("纸"), 1, QString());
        // BitBtn4 chooses the file through the file-dialog script and shows it; the save stores it
        // at its 37x23 size.
        m_editor->BitBtn4->click();
        QVERIFY(!m_editor->Image1->pixmap().isNull());
        m_editor->BitBtn1->click();
        QCOMPARE(script().lastText(), QStringLiteral("新增成功！"));
        QCOMPARE(stored(), QSize(37, 23));

        FakeCapture *camera = nullptr;
        // The factory fills the local pointer so runModal can send frames to the camera the photo
        // window builds.
        CaptureDevice::setFactory([&camera](QObject *parent) {
            camera = new FakeCapture(parent);
            return camera;
        });
        bool snapshot = true;
        // Only the photo window is driven; other dialogs return 0. With snapshot set it connects,
        // takes a frame, shoots and accepts. Otherwise it returns 7 after the frame without
        // shooting.
        script().runModal = [&](QDialog *d) {
            auto *window = qobject_cast<TFormxpp *>(d);
            if (!window)
                return 0;
            window->Button6->click();
            camera->sendFrame();
            if (!snapshot)
                return 7;
            window->Button1->click();
            window->BitBtn1->click();
            return window->result();
        };
        openModify(QStringLiteral("C1"));
        m_editor->BitBtn8->click();
        m_editor->BitBtn1->click();
        // The snapshot replaced the chosen file, so the stored size is now StartFrame's.
        QCOMPARE(stored(), TFormxpp::StartFrame.size());

        snapshot = false;
        openModify(QStringLiteral("C1"));
        const QByteArray before = m_editor->picture();
        m_editor->BitBtn8->click();
        // Leaving the photo window without a snapshot keeps the picture the editor held.
        QCOMPARE(m_editor->picture(), before);
        m_editor->BitBtn1->click();
        QCOMPARE(stored(), TFormxpp::StartFrame.size());
        // Saving again updates the one picture row for C1 rather than adding another.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_sptpb")), 1);
    }

    // A stock row the code already has (a stock-in wrote it) is revalued, never doubled.
    void newMaterialWithStockRow()
    {
        // A stock row already written for K1: 4 units at price 1, worth 4.
        m_program->serverExec(
            QStringLiteral("insert into dd_kcb(spbh,kcsl,dj,kcje) values('K1',4,1,4)"));
        openNew();
        type(QStringLiteral("K1"), QStringLiteral("纸"), 0, QStringLiteral("2"));
        m_editor->BitBtn1->click();
        // Saving K1 as a material at price 2 revalues that row to 4 × 2 = 8 and adds no second
        // row.
        QCOMPARE(count(QStringLiteral("select count(*) from dd_kcb where spbh='K1' and kcsl=4 and "
                                      "kcje=8 and dj=2")),
                 1);
    }
};

QTEST_MAIN(TestXzsp)
#include "tst_xzsp.moc"
