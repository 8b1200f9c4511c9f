/*
 * Prepares and previews the printed slip of one ledger row. StageLedgerSlip replaces the whole
 * content of the x_hkdyb print table with that single row. PreviewLedgerSlip loads the side's
 * template file from the program folder and shows a preview of it. Staging therefore has to come
 * before the preview.
 */
#include "slipprint.h"

#include "statementside.h"

#include "core/capitals.h"
#include "core/dbware.h"
#include "core/printmark.h"
#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/os/os.h"
#include "platform/report/report.h"

void StageLedgerSlip(Dataset &row)
{
    const double hkje = row.field(QStringLiteral("hkje")).asFloat();
    // The delete and the insert are committed together, so once committed the table holds only
    // this one slip.
    Transaction transaction(*dbhouse->adobd);
    Dataset *up = dbhouse->qupbd;
    up->close();
    up->clearParameters();
    up->setSql(QStringLiteral("delete from x_hkdyb  "));
    up->execute();
    Dataset *ins = dbhouse->qinsbd;
    ins->close();
    ins->clearParameters();
    ins->setSql(QStringLiteral("insert into x_hkdyb(drq,dwmc,skfs,je,jedx,zy,czy,cn,djh) "
                               "values(:drq,:dwmc,:skfs,:je,:jedx,:zy,:czy,:cn,:djh)"));
    ins->setParameter(QStringLiteral("drq"), row.field(QStringLiteral("djrq")).value());
    ins->setParameter(QStringLiteral("dwmc"), row.field(QStringLiteral("khmc")).asString());
    ins->setParameter(QStringLiteral("skfs"), row.field(QStringLiteral("skfs")).asString());
    ins->setParameter(QStringLiteral("je"), hkje);
    // The capitals are built from the text form of the same amount that is stored in je.
    ins->setParameter(QStringLiteral("jedx"), AmountToChineseCapitals(ValueText::number(hkje)));
    ins->setParameter(QStringLiteral("zy"), row.field(QStringLiteral("zy")).asString());
    // The operator stored is DocumentMaker, not the row's own czy column.
    ins->setParameter(QStringLiteral("czy"), DocumentMaker);
    ins->setParameter(QStringLiteral("cn"), QString());
    ins->setParameter(QStringLiteral("djh"), row.field(QStringLiteral("zddh")).asString());
    ins->execute();
    transaction.commit();
}

QString SlipTemplatePath(const StatementSide &side)
{
    return Os::programFolder() + side.slipTemplate;
}

void PreviewLedgerSlip(Report &report, const StatementSide &side, QWidget *parent)
{
    PrintDocKind = PrintKindNone;
    PrintDocNo.clear();
    // qkdst2 is closed before the template is loaded and previewed.
    dbhouse->qkdst2->close();
    report.loadFromFile(SlipTemplatePath(side));
    report.showPreview(parent);
}
