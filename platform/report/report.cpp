/*
 * Connects a window to its report template. read loads the template and records whether it loaded,
 * why it failed, and whether the file is missing. The preview, print and designer entry points use
 * those flags. Datasets are looked up by name, first in the report's own table and then in a table
 * shared by the whole program.
 */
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

// A static inside a function, shared by every Report. QPointer makes a destroyed Dataset read as
// null instead of leaving a dangling pointer.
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
    // For example "report\sdgrk2" becomes "report/sdgrk2.rmf", while "a.json" is left as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".rmf");
    return path;
}

bool Report::read(const QString &fileName)
{
    m_fileName = templatePath(fileName);
    ReportTemplate loaded;
    m_loadError.clear();
    m_loaded = TemplateFile::load(m_fileName, &loaded, &m_loadError);
    // A failed load clears the template, so an earlier layout can never be shown or printed in its
    // place.
    m_template = m_loaded ? loaded : ReportTemplate();
    // This tells a missing file, which the designer creates, apart from one that exists but cannot
    // be read.
    m_missing = !m_loaded && !QFileInfo::exists(m_fileName);
    return m_loaded;
}

bool Report::loadFromFile(const QString &fileName)
{
    if (read(fileName))
        return true;
    Prompt::message(QStringLiteral("操作失败：") + m_loadError);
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
    // A window dataset that has been destroyed reads as null, so the lookup falls through to the
    // program's table.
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
    // The pages are prepared before the preview is built, so an error from prepare stops before
    // any window opens.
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
    // A file that exists but cannot be read is replaced only when the operator says so.
    if (!m_loaded && !m_missing &&
        Prompt::question(m_loadError +
                         QStringLiteral("\n是否按新模板设计？保存后将替换原来的文件。")) !=
            Prompt::Yes)
        return;
    if (!m_loaded && m_missing)
        Prompt::hint(QStringLiteral("报表模板文件不存在，将新建：") + m_fileName);
    ReportDesigner designer(this, parent);
    designer.setWindowState(Qt::WindowMaximized);
    Prompt::execModal(&designer);
}

void Report::designFile(const QString &fileName, QWidget *parent)
{
    // The result is ignored because design itself handles a template that is missing or cannot be
    // read.
    read(fileName);
    design(parent);
}
