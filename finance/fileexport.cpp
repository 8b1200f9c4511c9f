/*
 * Lets the operator save a grid's rows to a file in one of five formats, picked by the save
 * dialog's filter entry. The chosen name is given the format's extension and checked for an
 * existing file. The file is then written through writeFile under a wait cursor, and the operator
 * is told the outcome. Because QSaveFile only replaces the target on commit, a failed write leaves
 * an existing file as it was.
 */
#include "fileexport.h"

#include "platform/grid/gridexport.h"
#include "platform/grid/listgrid.h"
#include "platform/os/os.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <iterator>

namespace {

// The order of Formats must follow the order of the dialog's filter entries, since filter entry 1
// picks Formats[0].
struct ExportFormat
{
    GridExport::Format format;
    const char *extension;
};

constexpr ExportFormat Formats[] = {{GridExport::Format::Xls, "xls"},
                                    {GridExport::Format::Text, "txt"},
                                    {GridExport::Format::Csv, "csv"},
                                    {GridExport::Format::Html, "htm"},
                                    {GridExport::Format::Rtf, "rtf"}};

// Returns the reason of a failure; an empty text when the file is written whole.
QString writeFile(ListGrid *grid, GridExport::Format format, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QString error;
    if (!GridExport::write(*grid->model(), format, &file, &error))
        return error;
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace

void ExportGridEhToFile(ListGrid *grid, QWidget *owner)
{
    const FileDialogs::SaveAnswer answer = FileDialogs::save(
        owner,
        {QStringLiteral("Excel 文档 (*.xls)|*.XLS|Text files (*.txt)|*.TXT|Comma separated "
                        "values (*.csv)|*.CSV|HTML file (*.htm)|*.HTM|Word 文档 (*.rtf)|*.RTF"),
         QString()});
    QString fileName = answer.fileName;
    // The filter index is 1-based, so 0 or anything above 5 returns without writing, as does a
    // blank name.
    if (fileName.trimmed().isEmpty() || answer.filterIndex < 1 ||
        answer.filterIndex > int(std::size(Formats)))
        return;
    const ExportFormat &chosen = Formats[answer.filterIndex - 1];
    // The last three letters decide, with or without a dot before them.
    const QString extension = QString::fromLatin1(chosen.extension);
    // Example: "report" with csv becomes "report.csv"; "report.CSV" and "reportcsv" are kept as
    // typed.
    if (fileName.right(3).compare(extension, Qt::CaseInsensitive) != 0)
        fileName += QLatin1Char('.') + extension;
    // A file that does not exist is written without asking; any answer but Yes returns before
    // writing.
    if (QFileInfo::exists(fileName) && Prompt::confirm(QStringLiteral("文件名已存在，是否覆盖   "),
                                                       QStringLiteral("提示")) != Prompt::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = writeFile(grid, chosen.format, fileName);
    // The cursor is restored before any message box shows.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        Prompt::message(failure, QStringLiteral("错误"));
        return;
    }
    Prompt::hint(QStringLiteral("导出成功  "));
    // The folder opens only after a successful write.
    Os::openFolder(QFileInfo(fileName).absolutePath());
}
