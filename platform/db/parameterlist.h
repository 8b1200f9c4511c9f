#pragma once

#include <QString>
#include <QVariant>
#include <algorithm>
#include <vector>

// Parameter values by name, in the order each name was first set. A dataset holds a few and sets
// them anew for every run: a list searched from the front costs less there than a hash, and
// emptied it keeps its room. Names are compared as they are written (a name differing in case
// is another name).
class ParameterList
{
public:
    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const QString &name(qsizetype i) const { return m_entries[static_cast<size_t>(i)].name; }
    const QVariant &value(qsizetype i) const { return m_entries[static_cast<size_t>(i)].value; }

    // A name set before keeps its place and takes the new value.
    void set(const QString &name, const QVariant &value);
    void clear() { m_entries.clear(); }

    // The value set under `name`, or null when there is none. Looked for first at `hint`: names
    // set in the order the statement holds them are found there at once.
    const QVariant *find(const QString &name, qsizetype hint) const
    {
        if (hint < size() && same(m_entries[static_cast<size_t>(hint)].name, name))
            return &m_entries[static_cast<size_t>(hint)].value;
        for (const Entry &entry : m_entries)
            if (same(entry.name, name))
                return &entry.value;
        return nullptr;
    }

    // The value of a name not set.
    static const QVariant &none()
    {
        static const QVariant null;
        return null;
    }

private:
    // Names are a few letters: compared in place, and one literal set run after run is the same
    // text.
    static bool same(const QString &a, const QString &b)
    {
        return a.size() == b.size() &&
               (a.constData() == b.constData() || std::equal(a.cbegin(), a.cend(), b.cbegin()));
    }

    struct Entry
    {
        QString name;
        QVariant value;
    };
    std::vector<Entry> m_entries;
};
