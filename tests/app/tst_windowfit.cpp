/*
 * Opens each window of the program on one 800×600 offscreen screen and checks that it fits. Each
 * data row replays a script of names from the main frame, pressing menu items, navigation buttons
 * and buttons in each window that opens, and a modal window goes on through the prompt script's
 * runModal hook into step. When no names are left, check records the window's class and its
 * faults. The faults are captions wider or taller than their room, widgets cut off by an ancestor
 * or laid over a sibling, editors larger than the screen, and management windows larger than the
 * frame's area or with narrow boxes. captionsFit then compares the class reached and expects no
 * faults and no prompts.
 */
#include "app/main.h"
#include "core/Global.h"
#include "core/dbware.h"
#include "masterdata/categorydialogs.h"
#include "masterdata/tpbj.h"
#include "operators/login.h"
#include "platform/grid/gridview.h"
#include "platform/grid/listgrid.h"
#include "platform/ui/application.h"
#include "platform/ui/programstyle.h"
#include "tests/support/imagebytes.h"
#include "tests/support/namedwidget.h"
#include "tests/support/programfixture.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

// Drops the mnemonic ampersands of a caption but keeps each doubled "&&" as one literal "&". The
// pairs are parked as \x01 first, so removing single ampersands cannot eat them. "Save && &Quit"
// becomes "Save \x01 Quit", then "Save & Quit".
QString shownText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown;
}

// The widest line's advance, and one line's height plus one line spacing for each further line.
// With a height of 14 and a spacing of 16, "a\nbb" is as wide as "bb" and 14 + 1×16 = 30 high.
QSize plainSize(const QFontMetrics &metrics, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width, metrics.height() + int(lines.size() - 1) * metrics.lineSpacing()};
}

// What a caption needs and the room the widget gives it; an empty need for widgets without one.
struct Fit
{
    // The size the caption's text takes; an empty size means there is nothing to check.
    QSize needed;
    // The area the widget leaves for the caption; only its width and height are compared with the
    // need.
    QRect room;
};

// The room is the contents rectangle less the label's margin on every side, and less its indent on
// the width. A negative indent stands for half the width of an 'x' when the label has a frame, and
// for none otherwise.
Fit labelFit(const QLabel *label)
{
    if (label->text().isEmpty())
        return {};
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics metrics = label->fontMetrics();
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    room.setWidth(room.width() - indent);
    if (label->wordWrap())
        return {{0, label->heightForWidth(label->width())}, QRect(0, 0, 0, label->height())};
    // Rich text is measured by laying it out in a document with the label's font and no document
    // margin, so the size is that of the text alone.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        return {document.size().toSize(), room};
    }
    // A label with a buddy turns its ampersands into a mnemonic, so they are dropped before
    // measuring. Without a buddy they show literally and are measured as written.
    return {plainSize(metrics, label->buddy() ? shownText(label->text()) : label->text()), room};
}

// The need is the caption's size plus the icon's width and a gap of 4 pixels. It is set against
// the contents rectangle the style gives that kind of button.
Fit buttonFit(const QAbstractButton *button)
{
    const QString text = shownText(button->text());
    if (text.isEmpty())
        return {};
    QSize needed = plainSize(button->fontMetrics(), text);
    if (!button->icon().isNull())
        needed.rwidth() += button->iconSize().width() + 4;
    // The option is filled as the button fills it to paint, so that the style returns the
    // rectangle it draws the contents into.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    // Check boxes and radio buttons have their own contents element. Push buttons keep the element
    // of push buttons, with their default features set.
    if (qobject_cast<const QCheckBox *>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
    } else if (const auto *tool = qobject_cast<const QToolButton *>(button);
               tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
        return {};
    }
    return {needed, button->style()->subElementRect(contents, &option, button)};
}

// Only labels and buttons have a caption. Every other widget gets an empty need, which the checks
// treat as nothing to fit.
Fit captionFit(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return labelFit(label);
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return buttonFit(button);
    return {};
}

