#include "lineimport.h"

#include "dockind.h"

#include "core/dbware.h"
#include "core/pinyin.h"
#include "platform/db/statement.h"
#include "platform/db/valuetext.h"
#include "platform/xls/xlsreader.h"

#include <stdexcept>

namespace {

double cellNumber(const XlsSheet &sheet, int row, int column, const QString &title)
{
    const QString text = sheet.text(row, column);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = ValueText::toNumber(text, &ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("Excel文件第%1行的%2不是数字：%3")
                                     .arg(row + 1)
                                     .arg(title, text)
                                     .toStdString());
    return value;
}

} // namespace

int ImportWorkLines(const DocKind &kind, const QString &fileName, const QString &number,
                    const QDate &date)
{
    const XlsSheet sheet = XlsSheet::readFirstSheet(fileName);
    if (sheet.rowCount() - 1 > MaxImportRows)
        throw std::runtime_error(QStringLiteral("Excel文件超过%1行，请分成几个文件导入！")
                                     .arg(MaxImportRows)
                                     .toStdString());
    struct Row
    {
        QString code, name, model, unit, remark;
        double quantity, price, amount;
    };
    QList<Row> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString code = sheet.text(r, 0);
        if (code.isEmpty())
            continue;
        rows.append({code, sheet.text(r, 1), sheet.text(r, 2), sheet.text(r, 3), sheet.text(r, 7),
                     cellNumber(sheet, r, 4, QStringLiteral("数量")),
                     cellNumber(sheet, r, 5, QStringLiteral("单价")),
                     cellNumber(sheet, r, 6, QStringLiteral("金额"))});
    }
    if (rows.isEmpty())
        throw std::runtime_error("Excel文件中没有可导入的数据！");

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
