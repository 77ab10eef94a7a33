#include "app/startup.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "model/programinfo.h"
#include "platform/fonts.h"

Started startProgram(const QStringList &arguments)
{
    QApplication::setApplicationName(programName());
    QApplication::setApplicationVersion(programVersion());
    QApplication::setWindowIcon(programIcon());
    // Lets a desktop match the window to the menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("quarnel-frontend"));
    const CommandLine command = parseCommandLine(arguments, QDir::currentPath());
    if (command.exitCode) {
        std::fputs(qPrintable(command.output), *command.exitCode == 0 ? stdout : stderr);
        return {nullptr, *command.exitCode};
    }
    registerWindowFonts();

    auto window = std::make_unique<MainWindow>();
    if (!window->StartUp())
        return {nullptr, 1};
    window->show();
    // Without activation an X desktop may leave the window without the keyboard focus.
    window->activateWindow();
    window->raise();
    if (!command.firmware.isEmpty())
        window->openFirmware(command.firmware);
    return {std::move(window), 0};
}
