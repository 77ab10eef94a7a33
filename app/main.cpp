#include <QApplication>

#include "app/mainwindow.h"
#include "model/programinfo.h"
#include "platform/fonts.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(programName());
    QApplication::setApplicationVersion(programVersion());
    registerWindowFonts();

    MainWindow window;
    if (!window.StartUp())
        return 1;
    window.show();
    // Without activation an X desktop may leave the window without the keyboard focus.
    window.activateWindow();
    window.raise();
    return app.exec();
}
