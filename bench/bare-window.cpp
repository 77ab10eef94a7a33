// The baseline for the figures taken from outside: a Qt Widgets program with one plain window
// of the program's size and nothing of the program in it. It reports its first expose exactly
// as bench/window-probe.cpp does:
//   (no arguments)     exits at once after printing "exposed <ns>";
//   --text             the same with one line of text in the window, which makes Qt load its
//                      font database as every window with text must;
//   --controls [--with-icon] the same with the kinds and number of controls of the program's window
//                      (a list, five check boxes, two buttons, a line of text), Qt's fonts;
//                      --with-icon: and the program's window icon (app/programicon.h);
//   --dialog FILE      opens the program's Open dialog, the real one with the same settings,
//                      answers it with FILE as bench/window-probe.cpp --road does, and exits;
//   --idle SECONDS     waits SECONDS and prints "cpu <ns> wall <ns>" for the wait;
// and the floor of the program's list, a plain QListView in a window of the program's size
// (bench/probe.h), reading a table as bench/window-probe.cpp does:
//   --list DIR         reads DIR/fe_input.dat, prints "listed <ns>" for the read until the rows
//                      are on the screen and "rawread <ns>" for a plain read of the same file;
//   --wait DIR TRIALS  TRIALS times: prints "waiting" once the emptied list is on the screen,
//                      and "drawn <ns>" once the rows of the table that another process
//                      renames into DIR are on the screen, found by a QFileSystemWatcher on
//                      DIR; then deletes the table. --beside after TRIALS: the window stands
//                      beside the program's instead of at the same place.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

#include "app/programicon.h"
#include "platform/dialogs/filedialog.h"

#include "probe.h"

using namespace Qt::StringLiterals;

namespace {

void print(const char *word, long long ns)
{
    std::printf("%s %lld\n", word, ns);
    std::fflush(stdout);
}

// The plain list's modes, --list and --wait.
struct PlainList {
    explicit PlainList(const QString &dir)
        : table(QDir(dir).filePath(u"fe_input.dat"_s))
        , drawn(window.list->viewport())
    {
    }

    bool rowsShown(const QImage &pixels) const { return probe::rowsShown(window.list, pixels); }
    bool emptyShown(const QImage &pixels) const { return probe::emptyShown(window.list, pixels); }

    void list()
    {
        const long long start = probe::monotonicNs();
        drawn.arm([this](const QImage &p) { return rowsShown(p); },
                  [this, start](long long ended) {
                      print("listed", ended - start);
                      const long long read = probe::monotonicNs();
                      QFile file(table);
                      if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
                          qFatal("cannot read the table");
                      print("rawread", probe::monotonicNs() - read);
                      QCoreApplication::quit();
                  });
        window.model.read(table);
    }

    void wait(int trials)
    {
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &window, [this] {
            if (waiting && QFile::exists(table)) {
                waiting = false;
                window.model.read(table);
            }
        });
        watcher.addPath(QFileInfo(table).path());
        emptied(trials);
    }

    void emptied(int trials)
    {
        drawn.arm([this](const QImage &p) { return emptyShown(p); },
                  [this, trials](long long) {
                      std::printf("waiting\n");
                      std::fflush(stdout);
                      waiting = true;
                      drawn.arm([this](const QImage &p) { return rowsShown(p); },
                                [this, trials](long long ended) {
                                    print("drawn", ended);
                                    if (trials <= 1) {
                                        QCoreApplication::quit();
                                        return;
                                    }
                                    QFile::remove(table);
                                    window.model.clear();
                                    emptied(trials - 1);
                                });
                  });
        window.list->viewport()->update(); // looked at after its next repaint
    }

    probe::PlainListWindow window;
    QString table;
    probe::DrawnWatch drawn;
    QFileSystemWatcher watcher;
    bool waiting = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);

    if (mode == u"--list"_s || mode == u"--wait"_s) {
        PlainList plain(args.value(2));
        const int trials = args.value(3).toInt();
        probe::FirstExpose filter([&plain, &mode, trials] {
            if (mode == u"--list"_s)
                plain.list();
            else
                plain.wait(trials);
        });
        app.installEventFilter(&filter);
        if (args.contains(u"--beside"_s))
            plain.window.move(320, 0);
        plain.window.show();
        return app.exec();
    }

    QWidget window;
    window.setWindowTitle(u"Bare window"_s);
    window.setFixedSize(280, 281);
    if (mode == u"--text"_s)
        (new QLabel(u"Bare window"_s, &window))->move(8, 8);
    if (args.contains(u"--with-icon"_s))
        QApplication::setWindowIcon(programIcon());
    if (mode == u"--controls"_s) {
        (new QListView(&window))->setGeometry(8, 8, 192, 244);
        for (int i = 0; i < 5; ++i)
            (new QCheckBox(u"Box"_s, &window))->setGeometry(208, 8 + i * 17, 64, 13);
        (new QPushButton(u"Button"_s, &window))->setGeometry(208, 198, 64, 25);
        (new QPushButton(u"Button"_s, &window))->setGeometry(208, 227, 64, 25);
        (new QLabel(u"Bare window"_s, &window))->setGeometry(8, 260, 264, 13);
    }

    const auto dialog = [&window, file = args.value(2)] {
        probe::answerFileDialog(file);
        if (askOpenFile(&window, u"Select File to Patch"_s, QString(),
                        u"Firmwares (*.bin;*.exe) (*.bin *.exe)"_s)
                .isEmpty())
            qFatal("the dialog was not answered");
        QCoreApplication::quit();
    };
    const auto idle = [seconds = args.value(2).toInt()] {
        probe::reportCpuOver(seconds);
    };
    probe::FirstExpose filter(mode == u"--dialog"_s ? std::function<void()>(dialog)
                              : mode == u"--idle"_s
                                  ? std::function<void()>(idle)
                                  : std::function<void()>(&QCoreApplication::quit));
    app.installEventFilter(&filter);

    window.show();
    window.activateWindow();
    window.raise();
    return app.exec();
}
