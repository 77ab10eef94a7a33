#include <QApplication>

#include "app/mainwindow.h"
#include "app/startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const Started started = startProgram(QApplication::arguments());
    if (!started.window)
        return started.exitCode;
    return app.exec();
}
