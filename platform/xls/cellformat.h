#pragma once

#include <QString>

// What a cell's number format shows of its number.
enum class XlsFormatKind { Number, Date, Time, DateTime };

// The formats a workbook uses without writing them down, as a Chinese Windows shows them.
XlsFormatKind XlsBuiltInFormatKind(int id);
// A format as written in the workbook ("yyyy-mm-dd", "0000", "h:mm AM/PM").
XlsFormatKind XlsFormatTextKind(const QString &format);

// How a format shows its numbers, decided once for the workbook.
struct XlsFormat
{
    XlsFormatKind kind = XlsFormatKind::Number;
    int zeroPadding = 0;   // the width of a format of zeros only ("0000"), else 0
    bool from1904 = false; // the workbook counts its days from 1904 (old Macs), not 1900
};
XlsFormat XlsFormatOf(const QString &format);

// Whether a number cell shows what its format asks: a date or time format's number must name a
// moment from the workbook's first day to 9999-12-31.
bool XlsInCalendar(double value, const XlsFormat &format);

// The text of a number cell in its format: a date as "yyyy-MM-dd", a time as "HH:mm:ss", or
// both (a number outside the calendar shows as a number); an integral number with all its
// digits, padded with leading zeros to the format's width; other numbers in general form.
QString XlsCellText(double value, const XlsFormat &format);
