#pragma once

#include <QByteArray>
#include <QStringList>

// A stream of a compound document (the container of .xls workbooks from BIFF5 on), by its
// name: the first of `names` found. Empty when the file is no such container, holds none of
// them, or is damaged; a damaged file never reads outside itself or loops.
QByteArray CompoundStream(const QByteArray &file, const QStringList &names);
