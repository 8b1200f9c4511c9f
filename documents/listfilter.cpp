/*
 * Collects where-clause conditions and their bound values from a window's filter boxes. Each call
 * appends a condition text and stores its value under the parameter's name. where joins the
 * conditions with "and". prepare hands the statement to prepareQuery and then sets every stored
 * parameter on the dataset. Values are keyed by name, so a name added twice keeps only its last
 * value.
 */
#include "listfilter.h"

#include "queries.h"

#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/ui/prompt.h"

void ListFilter::add(const QString &condition, const QString &parameter, const QVariant &value)
{
    m_conditions << condition;
    m_parameters.insert(parameter, value);
}

// Each column gets a parameter named after itself, e.g. text "ab" binds "ab%" for Starts and
// "%ab%" for Contains, all ORed in one bracketed group.
void ListFilter::addSearch(const QString &text,
                           std::initializer_list<std::pair<const char *, Match>> columns)
{
    if (text.isEmpty())
        return;
    QStringList any;
    for (const auto &[name, match] : columns) {
        const QString column = QLatin1String(name);
        any << QStringLiteral("%1 like :%1").arg(column);
        m_parameters.insert(column, (match == Match::Contains ? QStringLiteral("%") : QString()) +
                                        text + QLatin1Char('%'));
    }
    m_conditions << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

bool ListFilter::addDates(const QString &from, const QString &to)
{
    // Both bounds are trimmed. The index rises before the empty check, so the start is always rq0
    // and the end rq1.
    const std::pair<QString, bool> bounds[] = {{from.trimmed(), false}, {to.trimmed(), true}};
    int index = 0;
    for (const auto &[text, end] : bounds) {
        const QString parameter = QStringLiteral("rq%1").arg(index++);
        if (text.isEmpty())
            continue;
        bool ok = false;
        const QDate date = ValueText::toDate(text, &ok);
        if (!ok) {
            Prompt::message(QStringLiteral("日期格式不正确，请按“年-月-日”输入：") + text);
            return false;
        }
        // The start day is inclusive. When dayAfter gives no next day, the end adds no condition.
        if (!end) {
            add(QStringLiteral("drq>= :rq0"), parameter, date);
            continue;
        }
        // The end day counts whole: rows before the next day's start, whatever their time of day.
        if (const std::optional<QDate> next = ValueText::dayAfter(date))
            add(QStringLiteral("drq< :rq1"), parameter, *next);
    }
    return true;
}

QString ListFilter::where() const
{
    if (m_conditions.isEmpty())
        return QString();
    // The trailing space lets an order by clause follow directly.
    return QStringLiteral(" where ") + m_conditions.join(QStringLiteral(" and ")) +
           QLatin1Char(' ');
}

void ListFilter::prepare(Dataset *dataset, const QString &sql) const
{
    prepareQuery(dataset, sql);
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it)
        dataset->setParameter(it.key(), it.value());
}
