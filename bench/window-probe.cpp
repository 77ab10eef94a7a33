// The program, started as app/main.cpp starts it (startProgram), for the figures taken from
// outside. At the window's first expose, once it is painted, it prints "exposed <ns>" on the
// monotonic clock, then, with DIR as the program directory:
//   (no arguments)           exits at once;
//   --list DIR               starts with DIR/firmware.bin on the command line and an analyzer
//                            that writes nothing; at the first expose puts DIR/fe_input.dat
//                            (set aside before the start) back in place, prints "listed <ns>"
//                            from the window's next look until the rows are on the screen and
//                            "rawread <ns>" for a plain read of the same file, and exits;
//   --wait DIR TRIALS        TRIALS times: loads DIR/firmware.bin with an analyzer that writes
//                            nothing, prints "waiting" once the emptied list is on the screen
//                            and "drawn <ns>" once the rows of the table that another process
//                            puts there are on the screen, after "lookstart <ns>" and
//                            "lookend <ns>": the longest tick of the analyzer run's watch
//                            (its look at the run's processes) in between, 0 for none;
//   --road DIR               the user's road: Load, the real file dialog answered with
//                            DIR/firmware.bin, the analyzer DIR/analyze.sh, the table's rows
//                            on the screen; then exits (for the peak memory);
//   --poll DIR SECONDS       loads DIR/firmware.bin with an analyzer that writes no table,
//                            waits SECONDS and prints "cpu <ns> wall <ns>" for the wait.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include "analysis/tablefile.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/messages.h"
#include "platform/files/programdir.h"
#include "platform/run/backend.h"

#include "probe.h"
#include "waiting.h"

using namespace Qt::StringLiterals;

namespace {

void print(const char *word, long long ns)
{
    std::printf("%s %lld\n", word, ns);
    std::fflush(stdout);
}

// The times of each tick of a back-end run's watch, which looks at the run's processes, on
// the window's thread: its timer event comes here first, and its end with the timeout, which
// reaches this after the run's own look. The longest since the last reset is kept.
class RunLooks : public QObject {
public:
    void watch(QTimer *timer)
    {
        if (m_watched.contains(timer))
            return;
        m_watched.insert(timer);
        timer->installEventFilter(this);
        connect(timer, &QTimer::timeout, this, [this] {
            const long long ended = probe::monotonicNs();
            if (ended - m_started > longest.second - longest.first)
                longest = {m_started, ended};
        });
    }

    std::pair<long long, long long> longest;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            m_started = probe::monotonicNs();
        return false;
    }

private:
    QSet<QTimer *> m_watched;
    long long m_started = 0;
};

// What the modes need of the started window.
struct Probe {
    MainWindow *window = nullptr;
    QListView *codes = nullptr;
    QPushButton *load = nullptr;
    QTimer *ticker = nullptr;
    std::unique_ptr<probe::DrawnWatch> drawn;
    RunLooks looks;

    void watchRunLooks()
    {
        for (QTimer *timer : window->findChildren<QTimer *>(u"runWatch"_s))
            looks.watch(timer);
    }

    void attach(MainWindow *started)
    {
        window = started;
        codes = window->findChild<QListView *>(u"codes"_s);
        load = window->findChild<QPushButton *>(u"load"_s);
        ticker = window->findChild<QTimer *>(u"ticker"_s);
        if (!codes || !load || !ticker)
            qFatal("the window has no list, Load button or ticker");
        drawn = std::make_unique<probe::DrawnWatch>(codes->viewport());
    }

    bool rowsShown(const QImage &pixels) const { return probe::rowsShown(codes, pixels); }
    bool emptyShown(const QImage &pixels) const { return probe::emptyShown(codes, pixels); }

    // Load with the file dialog answered through its seam, as a test does.
    void loadFirmware()
    {
        FileDialogSeam::queueAnswer(QDir(ProgramDir()).filePath(u"firmware.bin"_s));
        load->click();
        if (!ticker->isActive())
            qFatal("the wait for the analyzer did not start");
    }

    void list()
    {
        // The table goes into place only now: the Load of the command line deleted any.
        const QDir dir(ProgramDir());
        if (!QFile::rename(dir.filePath(probe::readyTableName), dir.filePath(codeTableFileName)))
            qFatal("cannot put the table in place");
        if (!ticker->isActive())
            qFatal("the window does not wait for the table");
        const long long start = probe::monotonicNs();
        drawn->arm([this](const QImage &p) { return rowsShown(p); },
                   [start, dir](long long ended) {
                       print("listed", ended - start);
                       const long long read = probe::monotonicNs();
                       QFile table(dir.filePath(codeTableFileName));
                       if (!table.open(QIODevice::ReadOnly) || table.readAll().isEmpty())
                           qFatal("cannot read the table");
                       print("rawread", probe::monotonicNs() - read);
                       QCoreApplication::quit();
                   });
        QMetaObject::invokeMethod(ticker, "timeout", Qt::DirectConnection);
    }

    void wait(int trials)
    {
        loadFirmware();
        watchRunLooks();
        drawn->arm([this](const QImage &p) { return emptyShown(p); },
                   [this, trials](long long) {
                       std::printf("waiting\n");
                       std::fflush(stdout);
                       looks.longest = {};
                       drawn->arm([this](const QImage &p) { return rowsShown(p); },
                                  [this, trials](long long ended) {
                                      print("lookstart", looks.longest.first);
                                      print("lookend", looks.longest.second);
                                      print("drawn", ended);
                                      if (trials > 1)
                                          QTimer::singleShot(0, window,
                                                             [this, trials] { wait(trials - 1); });
                                      else
                                          QCoreApplication::quit();
                                  });
                   });
    }

    void road()
    {
        FileDialogSeam::enable(false);
        probe::answerFileDialog(QDir(ProgramDir()).filePath(u"firmware.bin"_s));
        drawn->arm([this](const QImage &p) { return rowsShown(p); },
                   [](long long) { QCoreApplication::quit(); });
        load->click();
    }

    void poll(int seconds)
    {
        loadFirmware();
        probe::reportCpuOver(seconds);
    }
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
        FileDialogSeam::enable(true);
        // No terminal for the back end: the figures are the program's own.
        setTerminalForTesting(Terminal{});
    }

    Probe probe;
    const int number = args.value(3).toInt();
    probe::FirstExpose filter([&probe, &mode, number] {
        if (mode == u"--list"_s)
            probe.list();
        else if (mode == u"--wait"_s)
            probe.wait(number);
        else if (mode == u"--road"_s)
            probe.road();
        else if (mode == u"--poll"_s)
            probe.poll(number);
        else
            QCoreApplication::quit();
    });
    app.installEventFilter(&filter);

    // The program's own start-up, as without arguments; for --list as with a firmware named
    // on the command line, whose analyzer writes no table.
    QStringList command{args.first()};
    if (mode == u"--list"_s) {
        const QDir dir(args.value(2));
        probe::writeSilentAnalyzer(dir.path());
        if (!QFile::rename(dir.filePath(codeTableFileName), dir.filePath(probe::readyTableName)))
            qFatal("no table to read in %s", qPrintable(dir.path()));
        command << dir.filePath(u"firmware.bin"_s);
    }
    const Started started = startProgram(command);
    if (!started.window)
        return 1;
    probe.attach(started.window.get());
    return app.exec();
}
