// What the benchmark's programs share: clocks, the report of a window's first expose, the
// watch for pixels on the screen and the answer to a real file dialog.
#pragma once

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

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

// The pixels of a widget as its window last put them on the screen: the window's backing
// store, which a repaint fills and then flushes. Null where the platform keeps none.
inline QImage shownPixels(const QWidget *widget)
{
    const QWidget *window = widget->window();
    QBackingStore *store = window->backingStore();
    const auto *image = dynamic_cast<const QImage *>(store ? store->paintDevice() : nullptr);
    if (!image)
        return {};
    const qreal ratio = image->devicePixelRatio();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return image->copy(QRectF(QPointF(at) * ratio, QSizeF(widget->size()) * ratio).toRect());
}

// Whether a band of pixel rows holds text: a pixel far darker than the list's background.
inline bool holdsText(const QImage &pixels, int top, int height)
{
    for (int y = qMax(0, top); y < qMin(pixels.height(), top + height); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (qGray(pixels.pixel(x, y)) < 96)
                return true;
        }
    }
    return false;
}

// Whether a list shows its rows: text in its first row and in its last whole visible row.
inline bool rowsShown(const QListView *list, const QImage &pixels)
{
    if (pixels.isNull() || list->model()->rowCount() < 1)
        return false;
    const qreal ratio = pixels.devicePixelRatio();
    const int row = qRound(list->sizeHintForRow(0) * ratio);
    const int visible = qMax(1, qMin(list->model()->rowCount(), pixels.height() / qMax(1, row)));
    return holdsText(pixels, 0, row) && holdsText(pixels, (visible - 1) * row, row);
}

// Waits for a widget's pixels to reach the screen: after every repaint of its window it
// looks at the widget's pixels and calls done with the time the repaint ended once they
// satisfy shown. The time taken for looking is not part of it.
class DrawnWatch : public QObject {
public:
    explicit DrawnWatch(QWidget *widget)
        : m_widget(widget)
    {
    }

    void arm(std::function<bool(const QImage &)> shown, std::function<void(long long)> done)
    {
        m_shown = std::move(shown);
        m_done = std::move(done);
        qApp->installEventFilter(this);
    }
    bool armed() const { return bool(m_done); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest && event->type() != QEvent::Expose)
            return false;
        QWidget *window = m_widget->window();
        if (watched != window && watched != window->windowHandle())
            return false;
        // The repaint and its flush happen in here.
        watched->event(event);
        const long long ended = monotonicNs();
        if (m_done && m_shown(shownPixels(m_widget))) {
            qApp->removeEventFilter(this);
            m_shown = nullptr;
            std::exchange(m_done, nullptr)(ended);
        }
        return true;
    }

private:
    QWidget *m_widget;
    std::function<bool(const QImage &)> m_shown;
    std::function<void(long long)> m_done;
};

// Answers the next file dialog that opens, a real one, as a person would: once it has been on
// the screen for a while (and listed its folder), the path is typed into its file name box
// and the dialog accepted.
inline void answerFileDialog(const QString &path, int lookMs = 300)
{
    auto *looking = new QTimer(qApp);
    looking->setInterval(10);
    QObject::connect(looking, &QTimer::timeout, qApp, [looking, path, lookMs] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        looking->stop();
        looking->deleteLater();
        QTimer::singleShot(lookMs, dialog, [dialog, path] {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                qFatal("the file dialog has no file name box");
            name->setText(path);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog checks the choice
        });
    });
    looking->start();
}

} // namespace probe
