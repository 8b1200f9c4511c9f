#pragma once

#include <QString>
#include <functional>

class QWidget;

// The save and open dialogs of the program. A test answers them by script, as it answers
// message boxes.
namespace FileDialogs {

struct SaveRequest
{
    QString filter;          // "description|pattern|description|pattern..."
    QString defaultSuffix;   // added to a name typed without one; empty: none
    bool askReplace = false; // the save dialog asks before an existing file is replaced
};

struct SaveAnswer
{
    QString fileName;    // empty: cancelled
    int filterIndex = 1; // the chosen filter entry, counted from 1
};

// Asks about replacing an existing file only when the request says so: the other callers
// decide that themselves.
SaveAnswer save(QWidget *parent, const SaveRequest &request);
// The open dialog for an existing file, starting in `folder` when one is given; a script
// answers it as it answers the save dialog.
SaveAnswer open(QWidget *parent, const SaveRequest &request, const QString &folder = {});

using Script = std::function<SaveAnswer(const SaveRequest &)>;
void setScript(Script script); // an empty function: real dialogs again

} // namespace FileDialogs
