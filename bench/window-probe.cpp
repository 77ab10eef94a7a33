// The program's start-up as app/main.cpp does it, for the start-up and memory figures.
// At the window's first expose, once it is painted, it prints "exposed <ns>" on the
// monotonic clock, then:
//   (no arguments)           exits at once;
//   --list DIR               reads DIR/fe_input.dat into the list (one tick of the wait for
//                            the analyzer), paints it and exits;
//   --poll DIR SECONDS       loads DIR/firmware.bin with DIR/analyze.sh, which never writes a
//                            table, waits SECONDS and prints "cpu <ns> wall <ns>" for the wait.
// DIR is used as the program directory.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>

#include "app/mainwindow.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/messages.h"
#include "platform/programdir.h"

#include "probe.h"

using namespace Qt::StringLiterals;

using probe::FirstExpose;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (!mode.isEmpty()) {
        setProgramDirForTesting(args.value(2));
        MessageSeam::capture(new QList<MessageSeam::Shown>);
    }

    QApplication::setApplicationName(u"Quarnel Frontend"_s);
    registerWindowFonts();
    MainWindow window;
    if (!window.StartUp())
        return 1;

    const auto list = [&window] {
        QMetaObject::invokeMethod(window.findChild<QTimer *>(u"ticker"_s), "timeout",
                                  Qt::DirectConnection);
        QCoreApplication::processEvents();
        if (window.state().codeCount() < 1)
            qFatal("the table was not listed");
        QCoreApplication::quit();
    };
    const auto poll = [&window, seconds = args.value(3).toInt()] {
        // No terminal for the back end: only the program's own polling is measured.
        qputenv("PATH", "/nonexistent");
        FileDialogSeam::enable(true);
        FileDialogSeam::queueAnswer(QDir(ProgramDir()).filePath(u"firmware.bin"_s));
        window.findChild<QPushButton *>(u"load"_s)->click();
        if (!window.findChild<QTimer *>(u"ticker"_s)->isActive())
            qFatal("the wait for the analyzer did not start");
        probe::reportCpuOver(seconds);
    };
    FirstExpose filter(mode == u"--list"_s   ? std::function<void()>(list)
                       : mode == u"--poll"_s ? std::function<void()>(poll)
                                             : std::function<void()>(&QCoreApplication::quit));
    app.installEventFilter(&filter);

    window.show();
    window.activateWindow();
    window.raise();
    return app.exec();
}
