/*
 * Declares a dialog that edits the paper, size, orientation and margins of a PageSetup. It is
 * built from an existing setup, and pageSetup() reads the edited values back.
 */
#pragma once

#include "reporttemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

// Paper, orientation and margins of a report.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup &setup, QWidget *parent = nullptr);

    PageSetup pageSetup() const;

private:
    void paperChanged();

    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_bottom;
};
