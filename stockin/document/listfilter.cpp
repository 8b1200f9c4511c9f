/*
 * Collects a list window's condition text and its bound parameter values, then puts both onto a
 * dataset. Clauses are appended in call order. Parameters are keyed by name, so a repeated name
 * keeps only its last value.
 */
#include "listfilter.h"

#include "queries.h"

#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/prompt.h"

void ListFilter::add(const QString &clause, const QString &parameter, const QVariant &value)
{
    m_condition += clause;
    m_parameters.insert(parameter, value);
}

bool ListFilter::addDates(const QString &from, const QString &to)
{
    const std::pair<QString, QString> bounds[] = {
        {from.trimmed(), QStringLiteral(" and drq>= :rq0 ")},
        {to.trimmed(), QStringLiteral(" and drq<= :rq1 ")}};
    int index = 0;
    for (const auto &[text, clause] : bounds) {
        // The name comes from the position and is counted before the empty check. So the from box
        // is always rq0 and the to box always rq1, even when the other box is empty.
        const QString parameter = QStringLiteral("rq%1").arg(index++);
        if (text.isEmpty())
            continue;
        bool ok = false;
        const QDate date = ValueText::toDate(text, &ok);
        if (!ok) {
            Prompt::message(QStringLiteral("日期格式不正确，请按“年-月-日”输入：") + text);
            return false;
        }
        add(clause, parameter, date);
    }
    return true;
}

void ListFilter::prepare(Dataset *dataset, const QString &sql) const
{
    prepareQuery(dataset, sql);
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it)
        dataset->setParameter(it.key(), it.value());
}
