#include <QApplication>

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/withoutwindow.h"
#include "platform/console/console.h"

int main(int argc, char *argv[])
{
    // Help, the version and a mistake need no display, so they come before the QApplication.
    if (const std::optional<int> ended = answerWithoutWindow(programArguments(argc, argv)))
        return *ended;
    // So does a patch or a listing from the command line, which has no window at all.
    if (const std::optional<int> ended = runWithoutWindow(argc, argv))
        return *ended;
    QApplication app(argc, argv);
    const Started started = startProgram(QApplication::arguments());
    if (!started.window)
        return started.exitCode;
    return app.exec();
}
