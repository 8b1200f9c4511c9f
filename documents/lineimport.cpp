#include "lineimport.h"

#include "dockind.h"

#include "core/dbware.h"
#include "core/pinyin.h"
#include "platform/db/statement.h"
#include "platform/text/valuerange.h"
#include "platform/xls/xlsreader.h"

#include <stdexcept>

namespace {

constexpr int ImportColumns = 8; // A to H

QString cellName(int row, int column)
{
    return QStringLiteral("Excel文件第%1行%2列").arg(row + 1).arg(QChar(u'A' + column));
}

void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// An error or a formula without a result is refused by row and column in any column read,
// never read as an empty text.
QString cellText(const XlsSheet &sheet, int row, int column, const QString &title)
{
    if (const QString fault = sheet.fault(row, column); !fault.isEmpty())
        refuse(QStringLiteral("%1（%2）是%3").arg(cellName(row, column), title, fault));
    return sheet.text(row, column);
}

// A number column: empty counts 0; text, a date or a number the program does not store is
// refused by row and column, never read as 0.
double cellNumber(const XlsSheet &sheet, int row, int column, const QString &title)
{
    const QString text = cellText(sheet, row, column, title);
    if (text.isEmpty())
        return 0;
    double value = 0;
    switch (ValueRange::readNumber(text, &value)) {
    case ValueRange::Read::Ok:
        return value;
    case ValueRange::Read::OutOfRange:
        refuse(
            ValueRange::numberRefused(QStringLiteral("%1的%2").arg(cellName(row, column), title)));
        break;
    case ValueRange::Read::NotNumber:
        refuse(QStringLiteral("Excel文件第%1行的%2不是数字：%3").arg(row + 1).arg(title, text));
        break;
    }
    return 0;
}

} // namespace

int ImportWorkLines(const DocKind &kind, const QString &fileName, const QString &number,
                    const QDate &date)
{
    if (const QString refusal = ValueRange::checkDate(date, QStringLiteral("日期"));
        !refusal.isEmpty())
        refuse(refusal);
    const XlsSheet sheet = XlsSheet::readFirstSheet(fileName, ImportColumns);
    struct Row
    {
        QString code, name, model, unit, remark;
        double quantity, price, amount;
    };
    QList<Row> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString code = cellText(sheet, r, 0, QStringLiteral("编号"));
        if (code.isEmpty())
            continue;
        // Rows, not the sheet's last row: a stray cell far below costs nothing.
        if (rows.size() == MaxImportRows)
            refuse(QStringLiteral("Excel文件超过%1行，请分成几个文件导入！").arg(MaxImportRows));
        rows.append({code, cellText(sheet, r, 1, QStringLiteral("名称")),
                     cellText(sheet, r, 2, QStringLiteral("型号规格")),
                     cellText(sheet, r, 3, QStringLiteral("单位")),
                     cellText(sheet, r, 7, QStringLiteral("备注")),
                     cellNumber(sheet, r, 4, QStringLiteral("数量")),
                     cellNumber(sheet, r, 5, QStringLiteral("单价")),
                     cellNumber(sheet, r, 6, QStringLiteral("金额"))});
    }
    if (rows.isEmpty())
        return 0;

    Statement goods(*dbhouse->adoconn,
                    QStringLiteral("select jhdj from dd_spmcb where spbh= :spbh "));
    QList<double> purchasePrices;
    for (const Row &row : rows) {
        goods.bind(QStringLiteral("spbh"), row.code).exec();
        purchasePrices << (goods.next() ? goods.number(QStringLiteral("jhdj")) : 0.0);
        while (goods.next()) {
        }
    }

    Connection &local = *dbhouse->adobd;
    Transaction transaction(local);
    Statement insert(local, QStringLiteral("insert into %1(%2,spbh,spmc,xhgg,sppyzjh,dw,sl,dj,je,"
                                           "czy,yjrq,drq,bzsm,jhdj) values(:%2,:spbh,:spmc,:xhgg,"
                                           ":sppyzjh,:dw,:sl,:dj,:je,:czy,:yjrq,:drq,:bzsm,:jhdj)")
                                .arg(kind.workTable, kind.keyColumn));
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        insert.bind(kind.keyColumn, number)
            .bind(QStringLiteral("spbh"), row.code)
            .bind(QStringLiteral("spmc"), row.name)
            .bind(QStringLiteral("xhgg"), row.model)
            .bind(QStringLiteral("sppyzjh"), GetPinyinInitials(row.name))
            .bind(QStringLiteral("dw"), row.unit)
            .bind(QStringLiteral("sl"), row.quantity)
            .bind(QStringLiteral("dj"), row.price)
            .bind(QStringLiteral("je"), row.amount)
            .bind(QStringLiteral("czy"), DocumentMaker)
            .bind(QStringLiteral("yjrq"), QVariant(QMetaType(QMetaType::QDateTime)))
            .bind(QStringLiteral("drq"), date)
            .bind(QStringLiteral("bzsm"), row.remark)
            .bind(QStringLiteral("jhdj"), purchasePrices.at(i))
            .exec();
    }
    transaction.commit();
    return int(rows.size());
}
