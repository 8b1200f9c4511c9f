/*
 * Swaps TZ for the object's lifetime; tzset makes C time calls see each change, and a TZ unset
 * before is unset again.
 */
#include "localzone.h"

#include <QtGlobal>
#include <ctime>

LocalZone::LocalZone(const QByteArray &zone) : m_saved(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

LocalZone::~LocalZone()
{
    if (m_saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_saved);
    tzset();
}
