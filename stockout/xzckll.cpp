/*
 * Specialises the stock-out editor for requisitions. It hides six header boxes and captions Edit3
 * as the requisitioner's name, with Enter going from the name to the phone and stopping there. The
 * employee ">>>" searches dd_ywyb through qywycx and a modal picker. The goods ">>>" searches
 * stock rows through qdckc, reads the goods record from qspcx for its price and fills the entry
 * boxes. An application-wide event filter turns Down in this window into an attempt to add the
 * entered line. Formxzckll is registered in the constructor and cleared by the same editor's
 * destructor.
 */
#include "xzckll.h"

#include "documents/dockind.h"
#include "documents/queries.h"
#include "stockout/stockoutkinds.h"

#include "core/Global.h"
#include "core/dbware.h"
#include "masterdata/dcygxx.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"
#include "platform/ui/scrollingpage.h"
#include "stock/dckcxx.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TFormxzckll *Formxzckll = nullptr;

namespace {

// Counts every employee, so an empty employee table can be told apart from a search that just
// matched nothing.
bool noEmployeeYet()
{
    Dataset &q = prepareQuery(dbhouse->qy, QStringLiteral("select count(*) as n from dd_ywyb"));
    q.open();
    const bool none = q.field(QStringLiteral("n")).asInteger() == 0;
    q.close();
    return none;
}

} // namespace

TFormxzckll::TFormxzckll(QWidget *owner)
    : StockOutEditorBase(RequisitionKind(), owner, QStringLiteral("领料单号"),
                         QStringLiteral("领料人"), QStringLiteral("物料"))
{
    setObjectName(QStringLiteral("Formxzckll"));
    Formxzckll = this;
    setFixedSizeOnScreen(this, {1050, 574});
    setCaptions({{QStringLiteral("Edit3"), QStringLiteral("领料人姓名")}});
    for (const char *name : {"Edit4", "Edit5", "Edit17", "Edit22", "Edit57", "Edit23"})
        hideBox(QLatin1String(name));
    chainEnter(QStringLiteral("Edit3"), QStringLiteral("Edit16"));
    chainEnter(QStringLiteral("Edit16"), QString());
    // Installed on the whole application, so eventFilter sees key presses for every widget; it
    // ignores widgets of other windows itself.
    qApp->installEventFilter(this);
    routeTab();
}

TFormxzckll::~TFormxzckll()
{
    if (Formxzckll == this)
        Formxzckll = nullptr;
}

// Each Down press in this window calls addLine once. If addLine reports success, the key passes
// on; otherwise it is swallowed.
bool TFormxzckll::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Down)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Receivers that are not widgets, and widgets of other windows, are left alone.
    if (!widget || widget->window() != this)
        return false;
    // A key press a child leaves unhandled is delivered again to its parents. This recognises that
    // repeat delivery of the same event and lets it through without adding a second line.
    if (event == m_downKey && watched != m_downTarget &&
        widget->isAncestorOf(static_cast<const QWidget *>(m_downTarget)))
        return false;
    m_downKey = event;
    m_downTarget = watched;
    bool added = false;
    Guard::run([this, &added] { added = addLine(); });
    return !added;
}

void TFormxzckll::BitBtn10Click()
{
    Dataset *q = &prepareQuery(dbhouse->qywycx,
                               QStringLiteral("select * from dd_ywyb where xm like :xm or lxdh "
                                              "like :lxdh order by bh,xm "));
    // Name or phone must start with the text. For example, "Li" searches "Li%", and an empty box
    // gives "%", which matches every employee.
    const QString pattern = edit(QStringLiteral("Edit21"))->text() + QLatin1Char('%');
    q->setParameter(QStringLiteral("xm"), pattern);
    q->setParameter(QStringLiteral("lxdh"), pattern);
    // A page at a time, as the picker shows them: an empty box matches every employee.
    q->setPaging(QStringLiteral("bh,xm"), QStringLiteral("iid"));
    q->open();
    if (q->isEmpty()) {
        q->close();
        // The message distinguishes an employee table with no rows, pointing to employee
        // registration, from a search with no match.
        Prompt::message(noEmployeeYet()
                            ? QStringLiteral("还没有员工记录：请先在“基础数据管理”→“员工登记管理”"
                                             "中添加领料人！")
                            : QStringLiteral("没有查询到您需要的记录！"));
        return;
    }
    TFormdcygxx picker(this);
    if (Prompt::execModal(&picker) == Prompt::Yes) {
        // The row read is qywycx's current row after the picker; its code, name and phone fill
        // Edit21, Edit3 and Edit16.
        edit(QStringLiteral("Edit21"))->setText(q->field(QStringLiteral("bh")).asString());
        edit(QStringLiteral("Edit3"))->setText(q->field(QStringLiteral("xm")).asString());
        edit(QStringLiteral("Edit16"))->setText(q->field(QStringLiteral("lxdh")).asString());
    }
    q->close();
}

