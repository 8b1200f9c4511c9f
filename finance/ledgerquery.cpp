/*
 * Builds a where-clause over dd_hkb step by step, starting from the partner condition. setPeriod
 * and setKind each append a clause and its named parameter. openList and total then run the whole
 * condition on datasets the caller passes in. So setPeriod and setKind must be called before
 * openList or total, since those read the condition as it stands.
 */
#include "ledgerquery.h"

#include "platform/db/dataset.h"
#include "platform/db/valuetext.h"
#include "platform/text/money.h"
#include "platform/ui/prompt.h"

#include <QLineEdit>

namespace {

// Closing and clearing first means no parameter of the dataset's earlier SQL is left bound. Every
// hash entry is then set by its key.
void bind(Dataset *q, const QString &sql, const QVariantHash &params)
{
    q->close();
    q->clearParameters();
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParameter(it.key(), it.value());
}

} // namespace

LedgerQuery::LedgerQuery(const QString &partnerCondition, const QVariantHash &partnerParams)
    : m_condition(partnerCondition), m_params(partnerParams)
{}

bool LedgerQuery::setPeriod(QLineEdit *start, QLineEdit *end)
{
    // Each box is paired with its parameter name, and an empty box is skipped, so that end of the
    // period stays open.
    const std::pair<QLineEdit *, const char *> bounds[] = {{start, "rq0"}, {end, "rq1"}};
    for (const auto &[box, name] : bounds) {
        if (box->text().isEmpty())
            continue;
        bool ok = false;
        const QDate date = ValueText::toDate(box->text(), &ok);
        if (!ok) {
            // When the text is not a date, the operator is told, focus moves to the box, and false
            // is returned.
            Prompt::message(QStringLiteral("“%1”不是有效的日期，请按“2024-05-10”的格式输入！")
                                .arg(box->text()));
            box->setFocus();
            return false;
        }
        const QString param = QString::fromLatin1(name);
        if (box == start) {
            m_condition += QStringLiteral(" and djrq>= :rq0 ");
            m_params.insert(param, date);
            continue;
        }
        // The end day counts whole: rows before the next day's start.
        if (const std::optional<QDate> next = ValueText::dayAfter(date)) {
            m_condition += QStringLiteral(" and djrq< :rq1 ");
            m_params.insert(param, *next);
        }
    }
    return true;
}

void LedgerQuery::setKind(const QString &bz)
{
    m_condition += QStringLiteral(" and bz= :bz ");
    m_params.insert(QStringLiteral("bz"), bz);
}

void LedgerQuery::openList(Dataset *list, const QString &orderBy) const
{
    // The condition is pasted after "where" and orderBy is appended to it as given.
    bind(list, QStringLiteral("select * from dd_hkb where ") + m_condition + orderBy, m_params);
    list->open();
}

double LedgerQuery::total(Dataset *sum) const
{
    // Adding up whole cents keeps the total exact; Money::amount turns the cents back into a money
    // value.
    bind(sum,
         QStringLiteral("select sum(cents(hkje)) as expr1001 from dd_hkb where ") + m_condition,
         m_params);
    sum->open();
    const qint64 value = sum->field(QStringLiteral("expr1001")).asLargeInt();
    sum->close();
    return Money::amount(value);
}
