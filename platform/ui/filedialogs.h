#pragma once

#include <QString>
#include <functional>

class QWidget;

// The save dialogs of the program. A test answers them by script, as it answers message boxes.
namespace FileDialogs {

struct SaveRequest
{
    QString filter;        // "description|pattern|description|pattern..."
    QString defaultSuffix; // added to a name typed without one; empty: none
};

struct SaveAnswer
{
    QString fileName;    // empty: cancelled
    int filterIndex = 1; // the chosen filter entry, counted from 1
};

// Never asks about replacing an existing file: the callers decide that themselves.
SaveAnswer save(QWidget *parent, const SaveRequest &request);
// The open dialog for an existing file, starting in `folder`; a script answers it as it
// answers the save dialog.
SaveAnswer open(QWidget *parent, const SaveRequest &request, const QString &folder);

using Script = std::function<SaveAnswer(const SaveRequest &)>;
void setScript(Script script); // an empty function: real dialogs again

// The open dialog: the name of an existing file the operator chose; empty when cancelled.
QString open(QWidget *parent, const QString &filter);

using OpenScript = std::function<QString(const QString &filter)>;
void setOpenScript(OpenScript script); // an empty function: real dialogs again

} // namespace FileDialogs
