#pragma once

#include "reporttemplate.h"

#include <QDialog>

class DesignCanvas;
class DesignPanel;
class Report;

// The template designer of a report: its bands and items on a canvas, the selected item's or
// band's properties beside it, a preview over the report's datasets, and saving to the
// report's template file. Closing with unsaved changes asks whether to save them; changes not
// saved are dropped.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(Report *report, QWidget *parent = nullptr);

    const ReportTemplate &editedTemplate() const { return m_template; }
    DesignCanvas *canvas() const { return m_canvas; }
    DesignPanel *panel() const { return m_panel; }
    bool isModified() const { return m_template != m_saved; }

    void addItem(ItemKind kind); // into the selected band
    void deleteSelected();
    void addBand(BandKind kind);
    void setPageSetup(const PageSetup &setup);
    void preview();
    bool save();

    void done(int result) override;

private:
    void buildTools();
    void selectionChanged();
    void edited();

    Report *m_report;
    ReportTemplate m_template;
    ReportTemplate m_saved;
    DesignCanvas *m_canvas;
    DesignPanel *m_panel;
};
