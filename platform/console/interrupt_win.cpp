#include "platform/console/interrupt.h"

#include <QMetaObject>

#include <atomic>

#include <windows.h>

namespace {

// The console calls its handler on a thread of its own: the request goes into the event loop.
std::atomic<InterruptWatch *> watch = nullptr;

BOOL WINAPI takeControlEvent(DWORD event)
{
    const int exitCode = event == CTRL_C_EVENT ? 130 : 143;
    if (InterruptWatch *target = watch.load()) {
        QMetaObject::invokeMethod(
            target, [target, exitCode] { emit target->interrupted(exitCode); },
            Qt::QueuedConnection);
    }
    // A closed console ends the program once this returns: the event loop gets a moment to
    // end what the program started, and the program usually ends within it.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(4000);
    return TRUE;
}

} // namespace

struct InterruptWatch::Private {};

InterruptWatch::InterruptWatch(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    watch = this;
    SetConsoleCtrlHandler(takeControlEvent, TRUE);
}

InterruptWatch::~InterruptWatch()
{
    SetConsoleCtrlHandler(takeControlEvent, FALSE);
    watch = nullptr;
}
