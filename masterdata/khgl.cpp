/*
 * The customer list form, a PartnerListForm on the customer side, with two commands of its own.
 * The query button opens a TFormspcxts prompt and, on Yes, reloads the list's dataset filtered by
 * the typed text. The grid's points action shows the current row's code, name and jf in a
 * TFormxgqcjf dialog, writes the number typed back to the partner table with one update on
 * dbhouse->qup, then rereads the list.
 */
#include "khgl.h"

#include "spcxts.h"
#include "xgqcjf.h"

#include "core/dbware.h"
#include "core/numberinput.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/prompt.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormkhgl *Formkhgl = nullptr;

TFormkhgl::TFormkhgl() : PartnerListForm(Formkhgl, PartnerSide::customer())
{
    setObjectName(QStringLiteral("Formkhgl"));
    BitBtn6 = commandButton("BitBtn6", QStringLiteral("查询"), [this] { BitBtn6Click(); });
    N9 = gridAction("N9", QStringLiteral("修改期初积分"), [this] { N9Click(); });
    arrangeCommands({BitBtn9, BitBtn1, BitBtn6, BitBtn3, BitBtn10, BitBtn11, BitBtn4});
    addHint(QStringLiteral("提示：添加客户记录，请点击“新增客户”按钮！"));
    showWindow();
}

void TFormkhgl::BitBtn6Click()
{
    TFormspcxts prompt(this);
    prompt.Label1->setText(QStringLiteral("输入客户编号或名称或助记符"));
    // Only Yes searches; any other answer leaves the list as it was.
    if (Prompt::execModal(&prompt) == Prompt::Yes)
        search(prompt.Edit1->text());
}

// The code begins with the text; the name or the initials hold it anywhere. Every code begins
// with an empty text: that lists all customers without a condition the server would test on
// every row.
void TFormkhgl::search(const QString &text)
{
    Dataset *q = dataset();
    q->close();
    if (text.isEmpty()) {
        q->setSql(QStringLiteral("select * from %1 order by khbh,khmc ")
                      .arg(side().account.partnerTable));
    } else {
        q->setSql(QStringLiteral("select * from %1 where khbh like :khbh or khmc like "
                                 ":khmc   or pyzjh like :pyzjh order by khbh,khmc ")
                      .arg(side().account.partnerTable));
        // A trailing % makes the code a prefix match: "A1" finds "A10" but not "BA1". The text is
        // bound as typed, so a % or _ in it acts as a wildcard.
        q->setParameter(QStringLiteral("khbh"), text + QLatin1Char('%'));
        q->setParameter(QStringLiteral("khmc"), QLatin1Char('%') + text + QLatin1Char('%'));
        q->setParameter(QStringLiteral("pyzjh"), QLatin1Char('%') + text + QLatin1Char('%'));
    }
    q->setPaging(QString(), QStringLiteral("khbh")); // the code is unique: it keeps the order
    q->open();
}

void TFormkhgl::N9Click()
{
    if (!hasRows())
        return;
    Dataset *q = dataset();
    TFormxgqcjf dialog(this);
    dialog.Edit1->setText(q->field(QStringLiteral("khbh")).asString());
    dialog.Edit2->setText(q->field(QStringLiteral("khmc")).asString());
    dialog.Edit3->setText(ValueText::number(q->field(QStringLiteral("jf")).asFloat()));
    if (Prompt::execModal(&dialog) != Prompt::Yes)
        return;
    double points = 0;
    // Nothing is written unless the box reads as a number.
    if (!ReadNumberBox(dialog.Edit3, QStringLiteral("当前积分"), &points))
        return;
    Dataset *update = dbhouse->qup;
    update->close();
    update->setSql(QStringLiteral("update %1 set jf= :t0 where khbh= :khbh ")
                       .arg(side().account.partnerTable));
    update->setParameter(QStringLiteral("t0"), points);
    // The row updated is chosen by the code Edit1 holds when the dialog closes, not by the
    // dataset's cursor.
    update->setParameter(QStringLiteral("khbh"), dialog.Edit1->text());
    update->execute();
    // The rows are reopened before locateKey, so that it runs over the reread rows.
    q->reopen();
    locateKey();
}
