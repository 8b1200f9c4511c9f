#include "docvalues.h"

#include "docheader.h"

#include "platform/text/valuerange.h"

#include <stdexcept>

namespace {

void refuse(const QString &refusal)
{
    if (!refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
}

} // namespace

void CheckDocumentValues(const DocHeader &header, const QList<QVariantHash> &lines)
{
    refuse(ValueRange::checkDate(header.date, QStringLiteral("日期")));
    refuse(ValueRange::checkNumber(header.paid, QStringLiteral("收付款金额")));
    const std::pair<QString, QString> numbers[] = {{QStringLiteral("sl"), QStringLiteral("数量")},
                                                   {QStringLiteral("dj"), QStringLiteral("单价")},
                                                   {QStringLiteral("je"), QStringLiteral("金额")}};
    double quantity = 0, amount = 0;
    for (int i = 0; i < lines.size(); ++i) {
        for (const auto &[column, title] : numbers)
            if (const double value = lines.at(i).value(column).toDouble();
                !ValueRange::isNumber(value))
                refuse(
                    ValueRange::numberRefused(QStringLiteral("第%1行的%2").arg(i + 1).arg(title)));
        quantity += lines.at(i).value(QStringLiteral("sl")).toDouble();
        amount += lines.at(i).value(QStringLiteral("je")).toDouble();
    }
    refuse(ValueRange::checkNumber(quantity, QStringLiteral("总数量")));
    refuse(ValueRange::checkNumber(amount, QStringLiteral("总金额")));
}
