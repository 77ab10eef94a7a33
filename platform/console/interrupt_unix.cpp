#include "platform/console/interrupt.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// The handler may do no more than write a byte: the signal's number goes through a pipe into
// the event loop.
int pipeWriteEnd = -1;

void takeSignal(int signal)
{
    const int saved = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeWriteEnd, &number, 1);
    errno = saved;
}

constexpr int watchedSignals[] = {SIGINT, SIGTERM};

} // namespace

struct InterruptWatch::Private {
    int fds[2] = {-1, -1};
    QSocketNotifier *notifier = nullptr;
    struct sigaction previous[std::size(watchedSignals)] = {};
};

InterruptWatch::InterruptWatch(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    if (::pipe(d->fds) != 0)
        return; // without a pipe the system's default stays: the program ends at once
    for (const int fd : d->fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    pipeWriteEnd = d->fds[1];
    d->notifier = new QSocketNotifier(d->fds[0], QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        int last = 0;
        while (::read(d->fds[0], &number, 1) == 1)
            last = number;
        if (last != 0)
            emit interrupted(128 + last);
    });
    struct sigaction action = {};
    action.sa_handler = takeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i)
        ::sigaction(watchedSignals[i], &action, &d->previous[i]);
}

InterruptWatch::~InterruptWatch()
{
    if (d->fds[0] < 0)
        return;
    for (std::size_t i = 0; i < std::size(watchedSignals); ++i)
        ::sigaction(watchedSignals[i], &d->previous[i], nullptr);
    pipeWriteEnd = -1;
    delete d->notifier;
    ::close(d->fds[0]);
    ::close(d->fds[1]);
}
