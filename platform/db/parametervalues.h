#pragma once

#include "parameterlist.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

enum class DbDialect;

// Parameter values converted once, as they are set, to the form the database takes them in:
// on SQLite numbers as numbers and texts as the UTF-8 the file stores; on PostgreSQL the
// server's text form (raw bytes for blobs). A null string is bound as an empty text, an empty
// date as no date, and a date-time as the operator gave it, whatever the zones of the
// workstation and the server. The buffers are kept when a value is set again, so a statement
// bound again and again allocates nothing once its texts have grown to their size.
class ParameterValues
{
public:
    enum class Kind : quint8 { Null, Integer, Double, Text, Blob };
    struct Value
    {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double number = 0;
        QByteArray bytes; // texts and blobs; every value in text form on PostgreSQL
        QDate date;       // the date-time the bytes hold, if they hold one
        QTime time;
    };

    explicit ParameterValues(DbDialect dialect);

    qsizetype size() const { return static_cast<qsizetype>(m_values.size()); }
    void resize(qsizetype count);
    const Value &at(qsizetype index) const { return m_values[static_cast<size_t>(index)]; }
    void set(qsizetype index, const QVariant &value);
    // The same for values bound many times, without a QVariant: no type to look up, nothing
    // to wrap or unwrap. An invalid date is no date.
    void setNull(qsizetype index);
    void setDouble(qsizetype index, double value);
    void setText(qsizetype index, QStringView text);
    void setDateTime(qsizetype index, const QDate &date, const QTime &time);
    // The values of the named parameters, in the order of the names; missing ones are null.
    void setAll(const QStringList &names, const ParameterList &parameters);

    // What libpq takes: a pointer (null for a null), a length and a format per value.
    const char *const *pgValues() const { return m_pointers.data(); }
    const int *pgLengths() const { return m_lengths.data(); }
    const int *pgFormats() const { return m_formats.data(); }

private:
    void setText(Value &v, QStringView text);
    void setDateTime(Value &v, const QDate &date, const QTime &time);
    void setNumber(Value &v, const QVariant &value);
    void setDouble(Value &v, double value);
    void passOn(size_t index); // to what libpq takes

    bool m_pg;
    std::vector<Value> m_values;
    std::vector<const char *> m_pointers;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};
