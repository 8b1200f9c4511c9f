#include "docvalues.h"

#include "docheader.h"
#include "worktable.h"

#include "platform/text/valuerange.h"

#include <stdexcept>

namespace {

void refuse(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
}

} // namespace

void CheckDocumentValues(const DocHeader &header, const WorkLines &lines)
{
    refuse(ValueRange::checkDate(header.date, QStringLiteral("日期")));
    refuse(ValueRange::checkNumber(header.paid, QStringLiteral("收付款金额")));
    const qsizetype sl = lines.column(QStringLiteral("sl"));
    const qsizetype je = lines.column(QStringLiteral("je"));
    const std::pair<qsizetype, QString> numbers[] = {
        {sl, QStringLiteral("数量")},
        {lines.column(QStringLiteral("dj")), QStringLiteral("单价")},
        {je, QStringLiteral("金额")}};
    double quantity = 0, amount = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const auto &[column, title] : numbers)
            if (const double value = lines.value(i, column).toDouble();
                !ValueRange::isNumber(value))
                refuse(
                    ValueRange::numberRefused(QStringLiteral("第%1行的%2").arg(i + 1).arg(title)));
        quantity += lines.value(i, sl).toDouble();
        amount += lines.value(i, je).toDouble();
    }
    refuse(ValueRange::checkNumber(quantity, QStringLiteral("总数量")));
    refuse(ValueRange::checkNumber(amount, QStringLiteral("总金额")));
}
