/*
 * Splits a comma-separated Latin-1 list; spaces and empty parts are kept.
 */
#include "dockind.h"

QStringList DocColumns(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','));
}
