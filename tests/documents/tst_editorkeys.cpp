// The document editors worked by keyboard alone, on shown windows: what Enter does in each box,
// and a two-line document of each kind entered from the partner code to the saved document.
#include "core/Global.h"
#include "core/dbware.h"
#include "documents/doceditor.h"
#include "documents/worktable.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/text/money.h"
#include "stockin/xzrk.h"
#include "stockout/xzck.h"
#include "stockout/xzckll.h"
#include "tests/support/namedwidget.h"
#include "tests/support/pickbyenter.h"
#include "tests/support/programfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// Drives the stock-in ("rk"), sales ("ck") and requisition ("ll") editors through real key events
// on shown windows. One ProgramFixture and one database serve every test function. Each row opens
// a fresh editor, and cleanup destroys it again, so focus and work lines never carry over from one
// row to the next. Messages the program shows are collected in the fixture's script, and each row
// compares them with the ones it expects.
class TestEditorKeys : public QObject
{
    Q_OBJECT

private:
    // Created once in initTestCase and kept until cleanupTestCase. Its script collects every
    // message shown, and texts() returns them for the rows to compare.
    std::unique_ptr<ProgramFixture> m_program;
    // The editor under test. openEditor replaces it on every row, and cleanup destroys it, so each
    // row starts with a new window and empty work lines.
    std::unique_ptr<DocEditorBase> m_editor;
    QWidget m_away; // active while a picker's caller runs on

    // Only "rk" and "ck" are matched by name; any other code, "ll" included, gets the requisition
    // editor TFormxzckll.
    static std::unique_ptr<DocEditorBase> make(const QString &kind)
    {
        if (kind == QLatin1String("rk"))
            return std::make_unique<TFormxzrk>(nullptr);
        if (kind == QLatin1String("ck"))
            return std::make_unique<TFormxzck>(nullptr);
        return std::make_unique<TFormxzckll>(nullptr);
    }

    // iniClick runs before show, so the window that becomes active is already filled in. On a
    // QVERIFY failure only this helper returns; the row is marked failed, but the caller goes on.
    void openEditor(const QString &kind)
    {
        m_editor = make(kind);
        m_editor->iniClick();
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }

    // The box that has the focus, an editable list counting as itself.
    QString focused() const
    {
        // No focus gives an empty name, which no expected focus in the tables matches.
        QWidget *w = m_editor->focusWidget();
        if (!w)
            return QString();
        // An editable combo box focuses its inner line edit, whose parent is the combo, so the
        // combo's own name (e.g. "ComboBox4") is reported.
        if (auto *list = qobject_cast<QComboBox *>(w->parentWidget()))
            return list->objectName();
        // The grid's view has no name of its own, so it is reported as "DBGrid1", the name the
        // case tables use for the ListGrid.
        if (qobject_cast<GridView *>(w))
            return QStringLiteral("DBGrid1");
        return w->objectName();
    }

    // The editor active again, as the window manager leaves it once a picker has gone.
    void backToEditor()
    {
        // When the editor is already active, nothing is done. Otherwise, as after a picker that
        // left m_away active, the editor is activated and the helper waits for it before any key
        // is sent.
        if (m_editor->isActiveWindow())
            return;
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }

    // The key goes to whatever widget has the focus, not to a named one, so a route is followed
    // wherever the editor's handlers moved the focus.
    void press(Qt::Key key)
    {
        backToEditor();
        QWidget *w = m_editor->focusWidget();
        // Without a focus widget, QVERIFY fails and returns before sending the key.
        QVERIFY(w);
        QTest::keyClick(w, key);
    }

