#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QSessionManager>
#include <QTimer>

#include "app/commandline.h"
#include "app/frontendinstance.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "app/translator.h"
#include "model/programinfo.h"
#include "platform/dialogs/fonts.h"
#include "platform/files/programdir.h"

namespace {

// What the window's first appearance need not wait for follows right after its first paint:
// the rest of its start-up, and the icon, whose images (sizes up to 256 px) take a few
// milliseconds to decode.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(MainWindow *started, const QString &named)
        : QObject(started)
        , window(started)
        , firmware(named)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                window->finishStartUp();
                QApplication::setWindowIcon(programIcon());
                // Once the window is on the screen where the desktop placed it, so that a
                // message about the firmware opens over it.
                if (!firmware.isEmpty())
                    window->openFirmware(firmware);
                deleteLater();
            });
        }
        return false;
    }

private:
    MainWindow *window;
    QString firmware;
};

} // namespace

Started startProgram(const QStringList &arguments)
{
    QApplication::setApplicationName(programName());
    QApplication::setApplicationVersion(programVersion());
    // Lets a desktop match the window to the menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("quarnel-frontend"));
    const CommandLine command = parseCommandLine(arguments, QDir::currentPath());
    if (command.exitCode)
        return {nullptr, printAnswer(command)};
    installTranslations();
    // One front end per program folder: a second start hands its firmware to the running one.
    auto server = std::make_unique<FrontEndServer>();
    if (const std::optional<int> ended =
            becomeTheFrontEnd(*server, ProgramDir(), HandOver{command.firmware}))
        return {nullptr, *ended};
    registerWindowFonts();

    auto window = std::make_unique<MainWindow>();
    if (!window->StartUp())
        return {nullptr, 1};
    QObject::connect(
        server.get(), &FrontEndServer::handedOver, window.get(),
        [w = window.get()](const HandOver &handOver) { w->takeHandOver(handOver.firmware); });
    server.release()->setParent(window.get());
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window.get(),
                     [w = window.get()](QSessionManager &manager) {
                         if (!w->mayEndWithTheDesktop(manager.allowsInteraction()))
                             manager.cancel();
                         else
                             manager.release();
                     });
    new AfterFirstPaint(window.get(), command.firmware);
    window->show();
    // Without activation an X desktop may leave the window without the keyboard focus.
    window->activateWindow();
    window->raise();
    return {std::move(window), 0};
}
