#pragma once

#include <QByteArray>
#include <QStringList>

// Thrown by the workbook readers for a file whose structure contradicts itself: sectors or
// records that point outside the file, loop, overlap or claim more than the file holds.
struct XlsDamaged
{
};

bool IsCompoundFile(const QByteArray &file);

// A stream of a compound document (the container of .xls workbooks from BIFF5 on), by its
// name: the first of `names` found, empty when the file holds none of them. Throws XlsDamaged
// when the container is damaged; work and memory stay proportional to the file.
QByteArray CompoundStream(const QByteArray &file, const QStringList &names);