    // Typed key by key into the focused box; a Chinese character comes as one key's text.
    void typeText(const QString &text)
    {
        backToEditor();
        for (const QChar c : text) {
            // ASCII goes through keyClick(char), which QTest maps to the matching key. Any other
            // character is sent as Key_unknown carrying the character as its text, so the line
            // edit still inserts it.
            if (c.unicode() < 128)
                QTest::keyClick(m_editor->focusWidget(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, m_editor->focusWidget(), Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        }
    }

    // When text is empty, only the focus is set. The enterInEachBox rows with nothing typed
    // therefore press Enter on the box as iniClick left it.
    void typeInto(const QString &box, const QString &text)
    {
        NAMED_WIDGET(w, QWidget, m_editor.get(), box);
        w->setFocus(Qt::TabFocusReason);
        // This check only holds when focused() maps the widget that actually took the focus back
        // to the box's name, as it does for a combo's inner edit.
        QCOMPARE(focused(), box);
        typeText(text);
    }

    // Tab (or Shift+Tab) until the named widget has the focus.
    void tabTo(const QString &name, Qt::Key key = Qt::Key_Tab)
    {
        // At most 80 presses, so a route that never reaches the name ends in the QCOMPARE below
        // rather than in an endless loop.
        for (int i = 0; i < 80 && focused() != name; ++i)
            press(key);
        QCOMPARE(focused(), name);
    }

    QString text(const char *box) const
    {
        // A name that is not a QLineEdit gives an empty string, so a check against a missing box
        // compares with "".
        const auto *edit = NamedWidget::find<QLineEdit>(m_editor.get(), QLatin1String(box));
        return edit ? edit->text() : QString();
    }

    static int workLines(const QString &kind)
    {
        // "rk" and "ck" have their own work tables; every other kind counts the requisition work
        // table.
        const QString table = kind == QLatin1String("rk")   ? QStringLiteral("dd_rkmxbls")
                              : kind == QLatin1String("ck") ? QStringLiteral("dd_ckmxbls")
                                                            : QStringLiteral("dd_ckmxblsll");
        // The count is read back through the alias expr1000, since the field is looked up by name.
        Dataset q(dbhouse->adobd, QStringLiteral("count"));
        q.setSql(QStringLiteral("select count(*) as expr1000 from ") + table);
        q.open();
        return q.field(QStringLiteral("expr1000")).asInteger();
    }

    // Every cell of the grid as it shows.
    QStringList shownCells() const
    {
        // Cells are collected row by row, left to right, from the view's display data. Two
        // snapshots are therefore equal only if every cell shows the same text in the same place.
        const QAbstractItemModel *cells = m_editor->findChild<GridView *>()->model();
        QStringList shown;
        for (int row = 0; row < cells->rowCount(); ++row)
            for (int column = 0; column < cells->columnCount(); ++column)
                shown << cells->index(row, column).data().toString();
        return shown;
    }

    // Presses the keys of a space-separated list: "Tab", "Backtab", "Down", "Return", "Space" ...,
    // or text to type after "t:".
    void pressKeys(const QString &keys)
    {
        const std::pair<const char *, Qt::Key> named[] = {{"Tab", Qt::Key_Tab},
                                                          {"Backtab", Qt::Key_Backtab},
                                                          {"Down", Qt::Key_Down},
                                                          {"Right", Qt::Key_Right},
                                                          {"Left", Qt::Key_Left},
                                                          {"Return", Qt::Key_Return},
                                                          {"Backspace", Qt::Key_Backspace},
                                                          {"Delete", Qt::Key_Delete},
                                                          {"Space", Qt::Key_Space}};
        // Splitting on spaces means text after "t:" can itself contain no space. Empty parts from
        // double spaces are dropped.
        for (const QString &key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (key.startsWith(QLatin1String("t:"))) {
                typeText(key.mid(2));
                continue;
            }
            // Linear search of the table above. An unknown name fails QVERIFY2 with that name and
            // returns, so the keys after it are not pressed.
            const auto found = std::find_if(std::begin(named), std::end(named), [&key](auto &n) {
                return key == QLatin1String(n.first);
            });
            QVERIFY2(found != std::end(named), qPrintable(key));
            press(found->second);
        }
    }

    // What a key left behind, as "name=value": a box's text, the grid's current "row" and
    // "column", the first stored work line's quantity "sl" and amount "je", a ">>>" "shown" or
    // "hidden", the work "lines", "closed".
    void check(const QString &what)
    {
        // The name is everything before the first '='. The value is everything after it, further
        // '=' included.
        const QString name = what.section(QLatin1Char('='), 0, 0);
        const QString value = what.section(QLatin1Char('='), 1);
        if (name == QLatin1String("row")) {
            // The grid dataset's recNo. From the first of two lines, one Down is expected to give
            // "row=1".
            QCOMPARE(QString::number(m_editor->grid()->recNo()), value);
        } else if (name == QLatin1String("column")) {
            QCOMPARE(QString::number(m_editor->findChild<GridView *>()->currentIndex().column()),
                     value);
        } else if (name == QLatin1String("sl") || name == QLatin1String("je")) {
            // The first work line's field, formatted by ValueText::number. With no lines, value(0)
            // is an empty map and the field reads as 0. For example, 7 typed over quantity 1 on
            // the line priced 2 must leave sl=7 and je=14.
            QCOMPARE(ValueText::number(
                         WorkTable(m_editor->kind()).lines().value(0).value(name).toDouble()),
                     value);
        } else if (name == QLatin1String("shown") || name == QLatin1String("hidden")) {
            // The value names the button, and the check name says whether it must be visible.
            NAMED_WIDGET(b, QPushButton, m_editor.get(), value);
            QCOMPARE(b->isVisible(), name == QLatin1String("shown"));
        } else if (name == QLatin1String("lines")) {
            QCOMPARE(QString::number(WorkTable(m_editor->kind()).lines().size()), value);
        } else if (name == QLatin1String("closed")) {
            QVERIFY(!m_editor->isVisible());
        } else {
            // Any other name is taken as a line edit's name, so "Edit22=86" compares that box's
            // text with "86".
            QCOMPARE(text(qPrintable(name)), value);
        }
    }

private slots:
    // One database for all: the keys write nothing but the work lines, which each editor
    // starts afresh, and the saved documents, each of its own kind.
    void initTestCase()
    {
        // Created once: the rows do not clear the database, only the editor and the collected
        // messages.
        m_program = std::make_unique<ProgramFixture>();
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("张三");
        // A save prints nothing, so that every message it gives is the test's to expect.
        GlobalSettings->str_savedy = QStringLiteral("否");
        // The seed data is what the rows rely on. Salesman Y01 has phone "139", which the
        // requisition rows type as the requisitioner code and expect to fill "李四". P01's sales
        // price 9 is what "ck goods code" expects in Edit13. Only M01 and M02 are given stock.
        for (const char *sql : {
                 "insert into dd_gysmcb(gysbh,gysmc,lxr,lxdh,gysdz) "
                 "values('G001','东方纸业','王五','131','东路1号')",
                 "insert into dd_khmcb(khbh,khmc,lxr,lxdh,khdz) "
                 "values('K001','印象广告','赵六','132','西路2号')",
                 "insert into dd_ywyb(bh,xm,lxdh) values('Y01','李四','139')",
                 "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
                 "values('M01','铜版纸',3,4,'张','物料')",
                 "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
                 "values('M02','油墨',20,25,'桶','物料')",
                 "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
                 "values('P01','画册',5,9,'本','产品')",
                 "insert into dd_spmcb(spbh,spmc,jhdj,xsdj,dw,wlorcp) "
                 "values('P02','台历',6,12,'本','产品')",
                 "insert into dd_kcb(spbh,kcsl,ckmc) values('M01',500,'')",
                 "insert into dd_kcb(spbh,kcsl,ckmc) values('M02',50,'')",
             })
            m_program->serverExec(QString::fromUtf8(sql));
        // A picker is worked as the clerk does: Enter on its current row.
        // As under a window manager, the editor is active again only after the code that
        // opened the picker has run on: a box it focused meanwhile gets the focus without a key.
        m_away.show();
        // Captures this so that every modal picker is worked by pickByEnter, leaving m_away active
        // instead of the editor.
        m_program->script.runModal = [this](QDialog *picker) {
            return pickByEnter(picker, &m_away);
        };
    }

    // Clearing the shown messages keeps each row's texts() to its own messages. Saved documents
    // stay in the database.
    void cleanup()
    {
        m_editor.reset();
        m_program->script.shown.clear();
    }

    void cleanupTestCase() { m_program.reset(); }

    void enterInEachBox_data()
    {
        // typed may be empty, which tests Enter on a box with nothing typed into it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focusAfter");
        // Only the first '=' matters here, as enterInEachBox splits on it.
        QTest::addColumn<QString>("filled"); // "box=text" that Enter left behind
        QTest::addColumn<QStringList>("messages");

        struct Case
        {
            // A null message becomes an empty list, so the row then expects no message at all.
            const char *name, *kind, *box, *typed, *focusAfter, *filled, *message;
        };
        const Case cases[] = {
            {"rk supplier code", "rk", "Edit21", "G001", "Edit3", "Edit3=东方纸业", nullptr},
            {"rk name", "rk", "Edit3", "", "Edit4", "", nullptr},
            {"rk contact", "rk", "Edit4", "", "Edit16", "", nullptr},
            {"rk phone", "rk", "Edit16", "", "Edit5", "", nullptr},
            {"rk address", "rk", "Edit5", "", "Edit6", "", nullptr},
            {"rk goods code", "rk", "Edit6", "M01", "Edit12", "Edit12=1", nullptr},
            {"rk goods name", "rk", "Edit7", "", "Edit8", "", nullptr},
            {"rk model", "rk", "Edit8", "", "ComboBox3", "", nullptr},
            {"rk unit", "rk", "ComboBox3", "张", "Edit12", "", nullptr},
            {"rk quantity", "rk", "Edit12", "5", "Edit13", "Edit12=5", nullptr},
            {"rk price", "rk", "Edit13", "", "Edit14", "", nullptr},
            {"rk amount", "rk", "Edit14", "", "Edit15", "", nullptr},
            {"rk remark", "rk", "Edit15", "", "BitBtn1", "", nullptr},
            {"rk date", "rk", "Edit1", "", "Edit1", "", nullptr},
            {"rk add button", "rk", "BitBtn1", "", "BitBtn1", "", "供货商编号不能为空！"},
            {"ck customer code", "ck", "Edit21", "K001", "Edit21", "Edit3=印象广告", nullptr},
            {"ck name", "ck", "Edit3", "", "Edit4", "", nullptr},
            {"ck phone", "ck", "Edit16", "", "Edit5", "", nullptr},
            {"ck address", "ck", "Edit5", "", "Edit5", "", nullptr},
            {"ck salesman", "ck", "ComboBox4", "李四", "Edit20", "", nullptr},
            {"ck remark", "ck", "Edit20", "", "Edit6", "", nullptr},
            {"ck goods code", "ck", "Edit6", "P01", "Edit12", "Edit13=9", nullptr},
            {"ck quantity", "ck", "Edit12", "2", "Edit13", "Edit12=2", nullptr},
            {"ck line remark", "ck", "Edit15", "", "BitBtn1", "", nullptr},
            {"ck paid", "ck", "Edit57", "5", "Edit57", "", nullptr},
            {"ck add button", "ck", "BitBtn1", "", "BitBtn1", "", "客户编号不能为空！"},
            {"ll requisitioner code", "ll", "Edit21", "139", "Edit21", "Edit3=李四", nullptr},
            {"ll name", "ll", "Edit3", "", "Edit16", "", nullptr},
            {"ll phone", "ll", "Edit16", "", "Edit16", "", nullptr},
            {"ll remark", "ll", "Edit20", "", "Edit6", "", nullptr},
            {"ll goods code", "ll", "Edit6", "M02", "Edit12", "Edit12=1", nullptr},
            {"ll quantity", "ll", "Edit12", "3", "Edit13", "Edit12=3", nullptr},
            {"ll line remark", "ll", "Edit15", "", "BitBtn1", "", nullptr},
            {"ll add button", "ll", "BitBtn1", "", "BitBtn1", "", "领料人编号不能为空！"},
        };
        // Every field is read as UTF-8 so that the Chinese texts compare equal to what the editors
        // show.
        for (const Case &c : cases)
            QTest::newRow(c.name) << QString::fromUtf8(c.kind) << QString::fromUtf8(c.box)
                                  << QString::fromUtf8(c.typed) << QString::fromUtf8(c.focusAfter)
                                  << QString::fromUtf8(c.filled)
                                  << (c.message ? QStringList{QString::fromUtf8(c.message)}
                                                : QStringList());
    }

    // Enter does what each box's own handler does and nothing more: no line is added behind it.
    void enterInEachBox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, focusAfter);
        QFETCH(QString, filled);
        QFETCH(QStringList, messages);

        // Each row gets a new editor, so the only thing the box's Enter handler can act on is what
        // was typed here.
        openEditor(kind);
        typeInto(box, typed);
        press(Qt::Key_Return);
        QCOMPARE(focused(), focusAfter);
        if (!filled.isEmpty()) {
            const QStringList parts = filled.split(QLatin1Char('='));
            // The named box must hold the text, e.g. "Edit3=东方纸业" after Enter on supplier code
            // G001.
            QCOMPARE(text(qPrintable(parts.at(0))), parts.at(1));
        }
        QCOMPARE(m_program->script.texts(), messages);
        // The work table is still empty even where Enter reached the add button, as in the rows
        // that expect the partner message.
        QCOMPARE(workLines(kind), 0);
    }

