// Programs the calculator starts for the user: the link handler, the help
// viewer and the picture program. Each is started detached, so that it
// outlives the window, with its arguments as a list and no shell between
// (a link or a path is one argument, whatever characters it holds). Tests
// install a starter and see every request instead of a started program.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct ProgramRequest {
    QString program;
    QStringList arguments;
};

using ProgramStarter = std::function<bool(const ProgramRequest &)>;

// Installs a starter (an empty one brings back the real start) and returns
// the one it replaces.
ProgramStarter setProgramStarter(ProgramStarter starter);

// Starts the program; false when it could not be started. An empty program
// name is never started.
bool startProgram(const ProgramRequest &request);

// The handler of a link by its scheme, the text before the first ":"
// (compared exactly): "mailto", "http" and "https" open with "xdg-open" and
// the link as its argument; any other scheme has no handler, and the request
// has an empty program.
ProgramRequest linkCommand(const QString &link);

// The request as a message shows it: the program and its arguments, each
// after one blank.
QString commandText(const ProgramRequest &request);
