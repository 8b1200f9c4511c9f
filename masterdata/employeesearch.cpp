/*
 * Fills qywycx with the employees matching a text and supplies the column sets the employee grids
 * use.
 */
#include "employeesearch.h"

#include "core/dbware.h"

void SearchEmployees(const QString &text)
{
    Dataset *q = dbhouse->qywycx;
    q->close();
    q->setSql(
        QStringLiteral("select * from dd_ywyb where xm like :xm or lxdh like :lxdh order by xm "));
    // This is a prefix match: "张" becomes "张%", matching names or phones that begin with it. An
    // empty text becomes "%".
    q->setParameter(QStringLiteral("xm"), text + QLatin1Char('%'));
    q->setParameter(QStringLiteral("lxdh"), text + QLatin1Char('%'));
    q->open();
}

QList<GridColumn> EmployeeColumns(bool full)
{
    QList<GridColumn> columns{
        {.fieldName = QStringLiteral("bh"), .title = QStringLiteral("编号"), .width = 70},
        {.fieldName = QStringLiteral("xm"), .title = QStringLiteral("姓名"), .width = 100},
        {.fieldName = QStringLiteral("lxdh"), .title = QStringLiteral("联系电话"), .width = 120}};
    // The two extra columns come after the first three, so indexes 0 to 2 are the same in both
    // sets.
    if (full)
        columns +=
            {{.fieldName = QStringLiteral("sfzh"),
              .title = QStringLiteral("身份证号"),
              .width = 170},
             {.fieldName = QStringLiteral("addr"), .title = QStringLiteral("住址"), .width = 260}};
    return columns;
}