// A widget's object name, or its class name when it has none, followed by its caption in quotes
// when it has one, as in QPushButton "OK".
QString nameOf(const QWidget *widget)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return text.isEmpty() ? name : QStringLiteral("%1 \"%2\"").arg(name, text);
}

// True for the content widget of a scroll area, whose parent is the area's viewport. There,
// reaching past the view is what scrolling is for.
bool scrolls(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    const auto *area =
        parent ? qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

// Where a caption of the shown window does not fit: text wider or taller than the room its
// widget gives it, a widget cut off by an ancestor's edge, or laid over a sibling.
QStringList misfits(QWidget *window)
{
    // Every descendant is visited, but only visible widgets that are not windows of their own are
    // checked. Hidden ones include the pages of a tab widget that are not current.
    QStringList faults;
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        const Fit fit = captionFit(widget);
        // A widget without a caption is not checked at all, neither for its room nor for edges or
        // overlap.
        if (fit.needed.isEmpty())
            continue;
        if (fit.needed.width() > fit.room.width() || fit.needed.height() > fit.room.height())
            faults << QStringLiteral("%1 needs %2x%3, has %4x%5")
                          .arg(nameOf(widget))
                          .arg(fit.needed.width())
                          .arg(fit.needed.height())
                          .arg(fit.room.width())
                          .arg(fit.room.height());
        // Walks from the widget up to the window, comparing each geometry with its parent's
        // rectangle. It stops at a scroll area's content and reports only the first ancestor whose
        // edge cuts the chain.
        for (QWidget *w = widget; w != window && !scrolls(w); w = w->parentWidget()) {
            const QRect inside = w->geometry().intersected(w->parentWidget()->rect());
            if (inside != w->geometry()) {
                faults << QStringLiteral("%1 is cut off by the edge of %2")
                              .arg(nameOf(widget), nameOf(w->parentWidget()));
                break;
            }
        }
        // When both siblings have captions, the pair is reported only from the widget with the
        // lower address, so once. A captionless sibling is reported from the captioned side alone,
        // since it is never visited itself.
        const auto siblings =
            widget->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *sibling : siblings)
            if (sibling != widget && sibling->isVisible() && !sibling->isWindow() &&
                sibling->geometry().intersects(widget->geometry()) &&
                (captionFit(sibling).needed.isEmpty() || widget < sibling))
                faults << QStringLiteral("%1 overlaps %2").arg(nameOf(widget), nameOf(sibling));
    }
    return faults;
}

// The editors, which must fit the screen with their buttons.
const QStringList Editors{QStringLiteral("TFormxzrk"),   QStringLiteral("TFormxzck"),
                          QStringLiteral("TFormxzckll"), QStringLiteral("PartnerEditor"),
                          QStringLiteral("TFormxzsp"),   QStringLiteral("TFormxzywy")};

// A window larger than the screen, whose edge with its buttons would lie out of sight.
QStringList offScreen(const QWidget *window)
{
    // The frame geometry, title bar and borders included, is set against the available geometry,
    // which leaves out task bars. Either dimension being larger is a fault.
    const QSize screen = window->screen()->availableGeometry().size();
    const QSize size = window->frameGeometry().size();
    if (size.width() <= screen.width() && size.height() <= screen.height())
        return {};
    return {QStringLiteral("%1 is %2x%3, larger than the screen's %4x%5")
                .arg(nameOf(window))
                .arg(size.width())
                .arg(size.height())
                .arg(screen.width())
                .arg(screen.height())};
}

// A management window wider or taller than the frame's area, whose edge would lie out of sight.
QStringList offArea(const QWidget *window)
{
    // Only windows hosted in an MDI sub-window are checked. The sub-window's own size, its frame
    // included, must fit the viewport of its area.
    const auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget());
    if (!sub)
        return {};
    const QSize area = sub->mdiArea()->viewport()->size();
    if (sub->width() <= area.width() && sub->height() <= area.height())
        return {};
    return {QStringLiteral("%1 is %2x%3, larger than the frame's area of %4x%5")
                .arg(nameOf(window))
                .arg(sub->width())
                .arg(sub->height())
                .arg(area.width())
                .arg(area.height())};
}

