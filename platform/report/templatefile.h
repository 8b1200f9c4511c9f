#pragma once

#include "reporttemplate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The template file: readable JSON text. An item writes only what differs from the defaults,
// so that a hand-written template stays short.
namespace TemplateFile {

// The font sizes the designer offers, in points; a template outside them is refused.
constexpr double MinFontSize = 1;
constexpr double MaxFontSize = 200;

QByteArray toJson(const ReportTemplate &report);
// False with the reason when the text is no template.
bool fromJson(const QByteArray &json, ReportTemplate *report, QString *error);

// The file as a whole: read, or written through a temporary file renamed into place.
bool load(const QString &path, ReportTemplate *report, QString *error);
bool save(const QString &path, const ReportTemplate &report, QString *error);

// The look of an item, also used by the file of a prepared report. The readers throw
// Malformed at the first value they cannot take.
struct Malformed
{
    QString reason;
};
void writeStyle(QJsonObject &object, const ItemStyle &style, const ReportFont &defaultFont);
ItemStyle readStyle(const QJsonObject &object, const ReportFont &defaultFont);
// A page's width and height: above 0 and no larger than the designer allows.
QSizeF readPageSize(const QJsonObject &object);
void writeRect(QJsonObject &object, const QRectF &rect);
QRectF readRect(const QJsonObject &object);

} // namespace TemplateFile