void TFormxzckll::BitBtn11Click()
{
    Dataset *q = &prepareQuery(
        dbhouse->qdckc,
        StockRowSelect + QStringLiteral(" and (dd_spmcb.spbh like :spbh or dd_spmcb.spmc like "
                                        ":spmc or dd_spmcb.xhgg like :xhgg   or dd_spmcb.pyzjh "
                                        "like :pyzjh  )   order by  dd_spmcb.spbh,dd_spmcb.spmc"));
    // Code must start with the text, while name, model and initials may contain it anywhere. For
    // example, "ab" gives "ab%" for spbh and "%ab%" for the other three.
    const QString text = edit(QStringLiteral("Edit6"))->text();
    q->setParameter(QStringLiteral("spbh"), text + QLatin1Char('%'));
    for (const char *name : {"spmc", "xhgg", "pyzjh"})
        q->setParameter(QLatin1String(name), QLatin1Char('%') + text + QLatin1Char('%'));
    q->open();
    // No stock match moves focus to the name box Edit7 and returns before the button is hidden.
    if (q->isEmpty()) {
        q->close();
        focusBox(QStringLiteral("Edit7"));
        return;
    }
    TFormdckcxx picker(this);
    if (Prompt::execModal(&picker) == Prompt::Yes) {
        const QString code = q->field(QStringLiteral("spbh")).asString();
        // The goods record is read by code for its sales price; every other filled value comes
        // from the qdckc row.
        Dataset *goods = &prepareQuery(
            dbhouse->qspcx,
            QStringLiteral("select * from dd_spmcb where spbh= :spbh  order by spbh,spmc "));
        goods->setParameter(QStringLiteral("spbh"), code);
        goods->open();
        const double salesPrice = goods->field(QStringLiteral("xsdj")).asFloat();
        double price = salesPrice;
        // Unless strdcjg is "否", the last deal price for this employee and goods replaces the
        // sales price, and a last price of 0 falls back to it. For example, xsdj 8 with last 7.5
        // gives 7.5, and with last 0 gives 8.
        if (GlobalSettings->strdcjg != QStringLiteral("否")) {
            const double last = LastDealPrice(edit(QStringLiteral("Edit21"))->text(), code, false);
            price = last != 0 ? last : salesPrice;
        }
        // A null date becomes empty text instead of being formatted.
        const auto date = [q](const char *column) {
            const Field field = q->field(QLatin1String(column));
            return field.isNull() ? QString() : ValueText::date(field.asDate());
        };
        edit(QStringLiteral("Edit6"))->setText(code);
        edit(QStringLiteral("Edit7"))->setText(q->field(QStringLiteral("spmc")).asString());
        edit(QStringLiteral("Edit8"))->setText(q->field(QStringLiteral("xhgg")).asString());
        edit(QStringLiteral("Edit13"))->setText(ValueText::number(price));
        combo(QStringLiteral("ComboBox3"))
            ->setCurrentText(q->field(QStringLiteral("dw")).asString());
        edit(QStringLiteral("Edit11"))->setText(date("scrq"));
        edit(QStringLiteral("eyxrq"))->setText(date("yxrq"));
        edit(QStringLiteral("eph"))->setText(q->field(QStringLiteral("ph")).asString());
        edit(QStringLiteral("Edit15"))->setText(q->field(QStringLiteral("cd")).asString());
        edit(QStringLiteral("epzwh"))->setText(q->field(QStringLiteral("pzwh")).asString());
        // The quantity starts at 1 and gets focus, then retotal(false) runs on the filled boxes.
        edit(QStringLiteral("Edit12"))->setText(QStringLiteral("1"));
        focusBox(QStringLiteral("Edit12"));
        retotal(false);
    }
    // Once a stock match existed, both datasets are closed and the button hidden whether or not
    // the picker took a row.
    dbhouse->qspcx->close();
    q->close();
    button(QStringLiteral("BitBtn11"))->hide();
}
