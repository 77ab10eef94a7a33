/*
 * Parses the command line first and, if it holds a run, carries it out under a QCoreApplication
 * and returns its exit status.
 */
#include "app/withoutwindow.h"

#include <QCoreApplication>
#include <QDir>

#include "app/commandline.h"
#include "app/translator.h"
#include "cli/client.h"
#include "model/programinfo.h"
#include "platform/console/console.h"

std::optional<int> runWithoutWindow(int &argc, char *argv[])
{
    const std::optional<CommandLineRun> run =
        parseCommandLine(programArguments(argc, argv), QDir::currentPath()).run;
    if (!run)
        return std::nullopt;
    // Created only after the nullopt return: Qt allows one application object at a time, and the
    // caller still needs that place for its QApplication.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(programName());
    QCoreApplication::setApplicationVersion(programVersion());
    installTranslations();
    attachParentConsole();
    return runCommandLine(*run);
}
