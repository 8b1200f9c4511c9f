/*
 * Declares the designer's property panel, with one group of editors for a report item and one for
 * a band. showItem and showBand take what is selected, or nullptr for nothing. itemEdited and
 * bandEdited pass back a whole ReportItem or ReportBand rather than the single value that changed.
 */
#pragma once

#include "reporttemplate.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;

// The designer's properties of the selected item or band; every change is handed on at once.
class DesignPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DesignPanel(QWidget *parent = nullptr);

    void showItem(const ReportItem *item); // nullptr: no item selected
    void showBand(const ReportBand *band); // nullptr: no band selected

signals:
    void itemEdited(const ReportItem &item);
    void bandEdited(const ReportBand &band);

private:
    void buildItemGroup();
    void buildBandGroup();
    void readItem();
    void readBand();

    bool m_loading = false;
    ReportItem m_item;
    ReportBand m_band;

    QGroupBox *m_itemGroup = nullptr;
    QLineEdit *m_text = nullptr;
    QLineEdit *m_dataset = nullptr;
    QLineEdit *m_field = nullptr;
    QDoubleSpinBox *m_x = nullptr;
    QDoubleSpinBox *m_y = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QComboBox *m_family = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QComboBox *m_alignH = nullptr;
    QComboBox *m_alignV = nullptr;
    // One check box for each side of the frame; the empty braces start all four as null pointers.
    QCheckBox *m_frame[4] = {};
    QDoubleSpinBox *m_frameWidth = nullptr;
    QComboBox *m_numberFormat = nullptr;
    QComboBox *m_dateFormat = nullptr;

    QGroupBox *m_bandGroup = nullptr;
    QDoubleSpinBox *m_bandHeight = nullptr;
    QLineEdit *m_bandDataset = nullptr;
};
