// The baseline for the start-up, memory and idle figures: a Qt Widgets program with one plain
// window of the program's size and nothing of the program in it. It reports its first expose
// exactly as bench/window-probe.cpp does:
//   (no arguments)     exits at once after printing "exposed <ns>";
//   --text             the same with one line of text in the window, which makes Qt load its
//                      font database as every window with text must;
//   --idle SECONDS     waits SECONDS and prints "cpu <ns> wall <ns>" for the wait.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>

#include "probe.h"

using probe::FirstExpose;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(280, 281);
    if (args.value(1) == QStringLiteral("--text"))
        (new QLabel(QStringLiteral("Bare window"), &window))->move(8, 8);

    const auto idle = [seconds = args.value(2).toInt()] {
        probe::reportCpuOver(seconds);
    };
    FirstExpose filter(args.value(1) == QStringLiteral("--idle")
                           ? std::function<void()>(idle)
                           : std::function<void()>(&QCoreApplication::quit));
    app.installEventFilter(&filter);

    window.show();
    window.activateWindow();
    window.raise();
    return app.exec();
}
