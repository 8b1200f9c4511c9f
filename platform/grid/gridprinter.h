#pragma once

#include <QObject>
#include <QPageLayout>
#include <QString>

class ListGrid;
class QPrinter;
class QWidget;

// A grid printed as a report: the title centred in every page's header above an optional
// rule, the column titles repeated on every page, the shown columns fitted to the page width,
// all rows, and the footer at the end.
class GridPrinter : public QObject
{
    Q_OBJECT
public:
    enum class LineType { None, Single, Double };

    GridPrinter(ListGrid *grid, QObject *owner);

    void setTitle(const QString &title) { m_title = title; }
    void setLineType(LineType type) { m_lineType = type; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    QPageLayout::Orientation orientation() const { return m_orientation; }

    // Returns the number of pages printed.
    int print(QPrinter *printer);
    // The print preview, from which the operator prints.
    int preview(QWidget *parent);

private:
    ListGrid *m_grid;
    QString m_title;
    LineType m_lineType = LineType::None;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};
