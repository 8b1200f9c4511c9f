/*
 * Checks a document's header and lines against the ranges the program stores, just before a save,
 * and throws std::runtime_error with the refusal text. CheckDocumentValues first checks the date
 * and the amount paid. It then checks each line's quantity, price and amount, reading text cells
 * through lineNumber. Last it checks the summed quantity and amount.
 */
#include "docvalues.h"

#include "docheader.h"
#include "worktable.h"

#include "platform/text/valuerange.h"

#include <stdexcept>

namespace {

// An empty refusal means the value passed; any other text becomes the exception's message.
void refuse(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
}

// A line's number as the save writes it. The local file keeps whatever was put into a column,
// so a text that is no number is refused here rather than stored.
double lineNumber(const QVariant &value, const QString &what)
{
    // Null and non-text values convert directly, so null counts 0; only a string goes through
    // readNumber, so a text that is no number throws.
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return value.toDouble();
    double number = 0;
    refuse(ValueRange::readNumber(value.toString(), what, &number));
    return number;
}

} // namespace

void CheckDocumentValues(const DocHeader &header, const WorkLines &lines)
{
    refuse(ValueRange::checkDate(header.date, QStringLiteral("日期")));
    refuse(ValueRange::checkNumber(header.paid, QStringLiteral("收付款金额")));
    const qsizetype sl = lines.column(QStringLiteral("sl"));
    const qsizetype je = lines.column(QStringLiteral("je"));
    // sl and je are kept aside so the loop can tell quantity and amount from price when summing.
    const std::pair<qsizetype, QString> numbers[] = {
        {sl, QStringLiteral("数量")},
        {lines.column(QStringLiteral("dj")), QStringLiteral("单价")},
        {je, QStringLiteral("金额")}};
    double quantity = 0, amount = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const auto &[column, title] : numbers) {
            // The line number is one-based, so the first line is named 1.
            const QString what = QStringLiteral("第%1行的%2").arg(i + 1).arg(title);
            const double value = lineNumber(lines.value(i, column), what);
            refuse(ValueRange::checkNumber(value, what));
            if (column == sl)
                quantity += value;
            else if (column == je)
                amount += value;
        }
    }
    // The totals are checked too, since every line can be in range while their sum is not.
    refuse(ValueRange::checkNumber(quantity, QStringLiteral("总数量")));
    refuse(ValueRange::checkNumber(amount, QStringLiteral("总金额")));
}