// Entry boxes narrower than their text, or than a date when empty.
QStringList squeezedBoxes(QWidget *window)
{
    QStringList faults;
    const auto boxes = window->findChildren<QLineEdit *>();
    for (const QLineEdit *box : boxes) {
        // The line edit inside a combo box is sized by the combo box and is left out.
        if (!box->isVisible() || qobject_cast<const QComboBox *>(box->parentWidget()))
            continue;
        const QFontMetrics metrics = box->fontMetrics();
        // Beyond the 17 'x' of its size hint, a box takes its frame and margins.
        const int frame =
            box->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        // An empty box must still be wide enough to show a date in this form.
        const QString text = box->text().isEmpty() ? QStringLiteral("0000-00-00") : box->text();
        // With an 'x' 7 wide and a size hint of 129, the frame is 129 − 17×7 = 10. A box whose
        // text is 60 wide then needs 70.
        const int needed = frame + metrics.horizontalAdvance(text);
        if (box->width() < needed)
            faults << QStringLiteral("%1 is %2 wide, needs %3")
                          .arg(nameOf(box))
                          .arg(box->width())
                          .arg(needed);
    }
    return faults;
}

// Each page of each tab widget in turn, so that no page goes unchecked; the boxes of a
// management window too.
QStringList misfitsOnEveryPage(QWidget *window)
{
    // The width of boxes counts only in management windows, the ones hosted in an MDI sub-window.
    const bool managed = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    const auto faultsIn = [managed](QWidget *widget) {
        QStringList faults = misfits(widget);
        if (managed)
            faults << squeezedBoxes(widget);
        return faults;
    };
    QStringList faults = faultsIn(window);
    const auto tabs = window->findChildren<QTabWidget *>();
    for (QTabWidget *tab : tabs) {
        if (!tab->isVisible())
            continue;
        // Each other page is made current in turn so its widgets become visible. Its posted layout
        // requests are sent before it is checked, and the page shown first is made current again
        // at the end.
        const int shown = tab->currentIndex();
        for (int page = 0; page < tab->count(); ++page) {
            if (page == shown)
                continue;
            tab->setCurrentIndex(page);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // A fault already listed is not listed again.
            for (const QString &fault : faultsIn(tab->widget(page)))
                if (!faults.contains(fault))
                    faults << fault;
        }
        tab->setCurrentIndex(shown);
    }
    return faults;
}

// How the program opens a window: a menu item or navigation button of the main frame, then
// the buttons or menu items pressed in each window that opens, in turn; or, for the windows
// the program opens from its own code, the same construction.
struct Opening
{
    // The row name of the data table.
    const char *name;
    // The class the script must end in, compared with the class of the window checked.
    const char *className;
    // Object names pressed in order. The first is on the main frame's menu bar or navigation
    // panel, unless create is set; the rest are in each window that opens.
    QStringList steps;
    // When set, the window is built by this call and run as a modal window, and the steps go on
    // inside it.
    std::function<QDialog *()> create = nullptr;
};

