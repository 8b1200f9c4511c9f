#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QDialog>
#include <functional>

class PageView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class Report;

// The preview window: pages of a prepared report with zoom, page navigation, page setup, find,
// print, export, and opening and saving of prepared reports.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    // Without a report (a prepared report opened from a file) page setup is not offered.
    ReportPreview(Report *report, const PreparedReport &pages, QWidget *parent = nullptr);

    // Runs when the operator prints from any preview: after the print dialog is accepted and
    // before the pages are sent. What it throws ends the print with nothing sent.
    static void setPrintedStatusHook(std::function<void()> hook);

    const PreparedReport &pages() const { return m_pages; }
    int currentPage() const { return m_page; } // from 0
    void setCurrentPage(int page);
    double zoom() const;
    void setZoom(double zoom); // 1 = real size
    void fitPageWidth();
    void fitWholePage();

    // The print command. False when nothing was printed (no pages, the dialog cancelled).
    bool print();
    // The next item holding the text, after the last one found; false when there is none.
    bool findNext(const QString &text);
    // Again with the report's new page setup; the template file is not changed.
    void applyPageSetup(const PageSetup &setup);
    bool exportTo(const QString &fileName, QString *error);
    bool savePrepared(const QString &fileName, QString *error);
    bool openPrepared(const QString &fileName, QString *error);

private:
    void buildTools();
    void showPage();
    void zoomChosen(int index);
    void pageSetupClicked();
    void findClicked();
    void exportClicked();
    void saveClicked();
    void openClicked();
    QString chooseFile(bool saving, const QString &filter);

    Report *m_report;
    PreparedReport m_pages;
    int m_page = 0;
    int m_foundPage = 0;
    int m_foundItem = -1;
    PageView *m_view;
    QScrollArea *m_scroll;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QLineEdit *m_findBox = nullptr;
    QAction *m_pageSetup = nullptr;
};