    void emptyBoxStopsTheLine_data()
    {
        // emptyBox is the one required box cleared; message is the text expected for it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("emptyBox");
        QTest::addColumn<QString>("message");

        struct Case
        {
            const char *name, *kind, *emptyBox, *message;
        };
        const Case cases[] = {
            {"rk date", "rk", "Edit1", "日期不能为空！"},
            {"rk supplier code", "rk", "Edit21", "供货商编号不能为空！"},
            {"rk supplier name", "rk", "Edit3", "供货商名称不能为空！"},
            {"rk goods code", "rk", "Edit6", "编号不能为空！"},
            {"rk goods name", "rk", "Edit7", "商品名称不能为空！"},
            {"ck date", "ck", "Edit1", "日期不能为空！"},
            {"ck customer code", "ck", "Edit21", "客户编号不能为空！"},
            {"ck customer name", "ck", "Edit3", "客户名称不能为空！"},
            {"ck product code", "ck", "Edit6", "产品编号不能为空！"},
            {"ck product name", "ck", "Edit7", "产品名称不能为空！"},
        };
        // A row per required box and kind, ten in all.
        for (const Case &c : cases)
            QTest::newRow(c.name) << QString::fromUtf8(c.kind) << QString::fromUtf8(c.emptyBox)
                                  << QString::fromUtf8(c.message);
    }