// Built once and kept for the process, so that the data rows can refer to entries by index.
const QList<Opening> &openings()
{
    static const QList<Opening> all{
        {"main frame", "TFormmain", {}},
        {"login", "Tloginfm", {}, [] { return new Tloginfm(Formmain); }},
        {"customers", "TFormkhgl", {"s_khgl"}},
        {"customer editor", "PartnerEditor", {"s_khgl", "BitBtn1"}},
        {"customer search", "TFormspcxts", {"s_khgl", "BitBtn6"}},
        {"customer points", "TFormxgqcjf", {"s_khgl", "N9"}},
        {"new category", "TFormxzqy", {"s_khgl", "N4"}},
        {"category edit",
         "TFormxgt",
         {},
         [] {
             // The dialog opens with a name in its edit, so its captions are checked with text
             // present.
             auto *dialog = new TFormxgt(Formmain);
             dialog->Edit1->setText(QStringLiteral("华东地区客户"));
             return dialog;
         }},
        {"suppliers", "TFormgysgl", {"s_gysgl"}},
        {"supplier editor", "PartnerEditor", {"s_gysgl", "BitBtn1"}},
        {"goods", "TFormspgl", {"s_spsz"}},
        {"goods editor", "TFormxzsp", {"s_spsz", "BitBtn1"}},
        {"goods search", "TFormspcxts", {"s_spsz", "BitBtn8"}},
        {"camera", "TFormxpp", {"s_spsz", "BitBtn1", "BitBtn8"}},
        {"picture edit",
         "TFormtpbj",
         {},
         [] {
             // The picture editor opens on a gray JPEG of 64×48.
             return new TFormtpbj(Formmain, imageBytes({64, 48}, Qt::gray, "JPG"));
         }},
        {"employees", "TFormywygl", {"s_ywygl"}},
        {"employee editor", "TFormxzywy", {"s_ywygl", "BitBtn2"}},
        {"settings", "TFormcssz", {"s_jcsz"}},
        {"stock-in list", "TFormrkgl", {"N1"}},
        {"list date picker", "TBrDateForm", {"N1", "BitBtn2"}},
        {"stock-in editor", "TFormxzrk", {"N1", "spSkinButton2"}},
        {"supplier picker", "TFormdcgysqmv", {"N1", "spSkinButton2", "BitBtn10"}},
        {"goods picker", "TFormdcspqmv", {"N1", "spSkinButton2", "BitBtn11"}},
        {"requisitions", "TFormckglll", {"spSkinButton12"}},
        {"requisition editor", "TFormxzckll", {"spSkinButton12", "spSkinButton2"}},
        {"employee picker", "TFormdcygxx", {"spSkinButton12", "spSkinButton2", "BitBtn10"}},
        {"stock picker", "TFormdckcxx", {"spSkinButton12", "spSkinButton2", "BitBtn11"}},
        {"sales list", "TFormckgl", {"s_ckdgl"}},
        {"sales editor", "TFormxzck", {"s_ckdgl", "spSkinButton2"}},
        {"customer picker", "TFormdckhqmv", {"s_ckdgl", "spSkinButton2", "BitBtn10"}},
        {"stock", "TFormkccxr", {"N3"}},
        {"stock limits", "TFormkjxx", {"N3", "BitBtn73"}},
        {"opening stock entry", "TFormsrqcsj", {"N3", "BitBtn3"}},
        {"opening stock change", "TFormqckcgl", {"N3", "BitBtn2"}},
        {"income and expense", "TFormcwszgl", {"N33"}},
        {"income slip", "TFormxzsr", {"N33", "BitBtn2"}},
        {"summary picker", "TFormdczyxx", {"N33", "BitBtn2", "BitBtn4"}},
        {"expense slip", "TFormxzzc", {"N33", "BitBtn12"}},
        {"receivables statement", "TFormcwskgl", {"N29"}},
        {"payables statement", "TFormcwskgl_fk", {"spSkinButton7"}},
        {"payables statistics", "TFormgystj", {"N5"}},
        {"receivables statistics", "TFormkhtj", {"N13"}},
        {"receipts", "TFormkhhkmx", {"s_yskcx"}},
        {"payments", "TFormgyshkcx", {"s_yfkcx"}},
        {"goods sales summary", "TFormsphzcx", {"s_sphz"}},
        {"customer sales summary", "TFormkhsphz", {"s_khjsphz"}},
        {"stock-in lines", "TFormrkmxcx", {"N14"}},
        {"sales lines", "TFormckmxcx", {"N22"}},
        {"operators", "Tuserfm", {"N49"}},
        {"operator password", "Tmmlr1_fm", {"N49", "DBGrid1", "spSkinButton6"}},
        {"operator scope", "TFormfwts", {"N49", "spSkinButton8"}},
        {"operator name", "TFormxgxm", {"N49", "spSkinButton11"}},
        {"rights", "Tyhsqglfm", {"N50"}},
        {"online help", "TFormzxbz", {"N6"}},
    };
    return all;
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private:
    // One fixture for the whole test case, seeded once; each row builds its own main frame in
    // init.
    std::unique_ptr<ProgramFixture> m_program;
    // Names still to press; step takes them from the front.
    QStringList m_steps;
    // The class of the window checked, empty until check runs. captionsFit reads this to tell
    // whether a chain of modal windows has already reached its end.
    QString m_reached;
    // Faults found in the window checked, reported at the end of the row.
    QStringList m_faults;

    // Waits until the top-level window is exposed, then sends posted events and layout requests so
    // late layouts settle before measuring. The screen check applies only to the named editors,
    // and the area check only to windows hosted in the MDI area.
    void check(QWidget *window)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window->window()));
        // Widgets laid out after their window was shown show with the next events.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_reached = QString::fromLatin1(window->metaObject()->className());
        m_faults = misfitsOnEveryPage(window);
        if (Editors.contains(m_reached))
            m_faults << offScreen(window->window());
        if (qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            m_faults << offArea(window);
    }

    // The next step pressed in the window, or the window checked when none is left. A press
    // that opens a modal window goes on in it through the script.
    void step(QWidget *window)
    {
        // With no names left, this window is the one to check.
        if (m_steps.isEmpty()) {
            check(window);
            return;
        }
        const QString name = m_steps.takeFirst();
        // A button or action is found by object name anywhere in the window. A click that opens a
        // modal window reaches runModal, which calls step again for that window.
        if (auto *button = window->findChild<QAbstractButton *>(name)) {
            button->click();
        } else if (auto *action = window->findChild<QAction *>(name)) {
            action->trigger();
        } else if (auto *list = window->findChild<ListGrid *>(name)) {
            // A list's current row chosen, and the steps go on in the window.
            QTest::keyClick(list->view(), Qt::Key_Space);
            // The window does not change, so the next name is taken in it.
            step(window);
        } else {
            // QFAIL returns from step, so the chain ends here with m_reached still empty.
            QFAIL(qPrintable(QStringLiteral("no %1 in %2").arg(name, nameOf(window))));
        }
    }

    // Two rows in each of six server tables, so that lists, pickers and their captions hold data
    // when they are checked.
    void seed()
    {
        for (const char *sql :
             {"insert into dd_khmcb(khbh,khmc,lxr) values('K1','甲印务','张三')",
              "insert into dd_khmcb(khbh,khmc,lxr) values('K2','乙印务','李四')",
              "insert into dd_gysmcb(gysbh,gysmc,lxr) values('G1','甲纸业','王五')",
              "insert into dd_gysmcb(gysbh,gysmc,lxr) values('G2','乙纸业','赵六')",
              "insert into dd_spmcb(spbh,spmc,jhdj,slz,wlorcp) values('A','铜版纸',2.5,1,'物料')",
              "insert into dd_spmcb(spbh,spmc,jhdj,slz,wlorcp) values('B','名片',3,1,'商品')",
              "insert into dd_kcb(spbh,spmc,kcsl) values('A','铜版纸',10)",
              "insert into dd_kcb(spbh,spmc,kcsl) values('B','名片',5)",
              "insert into dd_ywyb(bh,xm) values('001','周七')",
              "insert into dd_ywyb(bh,xm) values('002','吴八')",
              "insert into x_zyb(zymc) values('货款')",
              "insert into x_zyb(zymc) values('货款余额')"})
            m_program->serverExec(QString::fromUtf8(sql));
    }

