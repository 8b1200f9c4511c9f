#pragma once

#include "gridmodel.h"
#include "platform/text/numberformat.h"

#include <QChar>
#include <QList>

class QIODevice;

namespace GridExport {

// The shown columns of a grid, read row by row as the grid shows them. Booleans read as the
// numbers 1 and 0, whatever database they come from.
class ExportTable
{
public:
    explicit ExportTable(GridModel &model) : m_model(model)
    {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.columns().at(c).visible)
                m_columns << c;
    }

    int columns() const { return int(m_columns.size()); }
    int rows() const { return m_model.rowCount(); }
    const GridColumn &column(int i) const { return m_model.columns().at(m_columns.at(i)); }
    QString text(int row, int i) const
    {
        const QVariant raw = m_model.value(row, m_columns.at(i));
        if (raw.typeId() == QMetaType::Bool)
            return raw.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return m_model.text(row, m_columns.at(i));
    }
    QVariant value(int row, int i) const
    {
        const QVariant raw = m_model.value(row, m_columns.at(i));
        return raw.typeId() == QMetaType::Bool ? QVariant(raw.toBool() ? 1 : 0) : raw;
    }
    bool isNumber(int row, int i) const { return NumberFormat::isNumber(value(row, i)); }
    // The text of a cell for a file that a spreadsheet reads by guessing: a text it could take
    // for a formula (one starting with =, +, -, @, a Tab or a carriage return) gets an
    // apostrophe in front, the mark of a text; numbers stay as shown.
    QString plainText(int row, int i) const
    {
        const QString shown = text(row, i);
        if (isNumber(row, i) || shown.isEmpty() ||
            !QStringLiteral("=+-@\t\r").contains(shown.front()))
            return shown;
        return QLatin1Char('\'') + shown;
    }

private:
    GridModel &m_model;
    QList<int> m_columns;
};

bool writeXls(const ExportTable &table, QIODevice *device);
bool writeDelimited(const ExportTable &table, QChar separator, QIODevice *device);
bool writeHtml(const ExportTable &table, QIODevice *device);
bool writeRtf(const ExportTable &table, QIODevice *device);

} // namespace GridExport
