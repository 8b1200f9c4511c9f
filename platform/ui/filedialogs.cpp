/*
 * Runs the program's save and open dialogs. When a test has set a script, the script's answer is
 * returned and nothing is shown. Both dialogs share runDialog, which turns the
 * "description|pattern" filter string into Qt name filters and reports the chosen file with the
 * 1-based index of the chosen filter.
 */
#include "filedialogs.h"

#include "prompt.h"

#include <QFileDialog>
#include <algorithm>

namespace FileDialogs {
namespace {

// Empty unless a test has set one.
Script activeScript;

// "Excel files (*.xls) | *.xls" names its patterns apart from the description; the dialog wants
// them in parentheses.
QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Entries come in pairs; a trailing description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString pattern = parts.at(i + 1).trimmed();
        // A description that already shows "(pattern)" is kept as it is, so "Text (*.txt)|*.txt"
        // does not get the pattern twice.
        QString filter =
            description.contains(QLatin1Char('(') + pattern + QLatin1Char(')'), Qt::CaseInsensitive)
                ? description
                : QStringLiteral("%1 (%2)").arg(description, pattern);
        // Several patterns are separated by ";" in the program's filters, by blanks here.
        filters << filter.replace(QLatin1Char(';'), QLatin1Char(' '));
    }
    return filters;
}

SaveAnswer runDialog(QFileDialog &dialog, const SaveRequest &request)
{
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // When the dialog is cancelled or no file is chosen, the answer has an empty name and index 1.
    if (Prompt::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // A filter not found (index -1) and the first filter (index 0) both give 1.
    return {dialog.selectedFiles().constFirst(),
            std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1)};
}

} // namespace

SaveAnswer save(QWidget *parent, const SaveRequest &request)
{
    if (activeScript)
        return activeScript(request);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.askReplace);
    return runDialog(dialog, request);
}

SaveAnswer open(QWidget *parent, const SaveRequest &request, const QString &folder)
{
    if (activeScript)
        return activeScript(request);
    QFileDialog dialog(parent, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runDialog(dialog, request);
}

void setScript(Script script)
{
    activeScript = std::move(script);
}

} // namespace FileDialogs
