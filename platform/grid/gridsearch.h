#pragma once

#include <QString>

class GridModel;

// A search through the texts a grid shows, in one column or in all shown columns.
struct GridSearch
{
    enum class Match { Anywhere, Whole, Start };

    QString text;
    int column = -1; // -1: every shown column
    Match match = Match::Anywhere;
    bool caseSensitive = false;

    bool matches(const QString &cellText) const;
    // The first row from `from` on that holds the text, fetching rows as it goes; -1 if none.
    int findRow(GridModel &model, int from) const;
};
