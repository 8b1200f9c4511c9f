#include "report.h"

#include "reportbuilder.h"
#include "reportdesigner.h"
#include "reportpreview.h"
#include "reportprint.h"
#include "templatefile.h"

#include "platform/db/dataset.h"
#include "platform/ui/prompt.h"

#include <QFileInfo>

namespace {

QHash<QString, QPointer<Dataset>> &programDatasets()
{
    static QHash<QString, QPointer<Dataset>> datasets;
    return datasets;
}

} // namespace

Report::Report(QObject *parent) : QObject(parent) {}

QString Report::templatePath(const QString &fileName)
{
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rmf");
    return path;
}

bool Report::loadFromFile(const QString &fileName)
{
    m_fileName = templatePath(fileName);
    QString error;
    ReportTemplate read;
    if (TemplateFile::load(m_fileName, &read, &error)) {
        m_template = read;
        m_loaded = true;
        m_missing = false;
        return true;
    }
    m_template = ReportTemplate();
    m_loaded = false;
    m_missing = !QFileInfo::exists(m_fileName);
    Prompt::message(QStringLiteral("操作失败：") + error);
    return false;
}

bool Report::saveToFile(const QString &fileName)
{
    const QString path = templatePath(fileName);
    QString error;
    if (!TemplateFile::save(path, m_template, &error)) {
        Prompt::message(QStringLiteral("操作失败：") + error);
        return false;
    }
    m_fileName = path;
    m_loaded = true;
    m_missing = false;
    return true;
}

void Report::setTemplate(const ReportTemplate &report)
{
    m_template = report;
}

void Report::setDataset(const QString &name, Dataset *dataset)
{
    m_datasets.insert(name, dataset);
}

void Report::registerDataset(const QString &name, Dataset *dataset)
{
    programDatasets().insert(name, dataset);
}

Dataset *Report::dataset(const QString &name) const
{
    if (Dataset *own = m_datasets.value(name))
        return own;
    return programDatasets().value(name);
}

PreparedReport Report::prepare()
{
    return ReportBuilder::build(m_template, [this](const QString &name) { return dataset(name); });
}

void Report::showPreview(QWidget *parent)
{
    if (!m_loaded)
        return;
    ReportPreview preview(this, prepare(), parent);
    preview.setWindowState(Qt::WindowMaximized);
    Prompt::execModal(&preview);
}

bool Report::print(QWidget *parent)
{
    if (!m_loaded)
        return false;
    return ReportPrint::printWithDialog(prepare(), parent);
}

void Report::design(QWidget *parent)
{
    // A template that is only missing can be made here; one that exists but cannot be read is
    // left alone, so that saving never overwrites it.
    if (!m_loaded && !m_missing)
        return;
    ReportDesigner designer(this, parent);
    designer.setWindowState(Qt::WindowMaximized);
    Prompt::execModal(&designer);
}
