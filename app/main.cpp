#include <QApplication>
#include <QDir>

#include <cstdio>

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "model/programinfo.h"
#include "platform/fonts.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(programName());
    QApplication::setApplicationVersion(programVersion());
    QApplication::setWindowIcon(programIcon());
    // Lets a desktop match the window to the menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("quarnel-frontend"));
    const CommandLine command = parseCommandLine(QApplication::arguments(), QDir::currentPath());
    if (command.exitCode) {
        std::fputs(qPrintable(command.output), *command.exitCode == 0 ? stdout : stderr);
        return *command.exitCode;
    }
    registerWindowFonts();

    MainWindow window;
    if (!window.StartUp())
        return 1;
    window.show();
    // Without activation an X desktop may leave the window without the keyboard focus.
    window.activateWindow();
    window.raise();
    if (!command.firmware.isEmpty())
        window.openFirmware(command.firmware);
    return app.exec();
}
