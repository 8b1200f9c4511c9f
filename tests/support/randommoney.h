#pragma once

#include <QRandomGenerator>
#include <QTest>
#include <initializer_list>

// An amount below `most` as operators and older data have them: mostly of three decimals, now
// and then of whole cents or ending in half a cent.
inline double randomMoney(QRandomGenerator &random, int most)
{
    const double cents = random.bounded(most * 100) / 100.0;
    switch (random.bounded(4)) {
    case 0:
        return cents;
    case 1:
        return cents + 0.005;
    default:
        return random.bounded(most * 1000) / 1000.0;
    }
}

// A test's rows of fixed seeds, so that a failing random run can be run again as it was.
inline void addSeedRows(std::initializer_list<quint32> seeds)
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : seeds)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}
