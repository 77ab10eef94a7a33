// The program, started as app/main.cpp starts it (startProgram), for the stall figure taken
// from outside (bench/stall.cpp). Usage: quarnel-stall-probe DIR ROUNDS IDLE_MS, with DIR as
// the program directory, whose analyzer ignores SIGTERM, adds its pid to DIR/pids and runs
// until DIR/done exists. At the window's first expose it prints "window <X window id>" and
// loads DIR/firmware.bin; once that analyzer runs it prints "loaded <ns>". Then ROUNDS times:
// after IDLE_MS of the window waiting, "superseding <ns>", Load again, which ends the earlier
// run (asked to end, then killed), and "superseded <ns>" once the new analyzer runs. At the
// end "done <ns>", and it exits; the last analyzer runs on until DIR/done exists.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/messages.h"
#include "platform/files/programdir.h"
#include "platform/run/backend.h"

#include "probe.h"

using namespace Qt::StringLiterals;

namespace {

void print(const char *word, long long value)
{
    std::printf("%s %lld\n", word, value);
    std::fflush(stdout);
}

class Rounds : public QObject {
public:
    Rounds(QPushButton *load, int rounds, int idleMs)
        : m_load(load)
        , m_rounds(rounds)
        , m_idleMs(idleMs)
    {
        // Whether the next analyzer runs, looked at from here: a file of a few lines.
        m_look.setInterval(10);
        connect(&m_look, &QTimer::timeout, this, &Rounds::look);
    }

    void start()
    {
        loadFirmware();
        m_look.start();
    }

private:
    int analyzersStarted() const
    {
        QFile pids(QDir(ProgramDir()).filePath(u"pids"_s));
        return pids.open(QIODevice::ReadOnly) ? int(pids.readAll().count('\n')) : 0;
    }

    void loadFirmware()
    {
        FileDialogSeam::queueAnswer(QDir(ProgramDir()).filePath(u"firmware.bin"_s));
        m_load->click();
        ++m_loads;
    }

    void look()
    {
        if (analyzersStarted() < m_loads)
            return;
        m_look.stop();
        print(m_loads == 1 ? "loaded" : "superseded", probe::monotonicNs());
        if (m_loads > m_rounds) {
            print("done", probe::monotonicNs());
            QCoreApplication::quit();
            return;
        }
        QTimer::singleShot(m_idleMs, Qt::PreciseTimer, this, [this] {
            print("superseding", probe::monotonicNs());
            loadFirmware();
            m_look.start();
        });
    }

    QPushButton *m_load;
    int m_rounds;
    int m_idleMs;
    int m_loads = 0;
    QTimer m_look;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        qFatal("usage: quarnel-stall-probe DIR ROUNDS IDLE_MS");
    setProgramDirForTesting(args.value(1));
    MessageSeam::capture(new QList<MessageSeam::Shown>);
    FileDialogSeam::enable(true);
    setTerminalForTesting(Terminal{}); // no terminal: the figures are the program's own

    const Started started = startProgram({args.first()});
    if (!started.window)
        return 1;
    auto *load = started.window->findChild<QPushButton *>(u"load"_s);
    if (!load)
        qFatal("the window has no Load button");
    Rounds rounds(load, args.value(2).toInt(), args.value(3).toInt());
    probe::FirstExpose filter([&] {
        print("window", qint64(started.window->winId()));
        rounds.start();
    });
    app.installEventFilter(&filter);
    return app.exec();
}
