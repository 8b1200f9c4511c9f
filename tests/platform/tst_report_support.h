/*
 * Fills two staging tables with one document's rows, wraps them in a pair of linked datasets, and
 * reads page counts and page text out of PDF files through the poppler command-line tools. fill()
 * clears both tables, then writes the tb_mxb lines last to first and the tb_khb page rows sorted
 * by key as text, so the datasets must order the rows themselves. Datasets links qdd to qkh
 * through zdjh, the key fill() writes into both tables. The PDF helpers give 0 or empty text
 * whenever the tool cannot run or fails.
 */
#pragma once

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "tests/support/sql.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// The print staging tables filled as a stock-in printout fills them, and the two report
// datasets over them, for the report tests and the benchmark; and what a PDF file holds.
namespace ReportStaging {

// Builds the key that a page row and its lines share: the document number, an underscore, then the
// 1-based page number, so "X" and page 2 give "X_2".
inline QString pageKey(const QString &docNo, int page)
{
    return docNo + QLatin1Char('_') + QString::number(page);
}

// One document: `lines` lines of `perPage` a page, the page rows in the text order of their
// keys and the lines last to first, as the datasets must put them in order themselves.
inline void fill(Connection &connection, const QString &docNo, int lines, int perPage)
{
    // Both tables are cleared first, so each call leaves exactly one document in them.
    execSql(connection, QStringLiteral("delete from tb_khb "));
    execSql(connection, QStringLiteral("delete from tb_mxb "));
    const QDateTime date(QDate(2024, 1, 15), QTime(0, 0));
    // Lines go in from `lines` down to 1, so insertion order is the reverse of ixh.
    for (int i = lines; i >= 1; --i) {
        execSql(
            connection,
            QStringLiteral("insert into tb_mxb(ddbh,khbh,khmc,spbh,spmc,xhgg,dw,ddsl,dj,ddje,drq,"
                           "bzsm,zdjh,ixh) values('',:khbh,:khmc,:spbh,:spmc,:xhgg,:dw,:ddsl,:dj,"
                           ":ddje,:drq,:bzsm,:zdjh,:ixh)"),
            {{QStringLiteral("khbh"), QStringLiteral("G001")},
             {QStringLiteral("khmc"), QStringLiteral("华南纸业")},
             {QStringLiteral("spbh"), QStringLiteral("WL%1").arg(i, 3, 10, QLatin1Char('0'))},
             {QStringLiteral("spmc"), QStringLiteral("铜版纸%1号").arg(i)},
             {QStringLiteral("xhgg"), QStringLiteral("157克")},
             {QStringLiteral("dw"), QStringLiteral("令")},
             {QStringLiteral("ddsl"), QString::number(i)},
             {QStringLiteral("dj"), QStringLiteral("12.50")},
             {QStringLiteral("ddje"), QStringLiteral("%1.50").arg(i * 12)},
             {QStringLiteral("drq"), date},
             {QStringLiteral("bzsm"), QString()},
             {QStringLiteral("zdjh"), pageKey(docNo, (i - 1) / perPage + 1)},
             {QStringLiteral("ixh"), i}});
    }
    // Ceiling division: 12 lines at 10 a page give (12 + 9) / 10 = 2 pages, and zero lines give no
    // page rows at all.
    const int pages = (lines + perPage - 1) / perPage;
    QStringList keys;
    for (int p = 1; p <= pages; ++p)
        keys << pageKey(docNo, p);
    // The sort is by text, so from ten pages on the keys run _1, _10, _11, _2 and so on, not in
    // page order.
    keys.sort();
    for (const QString &key : keys) {
        // Every page row carries the same header values and totals, and only zdjh tells them
        // apart.
        execSql(connection,
                QStringLiteral(
                    "insert into tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,"
                    "czy,bzsm,htbh,ddzt,zdjh,jedx,gsmc,gsdh,gsdz) values(:ddbh,:khbh,:khmc,"
                    ":khdz,'',:lxr,:lxdh,'',:ddsl,:ddje,:drq,:czy,:bzsm,'','',:zdjh,:jedx,"
                    ":gsmc,:gsdh,:gsdz)"),
                {{QStringLiteral("ddbh"), docNo},
                 {QStringLiteral("khbh"), QStringLiteral("G001")},
                 {QStringLiteral("khmc"), QStringLiteral("华南纸业")},
                 {QStringLiteral("khdz"), QStringLiteral("广州市天河路1号")},
                 {QStringLiteral("lxr"), QStringLiteral("李明")},
                 {QStringLiteral("lxdh"), QStringLiteral("020-12345678")},
                 {QStringLiteral("ddsl"), QStringLiteral("78.00")},
                 {QStringLiteral("ddje"), QStringLiteral("942.00")},
                 {QStringLiteral("drq"), date},
                 {QStringLiteral("czy"), QStringLiteral("王芳")},
                 {QStringLiteral("bzsm"), QStringLiteral("急用")},
                 {QStringLiteral("zdjh"), key},
                 {QStringLiteral("jedx"), QStringLiteral("玖佰肆拾贰元整")},
                 {QStringLiteral("gsmc"), QStringLiteral("宏达印刷厂")},
                 {QStringLiteral("gsdh"), QStringLiteral("0755-88886666")},
                 {QStringLiteral("gsdz"), QStringLiteral("深圳市宝安区印刷路8号")}});
    }
}

// The report datasets as the data module links them: pages, and each page's lines by `ixh`.
struct Datasets
{
    // Both datasets select every row of their table; qdd is set to follow qkh through zdjh, with
    // zdjh and ixh as its third list.
    explicit Datasets(Connection *connection)
        : qkh(connection, QStringLiteral("qkh")), qdd(connection, QStringLiteral("qdd"))
    {
        qkh.setSql(QStringLiteral("select * from tb_khb"));
        qdd.setSql(QStringLiteral("select * from tb_mxb"));
        qdd.setMaster(&qkh, {QStringLiteral("zdjh")}, {QStringLiteral("zdjh")},
                      {QStringLiteral("zdjh"), QStringLiteral("ixh")});
    }

    // The page rows of tb_khb, one for each page key.
    Dataset qkh;
    // The lines of tb_mxb, linked to the current row of qkh.
    Dataset qdd;
};

// The output of a poppler tool, empty when it fails.
inline QString popplerOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A process that cannot start, runs past 30 seconds or exits non-zero all give empty text, so
    // callers cannot tell a missing tool from a failing one.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int pdfPageCount(const QString &path)
{
    // pdfinfo prints a "Pages:" line. Its number is parsed, and 0 stands for any failure,
    // including a file that does not exist.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(popplerOutput(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

inline QString pdfPageText(const QString &path, int page)
{
    // Passing -f and -l with the same value limits pdftotext to that one page, counted from 1, and
    // "-" sends the text to standard output, where popplerOutput reads it.
    return popplerOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                          QString::number(page), path, QStringLiteral("-")});
}

} // namespace ReportStaging
