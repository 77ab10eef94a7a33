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
#include "platform/failure.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/programdir.h"

using namespace Qt::StringLiterals;

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long long cpuNs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval &t) {
        return t.tv_sec * 1000000000LL + t.tv_usec * 1000LL;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Calls done() once, right after the first expose event of a window has been handled, which
// paints the window.
class FirstExpose : public QObject {
public:
    explicit FirstExpose(std::function<void()> done)
        : m_done(std::move(done))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        m_seen = true;
        // Let the window handle it now, so that the time includes the first paint.
        watched->event(event);
        std::printf("exposed %lld\n", monotonicNs());
        std::fflush(stdout);
        QTimer::singleShot(0, this, m_done);
        return true;
    }

private:
    std::function<void()> m_done;
    bool m_seen = false;
};

} // namespace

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
        if (window.state().codeCount < 1)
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
        const long long cpu = cpuNs(), wall = monotonicNs();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [cpu, wall] {
            std::printf("cpu %lld wall %lld\n", cpuNs() - cpu, monotonicNs() - wall);
            QCoreApplication::quit();
        });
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