    // "输入完一行确定" with a box of the entry left empty adds nothing and names the first empty
    // box: the partner's code before the goods'.
    void emptyBoxStopsTheLine()
    {
        QFETCH(QString, kind);
        QFETCH(QString, emptyBox);
        QFETCH(QString, message);

        openEditor(kind);
        // The four required boxes are filled by setText, without keys, so no Enter handler or
        // picker runs before the add button is clicked.
        for (const char *name : {"Edit21", "Edit3", "Edit6", "Edit7"}) {
            NAMED_WIDGET(box, QLineEdit, m_editor.get(), QLatin1String(name));
            box->setText(QStringLiteral("x"));
        }
        NAMED_WIDGET(empty, QLineEdit, m_editor.get(), emptyBox);
        empty->clear();
        // Clearing the goods code as well leaves two boxes empty. The single expected message then
        // shows that the partner's code is checked first.
        if (emptyBox == QLatin1String("Edit21")) {
            NAMED_WIDGET(goods, QLineEdit, m_editor.get(), QStringLiteral("Edit6"));
            goods->clear();
        }
        NAMED_WIDGET(add, QPushButton, m_editor.get(), QStringLiteral("BitBtn1"));
        // Space on the focused button clicks it, as a clerk would, rather than calling its handler
        // directly.
        add->setFocus(Qt::TabFocusReason);
        QTest::keyClick(add, Qt::Key_Space);
        QCOMPARE(m_program->script.texts(), QStringList{message});
        // The refused line must leave the work table empty.
        QCOMPARE(workLines(kind), 0);
    }

    void tabRoute_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focusAfter");
        // Each check is in check()'s "name=value" form; the row "rk return" has only "closed".
        QTest::addColumn<QString>("happened"); // checks, ";" between them
        QTest::addColumn<QStringList>("messages");

