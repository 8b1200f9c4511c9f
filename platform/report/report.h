#pragma once

#include "preparedreport.h"
#include "reporttemplate.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class Dataset;
class QWidget;

// The report component of a printing window. The window loads a template by path, the report
// reads the datasets the template names (the window's own or the ones registered for the whole
// program) and shows its pages in the preview, prints them through the print dialog, or opens
// the template in the designer.
//
//     report->loadFromFile(Os::programFolder() + "report/sdgrk2.rmf");
//     report->showPreview();
//
// A template that cannot be loaded is reported to the operator once, and the report then
// shows and prints nothing until a template is loaded, so that an old layout never prints in
// its place. The designer makes a template whose file is missing, and replaces one that cannot
// be read when the operator agrees.
class Report : public QObject
{
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);

    // ".rmf" is added to a name without extension; '\' counts as a folder separator.
    bool loadFromFile(const QString &fileName);
    // Loads like loadFromFile without telling the operator; why it failed is in loadError().
    bool loadQuietly(const QString &fileName) { return read(fileName); }
    QString loadError() const { return m_loadError; }
    bool isLoaded() const { return m_loaded; }
    QString fileName() const { return m_fileName; }
    bool saveToFile(const QString &fileName);

    const ReportTemplate &reportTemplate() const { return m_template; }
    void setTemplate(const ReportTemplate &report);

    // Datasets by the names the templates use. The window's own come before the program's.
    void setDataset(const QString &name, Dataset *dataset);
    static void registerDataset(const QString &name, Dataset *dataset);
    Dataset *dataset(const QString &name) const;

    // The pages of the loaded template over the current rows. Throws ReportError or DbError.
    PreparedReport prepare();

    // Modal preview of the prepared pages; nothing when no template is loaded.
    void showPreview(QWidget *parent = nullptr);
    // The print dialog and the pages, without a preview; false when nothing was printed.
    bool print(QWidget *parent = nullptr);
    // Modal designer on the loaded template, or on a new one for a template file that is
    // missing or, after asking, cannot be read.
    void design(QWidget *parent = nullptr);
    // Loads the template for the designer and opens it there.
    void designFile(const QString &fileName, QWidget *parent = nullptr);

    static QString templatePath(const QString &fileName);

private:
    bool read(const QString &fileName);

    ReportTemplate m_template;
    QString m_fileName;
    bool m_loaded = false;
    bool m_missing = false; // the last load found no file at all
    QString m_loadError;
    QHash<QString, QPointer<Dataset>> m_datasets;
};