private slots:
    void initTestCase()
    {
        m_program = std::make_unique<ProgramFixture>(true);
        seed();
    }
    void cleanupTestCase() { m_program.reset(); }

    // Each row starts from the globals of an administrator and a fresh, maximized main frame with
    // its Timer3 stopped and every command and menu item enabled.
    void init()
    {
        m_program->script.shown.clear();
        OperatorId = QStringLiteral("001");
        OperatorName = DocumentMaker = QStringLiteral("admin");
        OperatorScope = QStringLiteral("所有");
        Formmain = new TFormmain;
        Formmain->Timer3->stop();
        // As the administrator's login leaves the menu: every item granted.
        Formmain->setCommandsEnabled(true);
        for (QAction *item : Formmain->menuBar()->findChildren<QAction *>())
            item->setEnabled(true);
        Formmain->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(Formmain));
        // Every modal window opened on the way is shown as the program shows it, then left.
        m_program->script.runModal = [this](QDialog *dialog) {
            dialog->show();
            step(dialog);
            dialog->hide();
            return 0;
        };
        m_reached.clear();
        m_faults.clear();
    }

    // Deleting the main frame before the next row takes the windows parented to it along.
    void cleanup()
    {
        delete Formmain;
        Formmain = nullptr;
    }

    // One row per opening, named by it and carrying its index into openings().
    void captionsFit_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < openings().size(); ++i)
            QTest::newRow(openings().at(i).name) << i;
    }
    // Every window at the size it opens with, on a screen of 800×600: each caption in full, none
    // over another, an editor within the screen, and a management window within the frame's
    // area, its boxes as wide as their text.
    void captionsFit()
    {
        QFETCH(int, index);
        const Opening &opening = openings().at(index);
        m_steps = opening.steps;
        // A constructed dialog is run through the same hook as a modal window of the program, and
        // is deleted when the row ends.
        if (opening.create) {
            std::unique_ptr<QDialog> dialog(opening.create());
            m_program->script.runModal(dialog.get());
        } else if (m_steps.isEmpty()) {
            // Without steps, the main frame itself is checked.
            check(Formmain);
        } else {
            const QString first = m_steps.takeFirst();
            // The first name is a menu action if the menu bar has one by that name, else a button
            // on the navigation dock.
            if (auto *item = Formmain->menuBar()->findChild<QAction *>(first)) {
                item->trigger();
            } else {
                NAMED_WIDGET(panel, QDockWidget, Formmain, QStringLiteral("navigation"));
                NAMED_WIDGET(button, QPushButton, panel, first);
                button->click();
            }
            // When the first press opened no modal window, nothing has been checked yet. The
            // script goes on in the newest MDI sub-window.
            if (m_reached.isEmpty()) {
                const auto subs = Formmain->mdiArea->subWindowList();
                QVERIFY(!subs.isEmpty());
                step(subs.last()->widget());
            }
        }
        // No prompt may have been raised anywhere on the way.
        QCOMPARE(m_program->script.texts(), QStringList());
        // A chain that stopped early, at a missing name, leaves m_reached empty and fails this
        // comparison.
        QCOMPARE(m_reached, QString::fromLatin1(opening.className));
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char *argv[])
{
    // The screen of the smallest workstation.
    QTemporaryDir folder;
    // An offscreen platform configuration with one screen of 800×600 at 96 dpi and a pixel ratio
    // of 1.
    const QString screen = folder.filePath(QStringLiteral("screen.json"));
    QFile config(screen);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(R"({"screens":[{"name":"800x600","x":0,"y":0,"width":800,"height":600,)"
                     R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})") < 0)
        return 1;
    config.close();
    // The configured screen applies only when the tests run on the offscreen platform; any other
    // platform keeps its own screens.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.toLocal8Bit());
    // As the program starts: its application object, Qt's texts in Chinese and its style.
    Application app(argc, argv);
    Application::loadChineseQtTexts();
    QApplication::setStyle(new ProgramStyle);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