        struct Case
        {
            const char *name, *kind, *start, *keys, *focusAfter, *happened, *message;
        };
        // Cases with an empty focusAfter skip the focus check, since the editor has closed.
        const Case cases[] = {
            {"rk date", "rk", "Edit1", "Tab", "BitBtn12", "", nullptr},
            {"rk date button", "rk", "BitBtn12", "Tab", "Edit21", "", nullptr},
            {"rk supplier code", "rk", "Edit21", "Tab", "BitBtn10", "shown=BitBtn10", nullptr},
            {"rk supplier >>> left", "rk", "Edit21", "Tab Tab", "BitBtn7", "hidden=BitBtn10",
             nullptr},
            {"rk add supplier", "rk", "BitBtn7", "Tab", "Edit3", "", nullptr},
            {"rk back over >>>", "rk", "BitBtn7", "Backtab", "Edit21", "", nullptr},
            {"rk address", "rk", "Edit5", "Tab", "Edit20", "", nullptr},
            {"rk remark", "rk", "Edit20", "Tab", "Edit6", "", nullptr},
            {"rk goods code", "rk", "Edit6", "Tab", "BitBtn11", "shown=BitBtn11", nullptr},
            {"rk goods >>> left", "rk", "Edit6", "Tab Tab", "BitBtn15", "hidden=BitBtn11", nullptr},
            {"rk add goods", "rk", "BitBtn15", "Tab", "Edit7", "", nullptr},
            {"rk line remark", "rk", "Edit15", "Tab", "BitBtn1", "", nullptr},
            {"rk line buttons", "rk", "BitBtn1", "Tab Tab Tab", "DBGrid1", "", nullptr},
            {"rk arrows in the grid", "rk", "DBGrid1", "Down", "DBGrid1", "row=1", nullptr},
            {"rk grid", "rk", "DBGrid1", "Tab", "Edit57", "", nullptr},
            // A digit typed over the quantity cell, which holds 1, replaces it; Tab leaves the
            // grid with the line posted.
            {"rk typed cell", "rk", "DBGrid1", "Right Right Right Right t:7 Tab", "Edit57",
             "sl=7;je=14", nullptr},
            // Enter in the open cell posts the line and goes on to the next column.
            {"rk typed cell enter", "rk", "DBGrid1", "Right Right Right Right t:37 Return",
             "DBGrid1", "sl=37;je=74;column=5;Edit22=86", nullptr},
            {"rk cell backspace", "rk", "DBGrid1", "Right Right Right Right Backspace t:6 Return",
             "DBGrid1", "sl=6;je=12;column=5", nullptr},
            {"rk paid", "rk", "Edit57", "t:5 Tab", "BitBtn6", "Edit23=-5", nullptr},
            {"rk paid back", "rk", "Edit57", "Backtab", "DBGrid1", "", nullptr},
            {"rk return", "rk", "BitBtn9", "Space", "", "closed", nullptr},
            {"ck salesman", "ck", "Edit5", "Tab", "ComboBox4", "", nullptr},
            {"ck salesman on", "ck", "ComboBox4", "t:李四 Tab", "Edit20", "", nullptr},
            {"ck goods code", "ck", "Edit6", "Tab Tab", "Edit7", "hidden=BitBtn11", nullptr},
            {"ck arrows in the grid", "ck", "DBGrid1", "Down", "DBGrid1", "row=1", nullptr},
            {"ck grid", "ck", "DBGrid1", "Tab", "Edit57", "", nullptr},
            {"ck typed cell", "ck", "DBGrid1", "Right Right Right Right t:7 Tab", "Edit57",
             "sl=7;je=14", nullptr},
            {"ck typed cell enter", "ck", "DBGrid1", "Right Right Right Right t:7 Return",
             "DBGrid1", "sl=7;je=14;column=5", nullptr},
            {"ck typed price enter", "ck", "DBGrid1",
             "Right Right Right Right Right t:0.125 Return", "DBGrid1", "sl=1;je=0.12;column=6",
             nullptr},
            {"ck cell delete", "ck", "DBGrid1", "Right Right Right Right Right Delete t:5 Return",
             "DBGrid1", "je=5;column=6", nullptr},
            {"ck received", "ck", "Edit57", "t:5 Tab", "BitBtn6", "Edit23=-5", nullptr},
            {"ck reset", "ck", "BitBtn4", "Space", "BitBtn4", "lines=0", nullptr},
            {"ll requisitioner code", "ll", "Edit21", "Tab Tab", "Edit3", "hidden=BitBtn10",
             nullptr},
            {"ll name", "ll", "Edit3", "Tab", "Edit16", "", nullptr},
            {"ll phone", "ll", "Edit16", "Tab", "Edit20", "", nullptr},
            {"ll grid", "ll", "DBGrid1", "Tab", "BitBtn6", "", nullptr},
            {"ll typed cell", "ll", "DBGrid1", "Right Right Right Right t:7 Tab", "BitBtn6",
             "sl=7;je=14", nullptr},
            {"ll typed cell enter", "ll", "DBGrid1", "Right Right Right Right t:7 Return",
             "DBGrid1", "sl=7;je=14;column=5", nullptr},
            {"ll down adds the line first", "ll", "DBGrid1", "Down", "DBGrid1", "row=0",
             "领料人编号不能为空！"},
            {"ll commands back", "ll", "BitBtn6", "Backtab", "DBGrid1", "", nullptr},
        };
        // UTF-8 conversion as in the other tables; a null message means none expected.
        for (const Case &c : cases)
            QTest::newRow(c.name) << QString::fromUtf8(c.kind) << QString::fromUtf8(c.start)
                                  << QString::fromUtf8(c.keys) << QString::fromUtf8(c.focusAfter)
                                  << QString::fromUtf8(c.happened)
                                  << (c.message ? QStringList{QString::fromUtf8(c.message)}
                                                : QStringList());
        // Down the command buttons from the save, the reset last, and round to the date.
        for (const char *kind : {"rk", "ck", "ll"}) {
            // Eight names give seven Tab steps for each kind, 21 rows in all. The last step runs
            // from BitBtn4 round to the date box Edit1.
            const QStringList route = QStringLiteral("BitBtn6 BitBtn5 BitBtn16 BitBtn17 BitBtn8 "
                                                     "BitBtn9 BitBtn4 Edit1")
                                          .split(QLatin1Char(' '));
            // i + 1 < size stops one short, so each row's expected focus is the next name in the
            // route.
            for (qsizetype i = 0; i + 1 < route.size(); ++i)
                QTest::addRow("%s %s", kind, qPrintable(route.at(i)))
                    << kind << route.at(i) << "Tab" << route.at(i + 1) << QString()
                    << QStringList();
        }
    }

    // Tab goes through the boxes, the line buttons and the grid, leaves the grid for the paid
    // box and the command buttons; the arrows keep moving inside the grid.
    void tabRoute()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, focusAfter);
        QFETCH(QString, happened);
        QFETCH(QStringList, messages);

        openEditor(kind);
        // Two lines are written straight into the work table: M01 1 × 2 = 2 and M02 3 × 4 = 12.
        // For "rk typed cell enter", 37 × 2 = 74 plus 12 gives the Edit22=86 that row expects.
        WorkTable work(m_editor->kind());
        work.insertLine({{QStringLiteral("spbh"), QStringLiteral("M01")},
                         {QStringLiteral("spmc"), QStringLiteral("铜版纸")},
                         {QStringLiteral("sl"), 1.0},
                         {QStringLiteral("dj"), 2.0},
                         {QStringLiteral("je"), 2.0}});
        work.insertLine({{QStringLiteral("spbh"), QStringLiteral("M02")},
                         {QStringLiteral("spmc"), QStringLiteral("油墨")},
                         {QStringLiteral("sl"), 3.0},
                         {QStringLiteral("dj"), 4.0},
                         {QStringLiteral("je"), 12.0}});
        // Called after the direct inserts and before any key, so the shown grid and totals start
        // from the two lines.
        m_editor->retotalShown();
        NAMED_WIDGET(from, QWidget, m_editor.get(), start);
        // The start "DBGrid1" names the ListGrid. The focus is given to its view, which focused()
        // reports under the same name.
        if (auto *grid = qobject_cast<ListGrid *>(from))
            from = grid->view();
        from->setFocus(Qt::TabFocusReason);
        // Confirms the start before any key, so a wrong start shows here rather than as a wrong
        // route.
        QCOMPARE(focused(), start);
        pressKeys(keys);
        // "rk return" closes the editor, so no focus is expected there.
        if (!focusAfter.isEmpty())
            QCOMPARE(focused(), focusAfter);
        for (const QString &what : happened.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            check(what);
        // Messages are compared after the checks, so a row like "ll down adds the line first" must
        // both stay on row 0 and show the requisitioner message.
        QCOMPARE(m_program->script.texts(), messages);
    }

    void twoLinesByKeyboard_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("partner");
        // -1 means Enter leaves the focus on the partner code, so the test tabs to the remark box
        // instead.
        QTest::addColumn<int>("entersToGoods"); // from the partner's name box to the goods code
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The header table is derived from this name in twoLinesByKeyboard.
        QTest::addColumn<QString>("stored");   // the saved lines' table
        QTest::addColumn<QString>("salesman"); // typed on the way, when the kind has one
        QTest::addColumn<QString>("paid");     // typed into the paid box, when the kind has one
        QTest::addColumn<QString>("gridKeys"); // pressed in the grid on the way to the paid box
        // Messages separated by '|' in the table below.
        QTest::addColumn<QStringList>("seen"); // what the grid keys showed
        // "sl=5" or "dj=5": the current line's quantity or price the grid keys left; empty when
        // they left every cell as it was.
        QTest::addColumn<QString>("corrected");
        // Empty for every row except the under-a-cent ones, whose save asks one question.
        QTest::addColumn<QStringList>("asked"); // by the save

        struct Kind
        {
            // An empty nothingPaid (requisition) means no under-a-cent row is added for that kind.
            const char *name, *kind, *partner;
            int entersToGoods;
            const char *first, *second, *stored, *salesman, *paid, *nothingPaid;
        };
        const Kind kinds[] = {
            {"stock-in", "rk", "G001", 4, "M01", "M02", "dd_rkmxb", "", "5",
             "本次付款金额为0,确认要保存吗？"},
            {"sales", "ck", "K001", -1, "P01", "P02", "dd_ckmxb", "李四", "7",
             "已收款金额为0,确认要保存吗？"},
            {"requisition", "ll", "139", -1, "M01", "M02", "dd_ckmxbll", "", "", ""},
        };
        // A number cell emptied, or given text, keeps its number and the cursor, so that the
        // correction typed next goes into it.
        struct Edit
        {
            // An empty name marks the plain row of each kind, with no grid keys.
            const char *name, *keys, *seen, *corrected;
        };
        const Edit edits[] = {
            {"", "", "", ""},
            {"emptied price then text",
             "Right Right Right Right Right Backspace Return t:abc Return",
             "单价不能为空，单价保持原值！|“abc”不是有效的数字，单价保持原值！", ""},
            {"emptied quantity then text", "Right Right Right Right Delete Return t:xyz Return",
             "数量不能为空，数量保持原值！|“xyz”不是有效的数字，数量保持原值！", ""},
            {"emptied amount then Tab", "Right Right Right Right Right Right Backspace Tab",
             "金额不能为空，金额保持原值！", ""},
            {"emptied quantity then corrected", "Right Right Right Right Delete Return t:5 Return",
             "数量不能为空，数量保持原值！", "sl=5"},
            {"emptied price then corrected",
             "Right Right Right Right Right Backspace Return t:5 Return",
             "单价不能为空，单价保持原值！", "dj=5"},
            {"text in the price, Tab, then corrected",
             "Right Right Right Right Right t:abc Tab t:5 Return",
             "“abc”不是有效的数字，单价保持原值！", "dj=5"},
        };
        // Empty parts are dropped, so "" gives an empty list.
        const auto split = [](const char *texts) {
            return QString::fromUtf8(texts).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        };
        // Three kinds times seven edits give 21 rows, plus an under-a-cent row each for stock-in
        // and sales.
        for (const Kind &k : kinds) {
            for (const Edit &e : edits) {
                // The plain row of each kind is named by the kind alone, e.g. "sales".
                const QString name = *e.name ? QStringLiteral("%1, %2").arg(QLatin1String(k.name),
                                                                            QLatin1String(e.name))
                                             : QString::fromLatin1(k.name);
                QTest::newRow(qPrintable(name))
                    << k.kind << k.partner << k.entersToGoods << k.first << k.second << k.stored
                    << QString::fromUtf8(k.salesman) << k.paid << QString::fromLatin1(e.keys)
                    << split(e.seen) << QString::fromLatin1(e.corrected) << QStringList();
            }
            // Less than half a cent is stored as nothing paid, and asked about as such.
            if (*k.nothingPaid)
                QTest::addRow("%s, paid under a cent", k.name)
                    << k.kind << k.partner << k.entersToGoods << k.first << k.second << k.stored
                    << QString::fromUtf8(k.salesman) << "0.004" << QString() << QStringList()
                    << QString() << split(k.nothingPaid);
        }
    }

    // The partner by its code, two goods by theirs with typed quantities, each line added with
    // Enter on "输入完一行确定", Tab on through the grid to the paid box, and the document saved
    // with Enter on its button. Keys in the grid that a number cell refuses leave the cell showing
    // its number and the stored lines numbers; the correction typed after them replaces it.
    void twoLinesByKeyboard()
    {
        // Each row enters a whole document, so every row's editor starts a new document number.
        QFETCH(QString, kind);
        QFETCH(QString, partner);
        QFETCH(int, entersToGoods);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, stored);
        QFETCH(QString, salesman);
        QFETCH(QString, paid);
        QFETCH(QString, gridKeys);
        QFETCH(QStringList, seen);
        QFETCH(QString, corrected);
        QFETCH(QStringList, asked);

        openEditor(kind);
        // The document number is read before any key, and the stored rows are found by it after
        // the save.
        const QString number = text("Edit2");
        typeInto(QStringLiteral("Edit21"), partner);
        press(Qt::Key_Return);
        // Sales: after the salesman's Enter the focus must be on the remark box, from which one
        // Enter reaches the goods code.
        if (!salesman.isEmpty()) {
            tabTo(QStringLiteral("ComboBox4"));
            typeText(salesman);
            press(Qt::Key_Return);
            QCOMPARE(focused(), QStringLiteral("Edit20"));
            entersToGoods = 1;
        } else if (entersToGoods < 0) {
            // The partner code keeps the focus; the document remark leads to the goods.
            tabTo(QStringLiteral("Edit20"));
            entersToGoods = 1;
        }
        // Stock-in presses Enter four times from the name box; the other kinds press it once from
        // the remark.
        for (int i = 0; i < entersToGoods; ++i)
            press(Qt::Key_Return);
        QCOMPARE(focused(), QStringLiteral("Edit6"));

        // The quantity "1" a pick fills in is replaced by what is typed.
        const std::pair<QString, QString> lines[] = {{first, QStringLiteral("100")},
                                                     {second, QStringLiteral("3")}};
        // For each line, Enter on the code picks the goods and moves to the quantity. Four Enters
        // then walk Edit12 → Edit13 → Edit14 → Edit15 → BitBtn1, as enterInEachBox shows, and the
        // last Enter adds the line.
        for (const auto &[code, quantity] : lines) {
            QCOMPARE(focused(), QStringLiteral("Edit6"));
            typeText(code);
            press(Qt::Key_Return);
            QCOMPARE(focused(), QStringLiteral("Edit12"));
            typeText(quantity);
            for (int i = 0; i < 4; ++i)
                press(Qt::Key_Return);
            QCOMPARE(focused(), QStringLiteral("BitBtn1"));
            press(Qt::Key_Return);
            // No message may appear on either add.
            QCOMPARE(m_program->script.texts(), QStringList());
        }
        // The two lines must both be in the work table before the grid is touched.
        QCOMPARE(workLines(kind), 2);

        tabTo(QStringLiteral("DBGrid1"));
        // Expected quantities by goods code. A correction below replaces the current line's entry.
        QHash<QString, QString> quantities{{first, QStringLiteral("100")},
                                           {second, QStringLiteral("3")}};
        if (!gridKeys.isEmpty()) {
            const QStringList before = shownCells();
            Dataset *grid = m_editor->grid();
            // The current row and its quantity and price are taken before the keys, to check that
            // a correction stays on the same line.
            const int row = grid->recNo();
            const auto number = [grid](const char *field) {
                return grid->field(QLatin1String(field)).asFloat();
            };
            double quantity = number("sl");
            double price = number("dj");
            pressKeys(gridKeys);
            // QTRY_COMPARE retries until the messages match or its timeout passes, since they may
            // arrive after the keys.
            QTRY_COMPARE(m_program->script.texts(), seen);
            if (corrected.isEmpty()) {
                // Refused keys only: every cell must show exactly what it did before.
                QCOMPARE(shownCells(), before);
            } else {
                const double typed = corrected.section(QLatin1Char('='), 1).toDouble();
                (corrected.startsWith(QLatin1String("sl=")) ? quantity : price) = typed;
                QCOMPARE(grid->recNo(), row);
                QCOMPARE(number("sl"), quantity);
                QCOMPARE(number("dj"), price);
                // The amount must follow the corrected numbers, e.g. quantity 5 on a line priced 3
                // gives je 15.
                QCOMPARE(number("je"), Money::rounded(quantity * price));
                // The stored-lines query then expects the corrected quantity for this line's code.
                quantities[grid->field(QStringLiteral("spbh")).asString()] =
                    ValueText::number(quantity);
            }
        }
        // Only stock-in and sales have a paid box in the table; requisition rows skip it.
        if (!paid.isEmpty()) {
            tabTo(QStringLiteral("Edit57"));
            typeText(paid);
        }
        tabTo(QStringLiteral("BitBtn6"));
        press(Qt::Key_Return);
        QCOMPARE(m_program->errors, QStringList());
        // The grid's messages come first, then the save's question, which only the under-a-cent
        // rows expect.
        QCOMPARE(m_program->script.texts(), seen + asked);
        const QString numberColumn =
            kind == QLatin1String("rk") ? QStringLiteral("ddbh") : QStringLiteral("xsdh");
        // SQLite keeps text in a number column; PostgreSQL would have refused the save.
        const QString numbers =
            m_program->database().isPostgres()
                ? QStringLiteral("dj>0 and je>0")
                : QStringLiteral("typeof(sl)='real' and typeof(dj)='real' and typeof(je)='real' "
                                 "and dj>0 and je>0");
        // Both lines must be stored under the document number with their quantities, written into
        // the SQL as text. The numbers clause checks for real values under SQLite, and for
        // positive prices and amounts under both databases.
        QCOMPARE(m_program
                     ->serverValue(QStringLiteral("select count(*) from %1 where %2= :n and %3 and "
                                                  "((spbh= :a and sl=%4) or (spbh= :b and sl=%5))")
                                       .arg(stored, numberColumn, numbers, quantities.value(first),
                                            quantities.value(second)),
                                   {{QStringLiteral("n"), number},
                                    {QStringLiteral("a"), first},
                                    {QStringLiteral("b"), second}})
                     .toInt(),
                 2);
        // The header table is the lines table with "mx" replaced by "hz", e.g. dd_ckmxb gives
        // dd_ckhzb.
        const QString header = QString(stored).replace(QStringLiteral("mx"), QStringLiteral("hz"));
        if (!salesman.isEmpty())
            QCOMPARE(
                m_program
                    ->serverValue(
                        QStringLiteral("select ywy from %1 where %2= :n").arg(header, numberColumn),
                        {{QStringLiteral("n"), number}})
                    .toString(),
                salesman);
        // The payment row holds the typed amount rounded by Money::rounded, so "0.004" is expected
        // as nothing paid.
        if (!paid.isEmpty())
            QCOMPARE(m_program
                         ->serverValue(QStringLiteral("select hkje from dd_hkb where qkdh= :n"),
                                       {{QStringLiteral("n"), number}})
                         .toDouble(),
                     Money::rounded(paid.toDouble()));
        // After a successful save, the label reads "已保存为" followed by the number read at the
        // start.
        NAMED_WIDGET(saveState, QLabel, m_editor.get(), QStringLiteral("saveState"));
        QCOMPARE(saveState->text(), QStringLiteral("已保存为") + number);
    }
};

// Creates the application and runs the private slots, with initTestCase first and cleanupTestCase
// last.
QTEST_MAIN(TestEditorKeys)
#include "tst_editorkeys.moc"
