#pragma once

#include <QString>
#include <QStringList>

enum class DbDialect;

namespace SqlText {

// A statement without its final "order by", which counts, sums and pages that set an order of
// their own do not need, and which makes the database sort or copy every row first. Left whole
// when a row limit follows the order.
QString withoutOrder(const QString &sql);

// Texts bound as one parameter (its value textList(texts)), read in a statement as the table
// this gives, of the columns n (counting the texts from 0) and value: each value compares with
// a text column as a text bound alone would, without case.
//
//     select k.n,g.jhdj from <textTable> k join dd_spmcb g on g.spbh=k.value
QString textTable(DbDialect dialect, const QString &parameter);
QString textList(const QStringList &texts);

} // namespace SqlText
