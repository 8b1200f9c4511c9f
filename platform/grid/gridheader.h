#pragma once

#include <QFont>
#include <QHeaderView>
#include <QStringList>

class GridModel;

// Column titles that show a sort marker on every column the rows are sorted by.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    GridHeader(GridModel *model, QWidget *parent = nullptr);

    // The keys held down when the last title was pressed.
    Qt::KeyboardModifiers pressModifiers() const { return m_pressModifiers; }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    GridModel *m_grid;
    Qt::KeyboardModifiers m_pressModifiers;
    // The titles' measure and what it was taken for.
    mutable QSize m_hint;
    mutable QStringList m_hintTitles;
    mutable QFont m_hintFont;
};
