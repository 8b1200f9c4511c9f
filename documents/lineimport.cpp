#include "lineimport.h"

#include "dockind.h"
#include "linelimits.h"

#include "core/dbware.h"
#include "core/pinyin.h"
#include "platform/db/connection.h"
#include "platform/db/rowstore.h"
#include "platform/db/sqltext.h"
#include "platform/db/statement.h"
#include "platform/text/valuerange.h"
#include "platform/xls/xlsreader.h"

#include <QSet>
#include <stdexcept>

namespace {

// Columns A to H: what each holds, and the longest text of the box that takes it in the
// editors.
struct ImportColumn
{
    QString title;
    int length;
};
const ImportColumn Columns[] = {
    {QStringLiteral("编号"), LineTextLength},     {QStringLiteral("名称"), LineTextLength},
    {QStringLiteral("型号规格"), LineTextLength}, {QStringLiteral("单位"), LineTextLength},
    {QStringLiteral("数量"), LineTextLength},     {QStringLiteral("单价"), LineTextLength},
    {QStringLiteral("金额"), LineTextLength},     {QStringLiteral("备注"), LineRemarkLength}};
constexpr int ImportColumns = 8;

QString cellName(int row, int column)
{
    return QStringLiteral("Excel文件第%1行%2列").arg(row + 1).arg(QChar(u'A' + column));
}

void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// An error, a formula without a result, a text not of the code page or a date beyond the
// calendar is refused by row and column in any column read, never read as an empty text; so is
// a text longer than its box takes, before anything is made of it, and one holding the null
// character, which a PostgreSQL text cannot hold, so that both databases answer alike.
QString cellText(const XlsSheet &sheet, int row, int column)
{
    const ImportColumn &of = Columns[column];
    if (const QString fault = sheet.fault(row, column); !fault.isEmpty())
        refuse(QStringLiteral("%1（%2）是%3").arg(cellName(row, column), of.title, fault));
    QString text = sheet.text(row, column);
    if (text.size() > of.length)
        refuse(QStringLiteral("%1（%2）超过%3个字符")
                   .arg(cellName(row, column), of.title)
                   .arg(of.length));
    if (text.contains(QChar(u'\0')))
        refuse(QStringLiteral("%1（%2）含有数据库不能保存的空字符（U+0000）")
                   .arg(cellName(row, column), of.title));
    return text;
}

// A number column: empty counts 0; text, a date or a number the program does not store is
// refused by row and column, never read as 0.
double cellNumber(const QString &text, int row, int column)
{
    if (text.isEmpty())
        return 0;
    const QString &title = Columns[column].title;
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

// Codes whose purchase prices one statement reads.
constexpr int PriceChunk = 500;

// The purchase price of each code that names goods, read a chunk of codes at a time; each code
// matches its goods as the database compares codes (without case), as a code bound alone does.
QHash<QString, double> readPurchasePrices(const QStringList &codes)
{
    Connection &server = *dbhouse->adoconn;
    Statement goods(server,
                    QStringLiteral("select k.n,g.jhdj from %1 k join dd_spmcb g on "
                                   "g.spbh=k.value")
                        .arg(SqlText::textTable(server.dialect(), QStringLiteral("codes"))));
    QHash<QString, double> prices;
    for (qsizetype first = 0; first < codes.size(); first += PriceChunk) {
        goods.bind(0, SqlText::textList(codes.mid(first, PriceChunk))).exec();
        while (goods.next())
            prices.insert(codes.at(first + goods.integer(0)), goods.number(1));
    }
    return prices;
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
        // The code as the databases give it back: one of nothing but marks that reads drop is
        // none, and would be saved as an empty code.
        const QString code = ReadBackText(cellText(sheet, r, 0)).toString();
        if (code.isEmpty())
            continue;
        // Rows, not the sheet's last row: a stray cell far below costs nothing.
        if (rows.size() == MaxImportRows)
            refuse(QStringLiteral("Excel文件超过%1行，请分成几个文件导入！").arg(MaxImportRows));
        QStringList texts{code};
        for (int c = 1; c < ImportColumns; ++c)
            texts << cellText(sheet, r, c);
        rows.append({code, texts.at(1), texts.at(2), texts.at(3), texts.at(7),
                     cellNumber(texts.at(4), r, 4), cellNumber(texts.at(5), r, 5),
                     cellNumber(texts.at(6), r, 6)});
    }
    if (rows.isEmpty())
        return 0;

    // Each code's price and each name's initials once, however many rows share them.
    QStringList codes;
    QSet<QString> seen;
    QHash<QString, QString> initials;
    for (const Row &row : std::as_const(rows)) {
        if (!seen.contains(row.code)) {
            seen.insert(row.code);
            codes << row.code;
        }
        if (!initials.contains(row.name))
            initials.insert(row.name, GetPinyinInitials(row.name));
    }
    const QHash<QString, double> purchasePrices = readPurchasePrices(codes);

    Connection &local = *dbhouse->adobd;
    Transaction transaction(local);
    Statement insert(local, QStringLiteral("insert into %1(%2,spbh,spmc,xhgg,sppyzjh,dw,sl,dj,je,"
                                           "czy,yjrq,drq,bzsm,jhdj) values(:%2,:spbh,:spmc,:xhgg,"
                                           ":sppyzjh,:dw,:sl,:dj,:je,:czy,:yjrq,:drq,:bzsm,:jhdj)")
                                .arg(kind.workTable, kind.keyColumn));
    for (const Row &row : std::as_const(rows)) {
        insert.bind(kind.keyColumn, number)
            .bind(QStringLiteral("spbh"), row.code)
            .bind(QStringLiteral("spmc"), row.name)
            .bind(QStringLiteral("xhgg"), row.model)
            .bind(QStringLiteral("sppyzjh"), initials.value(row.name))
            .bind(QStringLiteral("dw"), row.unit)
            .bind(QStringLiteral("sl"), row.quantity)
            .bind(QStringLiteral("dj"), row.price)
            .bind(QStringLiteral("je"), row.amount)
            .bind(QStringLiteral("czy"), DocumentMaker)
            .bind(QStringLiteral("yjrq"), QVariant(QMetaType(QMetaType::QDateTime)))
            .bind(QStringLiteral("drq"), date)
            .bind(QStringLiteral("bzsm"), row.remark)
            .bind(QStringLiteral("jhdj"), purchasePrices.value(row.code))
            .exec();
    }
    transaction.commit();
    return int(rows.size());
}
