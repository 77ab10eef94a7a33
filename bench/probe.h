// What the start-up programs share: clocks and the report of a window's first expose.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>

namespace probe {

inline long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline long long cpuNs()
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

// Prints "cpu <ns> wall <ns>" for the next SECONDS of the event loop, then quits.
inline void reportCpuOver(int seconds)
{
    const long long cpu = cpuNs(), wall = monotonicNs();
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, [cpu, wall] {
        std::printf("cpu %lld wall %lld\n", cpuNs() - cpu, monotonicNs() - wall);
        QCoreApplication::quit();
    });
}

} // namespace probe
