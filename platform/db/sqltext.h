#pragma once

#include <QString>

namespace SqlText {

// A statement without its final "order by", which counts, sums and pages that set an order of
// their own do not need, and which makes the database sort or copy every row first. Left whole
// when a row limit follows the order.
QString withoutOrder(const QString &sql);

} // namespace SqlText
