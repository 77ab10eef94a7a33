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
//   --idle SECONDS     waits SECONDS and prints "cpu <ns> wall <ns>" for the wait.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "app/programicon.h"
#include "platform/filedialog.h"

#include "probe.h"

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);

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
