/*
 * Runs spreadsheet programs installed outside this code as child processes and turns their output
 * into rows or lines for tests: the xlrd reader through a Python interpreter found by trial, and
 * Gnumeric's ssconvert, both to read a sheet as CSV and to build an Excel workbook from cell XML.
 * All of them go through run(), which gathers stdout or reports stderr. Temporary files live in a
 * QTemporaryDir that is removed when the call returns.
 */
#include "spreadsheetreaders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace SpreadsheetReaders {
namespace {

// The script prints every row of the first sheet as one JSON array of arrays on stdout, which
// xlrdRows then parses.
const char *const ReadWithXlrd = R"(
import json, sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr).sheet_by_index(0)
print(json.dumps([sheet.row_values(r) for r in range(sheet.nrows)]))
)";

// Fails when the program does not finish within two minutes, crashes or exits nonzero, and then
// puts the program name and its trimmed stderr in error. Only on success is output written.
bool run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = program + QStringLiteral(": ") +
                 QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    *output = process.readAllStandardOutput();
    return true;
}

// The interpreter that has xlrd: the system's, which a user's own Python may hide on the path.
QString pythonWithXlrd()
{
    // The absolute path is tried first; a candidate counts only when importing xlrd in it exits
    // with 0.
    for (const QString &candidate :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QByteArray output;
        QString ignored;
        if (run(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")}, &output,
                &ignored))
            return candidate;
    }
    return QString();
}

} // namespace

bool xlrdRows(const QString &path, QList<QVariantList> *rows, QString *error)
{
    const QString python = pythonWithXlrd();
    if (python.isEmpty()) {
        *error = QStringLiteral("python3-xlrd is not installed");
        return false;
    }
    QByteArray output;
    if (!run(python, {QStringLiteral("-c"), QString::fromLatin1(ReadWithXlrd), path}, &output,
             error))
        return false;
    rows->clear();
    // Output that is not a JSON array yields no rows and still returns true.
    for (const QJsonValue &row : QJsonDocument::fromJson(output).array())
        rows->append(row.toArray().toVariantList());
    return true;
}

bool ssconvertLines(const QString &path, QStringList *lines, QString *error)
{
    const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    if (ssconvert.isEmpty()) {
        *error = QStringLiteral("ssconvert (gnumeric) is not installed");
        return false;
    }
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("sheet.csv"));
    QByteArray ignored;
    if (!run(ssconvert, {path, csv}, &ignored, error))
        return false;
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return true;
}

bool ssconvertWorkbook(const QString &cells, const QString &path, QString *error,
                       const QString &exporter)
{
    const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    if (ssconvert.isEmpty()) {
        *error = QStringLiteral("ssconvert (gnumeric) is not installed");
        return false;
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("sheet.gnumeric"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The cells are inserted into the sheet unescaped, so they must already be valid Gnumeric XML.
    file.write(QStringLiteral(
                   R"(<?xml version="1.0" encoding="UTF-8"?>
<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">
<gnm:SheetNameIndex><gnm:SheetName>Sheet1</gnm:SheetName></gnm:SheetNameIndex>
<gnm:Sheets><gnm:Sheet><gnm:Name>Sheet1</gnm:Name><gnm:Cells>%1</gnm:Cells></gnm:Sheet></gnm:Sheets>
</gnm:Workbook>)")
                   .arg(cells)
                   .toUtf8());
    file.close();
    QByteArray ignored;
    // -T names the exporter, prefixed with Gnumeric_Excel:, that writes the source to path.
    return run(ssconvert,
               {QStringLiteral("-T"), QStringLiteral("Gnumeric_Excel:") + exporter, source, path},
               &ignored, error);
}

QByteArray ssconvertWorkbookBytes(const QString &cells, const QString &exporter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    QString failure;
    // A failure ends the whole test program through qFatal, not just the running test.
    if (!ssconvertWorkbook(cells, path, &failure, exporter))
        qFatal("%s", qPrintable(failure));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace SpreadsheetReaders
