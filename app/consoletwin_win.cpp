// The console twin of the program on Windows, quarnel-frontend.com beside quarnel-frontend.exe:
// cmd.exe finds it first for "quarnel-frontend", waits for it and shows what it prints, which a
// program without a console of its own cannot promise. It answers the command line's requests
// that need no window itself and starts the window program for the others.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>

#include "app/commandline.h"
#include "app/withoutwindow.h"
#include "platform/console/console.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    const QStringList arguments = programArguments(argc, argv);
    if (const std::optional<int> ended = answerWithoutWindow(arguments))
        return *ended;
    if (const std::optional<int> ended = runWithoutWindow(argc, argv))
        return *ended;
    // The window is the window program's, which the console need not wait for.
    QCoreApplication app(argc, argv);
    const QString window =
        QDir(QCoreApplication::applicationDirPath()).filePath(u"quarnel-frontend.exe"_s);
    if (QProcess::startDetached(window, arguments.mid(1), QDir::currentPath()))
        return 0;
    std::fputs(qPrintable(QCoreApplication::translate("ConsoleTwin", "Could not start %1.")
                              .arg(QDir::toNativeSeparators(window)) +
                          u'\n'),
               stderr);
    return 1;
}
