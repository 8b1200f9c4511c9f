#include "gysgl.h"

#include "openingbalance.h"

#include "core/dbware.h"
#include "core/listdelete.h"
#include "platform/db/dataset.h"
#include "platform/db/shownrow.h"
#include "platform/ui/prompt.h"

#include <QAction>
#include <QPushButton>

TFormgysgl *Formgysgl = nullptr;

namespace {

// The supplier's stock-in documents and payments, its opening document left out.
bool hasDealings(const QString &code)
{
    const PartnerAccount &side = PartnerAccount::supplier();
    Dataset *q = dbhouse->qcx;
    int count = 0;
    const std::pair<QString, QString> statements[] = {
        {QStringLiteral("select count(*) as expr1001 from %1 where khbh= :khbh and "
                        "(sfqc is null or sfqc<> :t0)")
             .arg(side.headerTable),
         QStringLiteral("Y")},
        {QStringLiteral("select count(*) as expr1001 from dd_hkb where khbh= :khbh and bz= :t0"),
         side.ledgerKind}};
    for (const auto &[sql, t0] : statements) {
        q->close();
        q->setSql(sql);
        q->setParameter(QStringLiteral("khbh"), code);
        q->setParameter(QStringLiteral("t0"), t0);
        q->open();
        count += q->field(QStringLiteral("expr1001")).asInteger();
        q->close();
    }
    return count > 0;
}

} // namespace

TFormgysgl::TFormgysgl() : PartnerListForm(Formgysgl, PartnerSide::supplier())
{
    setObjectName(QStringLiteral("Formgysgl"));
    BitBtn2 = commandButton("BitBtn2", QStringLiteral("删除"), [this] { N3->trigger(); });
    N3 = gridAction("N3", QStringLiteral("删除一条供应商"), [this] { N3Click(); });
    arrangeCommands({BitBtn9, BitBtn1, BitBtn2, BitBtn3, BitBtn10, BitBtn11, BitBtn4});
    showWindow();
}

// A supplier that has documents or payments stays: its code could otherwise be drawn again
// for a new supplier, who would then inherit them. The delete decides it again under the
// supplier's lock, which every save of its documents and payments takes first, so that one
// saved after the question keeps its supplier.
void TFormgysgl::N3Click()
{
    if (!hasRows())
        return;
    Dataset *rows = dataset();
    const QString code = rows->field(side().account.partnerKey).asString();
    const QString dealings = QStringLiteral("此供应商已有入库单或付款记录，不能删除！");
    if (hasDealings(code)) {
        Prompt::message(dealings);
        return;
    }
    if (Prompt::question(QStringLiteral("您确定要删除你选择的这条记录吗？")) != Prompt::Yes)
        return;
    DeleteListedRow(
        ShownRow::current(*rows, side().account.partnerTable, {QStringLiteral("iid")}),
        [this, &code] { OpeningBalance::remove(side(), code); },
        [&code, &dealings] { return hasDealings(code) ? dealings : QString(); });
    rows->reopen();
}
