/*
 * Starts detached programs through an installed test starter or QProcess, and maps link schemes to
 * their handler program. The starter is one function-local static, shared by setProgramStarter and
 * startProgram.
 */
#include "app/launch.h"

#include <QProcess>
#include <utility>

namespace {

ProgramStarter &programStarter()
{
    static ProgramStarter starter;
    return starter;
}

struct LinkHandler {
    const char *scheme;
    const char *program;
};

// The link is the handler's one argument.
const LinkHandler linkHandlers[] = {
    {"mailto", "xdg-open"},
    {"http", "xdg-open"},
    {"https", "xdg-open"},
};

}  // namespace

ProgramStarter setProgramStarter(ProgramStarter starter)
{
    return std::exchange(programStarter(), std::move(starter));
}

bool startProgram(const ProgramRequest &request)
{
    if (request.program.isEmpty())
        return false;
    // An installed starter takes every non-empty request, and its answer is returned.
    if (programStarter())
        return programStarter()(request);
    return QProcess::startDetached(request.program, request.arguments);
}

ProgramRequest linkCommand(const QString &link)
{
    const int colon = link.indexOf(QLatin1Char(':'));
    // Without a colon the whole link is its scheme; "mailto:x" gives "mailto".
    const QString scheme = colon < 0 ? link : link.left(colon);
    for (const LinkHandler &handler : linkHandlers) {
        if (scheme == QLatin1String(handler.scheme))
            return {QString::fromLatin1(handler.program), {link}};
    }
    // The empty request has no program, so startProgram refuses it.
    return {};
}

QString commandText(const ProgramRequest &request)
{
    QStringList parts;
    // An empty program is left out, so the text starts with no blank.
    if (!request.program.isEmpty())
        parts << request.program;
    parts << request.arguments;
    return parts.join(QLatin1Char(' '));
}
