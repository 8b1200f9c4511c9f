/*
 * Writes prepared pages out as pictures or as an .xls sheet, chosen by the file name's suffix in
 * toFile. Pictures are painted one per page at 150 dots per inch through paintPage, each into a
 * temporary file beside its final name, and renamed into place only once every page has been
 * written. The sheet maps each page's text positions onto a Grid of rows and columns and stacks
 * the pages one under another. Its size is checked against the format's limits before anything is
 * written through a QSaveFile.
 */
#include "reportexport.h"

#include "platform/grid/xlswriter.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ReportExport {
namespace {

constexpr double ImageDpi = 150;

// Every page is written beside its name first and renamed into place only when all of them
// were written; a failure leaves no new page behind.
bool toImages(const PreparedReport &pages, const QString &fileName, const QByteArray &format,
              QString *error)
{
    // One name per page; a single page keeps the name itself.
    const QStringList names = imageFileNames(fileName, int(pages.size()));
    // About 5.906 pixels per millimetre, so an A4 page of 210 × 297 mm becomes a picture of 1240 ×
    // 1754 pixels.
    const double pixelsPerMm = ImageDpi / 25.4;
    // Each temporary file removes itself when destroyed, so any early return drops every page
    // written so far.
    std::vector<std::unique_ptr<QTemporaryFile>> written;
    for (int i = 0; i < pages.size(); ++i) {
        const QSizeF size = pages.at(i).size * pixelsPerMm;
        QImage image(qRound(size.width()), qRound(size.height()), QImage::Format_RGB32);
        // 150 / 0.0254 rounds to 5906 dots per metre, so viewers read the picture back as 150 dpi.
        image.setDotsPerMeterX(qRound(ImageDpi / 0.0254));
        image.setDotsPerMeterY(qRound(ImageDpi / 0.0254));
        // A new QImage's pixels are not initialised, so the paper is filled white before anything
        // is drawn on it.
        image.fill(Qt::white);
        {
            // The painter is scoped so that it has finished with the image before the image is
            // written.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            paintPage(painter, pages.at(i), pixelsPerMm);
        }
        // The XXXXXX is replaced by a unique part, and the file sits in the final name's directory
        // so the later rename stays within it.
        auto file = std::make_unique<QTemporaryFile>(names.at(i) + QStringLiteral(".XXXXXX"));
        if (!file->open()) {
            *error = QStringLiteral("无法写入文件：%1（%2）").arg(names.at(i), file->errorString());
            return false;
        }
        QImageWriter writer(file.get(), format);
        // Flushing here makes a failed write show up before the rename step.
        if (!writer.write(image) || !file->flush()) {
            *error = QStringLiteral("无法写入文件：%1（%2）")
                         .arg(names.at(i), writer.error() != QImageWriter::UnknownError
                                               ? writer.errorString()
                                               : file->errorString());
            return false;
        }
        // A temporary file starts readable by its owner only, so the page is widened to the access
        // of an ordinary file.
        file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
        written.push_back(std::move(file));
    }
    QStringList placed;
    for (int i = 0; i < names.size(); ++i) {
        // This is recorded before the rename, so a later failure removes only the pages this call
        // created and leaves the names it replaced as they are.
        const bool existed = QFileInfo::exists(names.at(i));
        if (std::rename(QFile::encodeName(written.at(i)->fileName()).constData(),
                        QFile::encodeName(names.at(i)).constData()) != 0) {
            *error = QStringLiteral("无法写入文件：%1（%2）")
                         .arg(names.at(i), QString::fromLocal8Bit(std::strerror(errno)));
            // Pages not yet renamed are still removed by their temporary files when `written` goes
            // out of scope.
            for (const QString &name : std::as_const(placed))
                QFile::remove(name);
            return false;
        }
        // The page now stands under its final name, so its temporary file must no longer remove
        // itself.
        written.at(i)->setAutoRemove(false);
        if (!existed)
            placed << names.at(i);
    }
    return true;
}

// A text that reads back as the same number: no leading zero, no group separator, not too long
// for a double, so that codes such as "007" stay text.
bool isPlainNumber(const QString &text)
{
    // Up to 15 integer digits and 6 decimals. "12.5" and "-0.75" match; "007", "1,000", "1e5" and
    // "12." do not, so they are written as text.
    static const QRegularExpression pattern(QStringLiteral("^-?(0|[1-9]\\d{0,14})(\\.\\d{1,6})?$"));
    return pattern.match(text).hasMatch();
}

// The places of a page's texts as rows and columns: every distinct top edge starts a row and
// every distinct left edge a column, at half a millimetre.
struct Grid
{
    // Keys of top edges, in half millimetres, mapped to row indexes counted from the top of the
    // page.
    std::map<int, int> rows;
    std::map<int, int> columns;

