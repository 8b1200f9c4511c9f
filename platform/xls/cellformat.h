#pragma once

#include <QString>

// What a cell's number format shows of its number.
enum class XlsFormatKind { Number, Date, Time, DateTime };

// The formats a workbook uses without writing them down, as a Chinese Windows shows them.
XlsFormatKind XlsBuiltInFormatKind(int id);
// A format as written in the workbook ("yyyy-mm-dd", "0000", "h:mm AM/PM").
XlsFormatKind XlsFormatTextKind(const QString &format);

// The text of a number cell: an integral number with all its digits, padded with leading
// zeros where its format is one of zeros only ("0000"); other numbers in general form.
QString XlsNumberText(double value, const QString &format);

// A day number as "yyyy-MM-dd", "HH:mm:ss" or both, counted from the workbook's first day
// (1900, or 1904 for workbooks made on old Macs); empty outside the days a workbook can hold.
QString XlsDateText(double serial, XlsFormatKind kind, bool from1904);
