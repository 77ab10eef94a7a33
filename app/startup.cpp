#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>

#include <cstdio>

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "app/translator.h"
#include "model/programinfo.h"
#include "platform/fonts.h"

namespace {

// Decoding the icon's images (sizes up to 256 px) takes a few milliseconds, which the window's
// first appearance need not wait for: the icon follows right after the window's first paint.
class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(QWidget *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(programIcon());
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

Started startProgram(const QStringList &arguments)
{
    QApplication::setApplicationName(programName());
    QApplication::setApplicationVersion(programVersion());
    // Lets a desktop match the window to the menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("quarnel-frontend"));
    const CommandLine command = parseCommandLine(arguments, QDir::currentPath());
    if (command.exitCode) {
        std::fputs(qPrintable(command.output), *command.exitCode == 0 ? stdout : stderr);
        return {nullptr, *command.exitCode};
    }
    registerWindowFonts();
    installTranslations();

    auto window = std::make_unique<MainWindow>();
    if (!window->StartUp())
        return {nullptr, 1};
    new IconAfterFirstPaint(window.get());
    window->show();
    // Without activation an X desktop may leave the window without the keyboard focus.
    window->activateWindow();
    window->raise();
    if (!command.firmware.isEmpty())
        window->openFirmware(command.firmware);
    return {std::move(window), 0};
}
