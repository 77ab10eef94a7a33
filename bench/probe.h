// What the benchmark's programs share: clocks, the report of a window's first expose, the
// watch for pixels on the screen, the answer to a real file dialog and the plain list that is
// the floor of the program's list.
#pragma once

#include <QAbstractListModel>
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define QUARNEL_PROBE_XCB 1
#endif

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

// Whether the windows are on an X server, where the pixels are read back from the server.
inline bool onXServer()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// "on the X server" or "offscreen (no X server)", for the figures' captions.
inline const char *screenName()
{
    return onXServer() ? "on the X server" : "offscreen (no X server)";
}

// Returns once the X server has handled every request sent so far, the pixels of a flushed
// repaint included: one round trip. Nothing to wait for elsewhere.
inline void syncWithServer()
{
#ifdef QUARNEL_PROBE_XCB
    if (!onXServer())
        return;
    if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t *connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
#endif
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
        syncWithServer();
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

// The pixels of a widget on the screen: on an X server read back from the server, elsewhere
// the window's backing store, which a repaint fills and then flushes. Null where there are
// none.
inline QImage shownPixels(const QWidget *widget)
{
    const QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    if (onXServer()) {
        QScreen *screen = window->screen();
        return screen ? screen
                            ->grabWindow(window->winId(), at.x(), at.y(), widget->width(),
                                         widget->height())
                            .toImage()
                      : QImage();
    }
    QBackingStore *store = window->backingStore();
    const auto *image = dynamic_cast<const QImage *>(store ? store->paintDevice() : nullptr);
    if (!image)
        return {};
    const qreal ratio = image->devicePixelRatio();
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

// Whether the list's pixels show it empty: no rows, and no text drawn.
inline bool emptyShown(const QListView *list, const QImage &pixels)
{
    return list->model()->rowCount() == 0 && !pixels.isNull() &&
           !holdsText(pixels, 0, pixels.height());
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
        // The repaint and its flush happen in here; the server has its pixels after the sync.
        watched->event(event);
        syncWithServer();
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

// The floor of the program's list: a plain QListView with uniform item sizes over a model
// that keeps the table's bytes as read, whole, and decodes a row only when it is shown.
class PlainTableModel : public QAbstractListModel {
public:
    static constexpr int recordSize = 54;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_bytes.size() / recordSize);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const char *record = m_bytes.constData() + qsizetype(index.row()) * recordSize;
        return QString(QString::fromLatin1(record, 32).trimmed() + QLatin1String("  ") +
                       QString::fromLatin1(record + 32, 20).trimmed());
    }
    // Reads the file whole; an empty model when it cannot be read.
    void read(const QString &path)
    {
        beginResetModel();
        QFile file(path);
        m_bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        endResetModel();
    }
    void clear()
    {
        beginResetModel();
        m_bytes.clear();
        endResetModel();
    }

private:
    QByteArray m_bytes;
};

// A window of the program's size holding the plain list where the program's list is, and a
// line of text where its status line is, so that Qt has loaded its fonts for the first paint
// as it has for the program's.
class PlainListWindow : public QWidget {
public:
    PlainListWindow()
    {
        setWindowTitle(QStringLiteral("Plain list"));
        setFixedSize(280, 281);
        (new QLabel(QStringLiteral("Plain list"), this))->setGeometry(8, 260, 264, 13);
        list = new QListView(this);
        list->setGeometry(8, 8, 192, 244);
        list->setUniformItemSizes(true);
        list->setModel(&model);
    }

    PlainTableModel model;
    QListView *list = nullptr;
};

} // namespace probe
