/*
 * Sets a named parameter by a linear search over the entries, so each name is held at most once.
 */
#include "parameterlist.h"

void ParameterList::set(const QString &name, const QVariant &value)
{
    for (Entry &entry : m_entries) {
        if (same(entry.name, name)) {
            entry.value = value;
            return;
        }
    }
    m_entries.emplace_back(name, value);
}