    // 12.3 mm and 12.6 mm both give 25, so texts whose top edges differ by a fraction of a
    // millimetre share a row.
    static int key(double mm) { return qRound(mm * 2); }

    explicit Grid(const PreparedPage &page)
    {
        std::set<int> tops;
        std::set<int> lefts;
        for (const PreparedItem &item : page.items) {
            // Empty texts are skipped here and in toXls alike, so they make no rows or columns of
            // their own.
            if (item.text.isEmpty())
                continue;
            tops.insert(key(item.rect.top()));
            lefts.insert(key(item.rect.left()));
        }
        // A std::set iterates in ascending order, so row indexes run top to bottom and column
        // indexes left to right.
        for (int top : tops)
            rows.emplace(top, int(rows.size()));
        for (int left : lefts)
            columns.emplace(left, int(columns.size()));
    }
};

bool toXls(const PreparedReport &pages, const QString &fileName, QString *error)
{
    // Every cell is placed before the file is made, so that a sheet too large for the format
    // is refused instead of piling its last rows and columns onto one.
    std::map<std::pair<int, int>, QString> cells;
    int firstRow = 0;
    int columns = 0;
    for (const PreparedPage &page : pages) {
        const Grid grid(page);
        for (const PreparedItem &item : page.items) {
            if (item.text.isEmpty())
                continue;
            // Cells are keyed by (row, column), so the map hands them to the writer row by row.
            QString &cell = cells[{firstRow + grid.rows.at(Grid::key(item.rect.top())),
                                   grid.columns.at(Grid::key(item.rect.left()))}];
            // Texts that land in the same cell are joined with a space, in item order.
            cell = cell.isEmpty() ? item.text : cell + QLatin1Char(' ') + item.text;
        }
        columns = std::max(columns, int(grid.columns.size()));
        // A blank row between the pages' blocks.
        firstRow += int(grid.rows.size()) + 1;
    }
    // The trailing blank row is not counted. Pages of 3 and 2 rows take firstRow to 4 and then 7,
    // giving 6 rows: 3, a blank row, then 2. With no pages this is 0.
    const int rows = std::max(0, firstRow - 1);
    if (rows > XlsMaxRows || columns > XlsMaxColumns) {
        *error = QStringLiteral("报表共有 %1 行、%2 列，.xls 文件最多只能容纳 %3 行、%4 列")
                     .arg(rows)
                     .arg(columns)
                     .arg(XlsMaxRows)
                     .arg(XlsMaxColumns);
        return false;
    }
    QSaveFile file(fileName);
    // Once ok is false, every later write is skipped by short-circuiting.
    bool ok = file.open(QIODevice::WriteOnly) && XlsCreate(&file);
    for (const auto &[at, text] : cells) {
        const auto row = quint16(at.first);
        const auto column = quint16(at.second);
        ok = ok && (isPlainNumber(text) ? XlsWriteNumber(&file, row, column, text.toDouble())
                                        : XlsWriteLabel(&file, row, column, text));
    }
    // The file is committed only after a successful close. An uncommitted QSaveFile is discarded,
    // so the target file keeps its old content.
    if (ok && XlsClose(&file) && file.commit())
        return true;
    *error = QStringLiteral("无法写入文件：%1（%2）").arg(fileName, file.errorString());
    return false;
}

} // namespace

// "out.jpg" for 3 pages gives out_1.jpg, out_2.jpg and out_3.jpg, and "out" gives out_1 and so on.
// The suffix is whatever follows the last dot, and 0 or 1 pages keep the name itself.
QStringList imageFileNames(const QString &fileName, int pageCount)
{
    if (pageCount <= 1)
        return {fileName};
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem =
        suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    QStringList names;
    for (int i = 1; i <= pageCount; ++i)
        names << stem + QStringLiteral("_%1").arg(i) +
                     (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return names;
}

bool toFile(const PreparedReport &pages, const QString &fileName, QString *error)
{
    // The suffix is lowercased first, so "PAGE.JPG" is exported as JPEG.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return toImages(pages, fileName, "jpg", error);
    if (suffix == QLatin1String("bmp"))
        return toImages(pages, fileName, "bmp", error);
    if (suffix == QLatin1String("xls"))
        return toXls(pages, fileName, error);
    *error = QStringLiteral("不能导出为此种文件：") + fileName;
    return false;
}

} // namespace ReportExport
