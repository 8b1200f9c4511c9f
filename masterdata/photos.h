#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// How the goods editor gets its picture, as JPEG bytes; empty when the operator got none.

// "拍照": the photo window; its snapshot when the operator confirmed one.
QByteArray TakePhoto(QWidget *parent);

// "选择照片": a picture file the operator chooses (JPEG, BMP or PNG), re-encoded. A missing or
// unreadable file is reported and gives nothing.
QByteArray ChoosePhoto(QWidget *parent);

// The picture of a file as the goods keep it: a JPEG of the file's own size, quality 95,
// 150 dpi. Empty, with the reason, when the file is missing or unreadable.
QByteArray ReencodePhoto(const QString &sourceFile, QString *error);
