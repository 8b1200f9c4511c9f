#include "listexport.h"

#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/valuetext.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/listgrid.h"
#include "platform/grid/writebatch.h"
#include "platform/grid/xlswriter.h"
#include "platform/os/os.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QSaveFile>

namespace {

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The cell's name as a spreadsheet shows it: "B3" for row 2 and column 1 counted from 0.
QString cellName(quint16 row, quint16 column)
{
    QString name;
    if (column >= 26)
        name += QChar(u'A' + column / 26 - 1);
    name += QChar(u'A' + column % 26);
    return name + QString::number(row + 1);
}

// Records the cell when its text lost a character that the file's code page cannot hold.
void writeLabel(QByteArray &out, quint16 row, quint16 column, const QString &text,
                QStringList *lost)
{
    if (!XlsWriteLabel(out, row, column, text))
        *lost << cellName(row, column);
}

// Texts as labels, integers, floating-point numbers and booleans (1 and 0, as the embedded
// database stores them) as numbers, everything else (dates) as the text the operator sees. An
// empty value leaves its cell empty.
void writeCell(QByteArray &out, quint16 row, quint16 column, const QVariant &value,
               QStringList *lost)
{
    if (value.isNull())
        return;
    switch (value.typeId()) {
    case QMetaType::QString:
        writeLabel(out, row, column, value.toString(), lost);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        XlsWriteInteger(out, row, column, value.toLongLong());
        break;
    case QMetaType::Bool:
        XlsWriteInteger(out, row, column, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        XlsWriteNumber(out, row, column, value.toDouble());
        break;
    default:
        writeLabel(out, row, column, ValueText::of(value), lost);
    }
}

// Returns the reason of a failure; an empty text when the file is written whole. `lost` gets
// the cells whose text lost characters.
QString writeList(Dataset &dataset, const QList<GridColumn> &columns, int records,
                  const QString &fileName, QStringList *lost)
{
    QList<int> sheetColumns;
    QList<int> fields;
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns.at(c).visible)
            continue;
        sheetColumns << c;
        if (columns.at(c).isTick()) { // the ticks are the grid's, not the list's
            fields << -1;
            continue;
        }
        dataset.field(columns.at(c).fieldName); // throws when the list has no such field
        fields << dataset.fieldIndex(columns.at(c).fieldName);
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    WriteBatch batch(&file);
    QByteArray &out = batch.bytes();
    XlsCreate(out, {QStringLiteral("yyyy-mm-dd hh:mm:ss")});
    for (int c : sheetColumns)
        writeLabel(out, 0, quint16(c), columns.at(c).title, lost);
    bool ok = true;
    for (int record = 0; ok && record < records; ++record) {
        for (int i = 0; i < sheetColumns.size(); ++i)
            if (fields.at(i) >= 0)
                writeCell(out, quint16(record + 1), quint16(sheetColumns.at(i)),
                          dataset.valueAt(record, fields.at(i)), lost);
        ok = batch.flushIfFull();
    }
    XlsClose(out);
    ok = batch.flush() && ok;
    if (!ok || !file.commit())
        return file.errorString();
    return QString();
}

QString lostCharactersNote(const QStringList &cells)
{
    constexpr qsizetype Named = 10;
    QString note = QStringLiteral("\n以下单元格中有GBK编码无法保存的字符，已写成“?”：") +
                   cells.mid(0, Named).join(QStringLiteral("、"));
    if (cells.size() > Named)
        note += QStringLiteral(" 等%1个单元格").arg(cells.size());
    return note;
}

} // namespace

void ExportGridEhToXls(Dataset *dataset, ListGrid *grid)
{
    if (!dataset || !dataset->isActive() || dataset->isEmpty())
        return;
    // What the operator typed last belongs to the list that is written.
    if (!Guard::run([grid] { grid->postEdit(); }))
        return;
    const int records = dataset->recordCount();
    if (records > GridExport::XlsMaxRecords) {
        Prompt::message(QStringLiteral("操作失败：") + GridExport::tooManyRowsForXls(records));
        return;
    }
    const FileDialogs::SaveAnswer answer = FileDialogs::save(
        grid->window(), {QStringLiteral("Excel files (*.xls) | *.xls"), QStringLiteral("xls")});
    if (answer.fileName.isEmpty())
        return;
    QString failure;
    QStringList lost;
    {
        const WaitCursor wait;
        try {
            failure = writeList(*dataset, grid->columns(), records, answer.fileName, &lost);
        } catch (const DbError &error) {
            failure = error.reason();
        }
    }
    if (!failure.isEmpty()) {
        Prompt::message(QStringLiteral("操作失败：") + failure);
        return;
    }
    dataset->first();
    Prompt::message(QStringLiteral("数据导出完毕！") +
                    (lost.isEmpty() ? QString() : lostCharactersNote(lost)));
    Os::openFolder(QFileInfo(answer.fileName).absolutePath());
}

void PrintGridEh(ListGrid *grid, QObject *owner, const QString &title,
                 GridPrinter::LineType lineType, const QString &orientation)
{
    Dataset *dataset = grid->dataset();
    if (!dataset || !dataset->isActive() || dataset->isEmpty())
        return;
    auto *printer = new GridPrinter(grid, owner);
    printer->setTitle(title);
    printer->setLineType(lineType);
    printer->setOrientation(orientation == QLatin1String("s") ? QPageLayout::Portrait
                                                              : QPageLayout::Landscape);
    auto *parent = qobject_cast<QWidget *>(owner);
    printer->preview(parent ? parent : grid->window());
}
