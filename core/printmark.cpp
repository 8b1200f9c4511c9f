/*
 * Marks a document's work lines printed by switching their ddzt from 未打印 to 已打印, in the table and
 * by the number column of its print kind.
 */
#include "printmark.h"

#include "dbware.h"

#include "platform/db/dataset.h"

void MarkPrinted(Dataset &qupdy, int kind, const QString &docNo)
{
    QString statement;
    QString numberParameter;
    switch (kind) {
    case 1:
        statement =
            QStringLiteral("update dd_bjmxbls set ddzt= :ddzt where ddbh= :ddbh  and ddzt= :t0  ");
        numberParameter = QStringLiteral("ddbh");
        break;
    case 5:
        statement =
            QStringLiteral("update dd_ckmxbls set ddzt= :ddzt where xsdh= :xsdh and ddzt= :t0 ");
        numberParameter = QStringLiteral("xsdh");
        break;
    case 6:
        statement =
            QStringLiteral("update dd_rkmxbls set ddzt= :ddzt where ddbh= :ddbh and ddzt= :t0 ");
        numberParameter = QStringLiteral("ddbh");
        break;
    default:
        return;
    }
    // The dataset is shared, so its earlier statement and parameters are cleared before reuse.
    qupdy.close();
    qupdy.clearSql();
    qupdy.clearParameters();
    qupdy.addSql(statement);
    qupdy.setParameter(QStringLiteral("ddzt"), QStringLiteral("已打印"));
    qupdy.setParameter(numberParameter, docNo);
    qupdy.setParameter(QStringLiteral("t0"), QStringLiteral("未打印"));
    qupdy.execute();
}

void MarkPrinted()
{
    // This runs on the data module's qupdy for the last previewed document.
    MarkPrinted(*dbhouse->qupdy, PrintDocKind, PrintDocNo);
}
