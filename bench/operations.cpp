// The window's operations timed beside their floors, what the same work takes at least:
// reading the code table until its rows are on the screen against a plain QListView reading
// the same file, writing config.pl against a durable write of the same bytes, a box click,
// the End key and Ctrl+A against the same input on a plain check box and a plain list, a box
// click with every code selected against a plain list that walks its selection's ranges,
// Apply Edits from File with the real dialog against a plain hash behind the same dialog, and
// the speed editor on the largest table against a table of two codes. The clicks and keys go
// through the X server (XTest), as a person's do. "On the screen" is the pixels read
// back from the X server once it has handled the repaint (bench/probe.h); without an X server
// the window's flushed backing store, and the captions say so.
//
// After the benchmarks it prints one row per figure as tab-separated
// "ROW figure floor ratio goal met" lines, which bench/run.sh puts into its table.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#ifdef QUARNEL_BENCH_XTEST
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "analysis/codetable.h"
#include "analysis/tablefile.h"
#include "analysis/tablereader.h"
#include "app/mainwindow.h"
#include "editor/applyedits.h"
#include "model/speedmask.h"
#include "patch/configfile.h"
#include "patch/editsfile.h"
#include "patch/patchconfig.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/messages.h"
#include "platform/files/programdir.h"
#include "platform/files/replacefile.h"
#include "platform/run/backend.h"

#include "probe.h"
#include "waiting.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int largest = int(CodeTable::maxRecords);

// A table like an analyzer's: codes that are Perl barewords, the three families in turn,
// plus-format codes marked, masks of every box combination and some upper bits.
QByteArray makeTable(int count)
{
    static const char *const families[] = {"+R/W", "  -R", " -RW"};
    QByteArray table;
    table.reserve(qsizetype(count) * CodeTable::recordSize);
    for (int i = 0; i < count; ++i) {
        const char *family = families[i % 3];
        const QByteArray code = "MAKER" + QByteArray::number(i % 97) + "_T" + QByteArray::number(i);
        const QByteArray label = ("Maker " + QByteArray::number(i % 97) + " disc")
                                     .leftJustified(MediaCodeRecord::labelLength - 4, ' ', true) +
                                 family;
        table += code.leftJustified(MediaCodeRecord::codeLength, ' ', true);
        table += label;
        table += i % 3 == 0 ? '+' : '-';
        table += char((i * 37) & 0xFF);
    }
    return table;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A program directory of the benchmark's own, so that the window reads and writes its files
// there, and every message is taken instead of shown.
class ProgramDir {
public:
    ProgramDir()
    {
        if (!m_dir.isValid())
            qFatal("no temporary directory");
        setProgramDirForTesting(m_dir.path());
        MessageSeam::capture(&m_messages);
    }
    ~ProgramDir()
    {
        MessageSeam::capture(nullptr);
        setProgramDirForTesting(QString());
        QDir::setCurrent(QDir::tempPath());
    }
    Q_DISABLE_COPY_MOVE(ProgramDir)

    QString file(const QString &name) const { return m_dir.filePath(name); }
    const QList<MessageSeam::Shown> &messages() const { return m_messages; }

private:
    QTemporaryDir m_dir;
    QList<MessageSeam::Shown> m_messages;
};

// Runs the event loop until the widget's pixels on the screen satisfy shown; returns the time
// the repaint that put them there ended, or -1 when none did within five seconds.
long long untilShown(probe::DrawnWatch &watch, std::function<bool(const QImage &)> shown)
{
    long long ended = -1;
    bool late = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&late] { late = true; });
    deadline.start(5000);
    watch.arm(std::move(shown), [&ended](long long at) { ended = at; });
    while (ended < 0 && !late)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return ended;
}

// The window shown in its own program directory, with a table of count codes beside it and an
// analyzer that writes none.
struct ShownWindow {
    explicit ShownWindow(int count)
    {
        writeFile(dir.file(probe::readyTableName), makeTable(count));
        probe::writeSilentAnalyzer(dir.file(QString()));
        if (!window.StartUp())
            qFatal("the window did not start");
        window.finishStartUp();
        window.show();
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        codes = window.findChild<QListView *>(u"codes"_s);
        ticker = window.findChild<QTimer *>(u"ticker"_s);
        if (!codes || !ticker)
            qFatal("the window has no list or no ticker");
        rows = std::make_unique<probe::DrawnWatch>(codes->viewport());
    }

    // Loads the firmware, waits until its analyzer has ended without a table and the emptied
    // list is on the screen, then puts the table in place and returns the nanoseconds from
    // the window's next look until its rows are on the screen (-1: they never were).
    long long readUntilDrawn()
    {
        // Load would delete the table of the last read as a stale one.
        QFile::rename(dir.file(codeTableFileName), dir.file(probe::readyTableName));
        const long long loaded = probe::monotonicNs();
        if (!probe::loadAndAwaitAnalyzerEnd(window, dir.file(QString())) || !ticker->isActive())
            return -1;
        // The emptied list may be on the screen already, or its repaint still to come.
        const auto emptyShown = [this](const QImage &pixels) {
            return probe::emptyShown(codes, pixels);
        };
        if (!emptyShown(probe::shownPixels(codes->viewport())) && untilShown(*rows, emptyShown) < 0)
            return -1;
        if (!QFile::rename(dir.file(probe::readyTableName), dir.file(codeTableFileName)))
            return -1;
        const long long start = probe::monotonicNs();
        lastLoadNs = start - loaded;
        QMetaObject::invokeMethod(ticker, "timeout", Qt::DirectConnection);
        const long long ended = untilShown(
            *rows, [this](const QImage &pixels) { return probe::rowsShown(codes, pixels); });
        return ended < 0 ? -1 : ended - start;
    }

    ProgramDir dir;
    MainWindow window;
    QListView *codes = nullptr;
    QTimer *ticker = nullptr;
    // From the last read's Load until the window looked at the table: while its analyzer ran,
    // the window's thread waited in its event loop.
    long long lastLoadNs = 0;
    std::unique_ptr<probe::DrawnWatch> rows;
};

// The floor of the list: the plain list in a window of the program's size, reading the same
// table.
struct ShownPlainList {
    explicit ShownPlainList(int count, QPoint at = {})
    {
        writeFile(dir.file(codeTableFileName), makeTable(count));
        probe::writeSilentAnalyzer(dir.file(QString()));
        window.move(at);
        window.show();
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        rows = std::make_unique<probe::DrawnWatch>(window.list->viewport());
    }

    // What the plain list does once emptied, before it looks at its emptied rows and reads.
    struct Before {
        long long waitNs = 0;      // in its event loop
        bool runsAnalyzer = false; // the window's analyzer, started at once with QProcess
    };

    // As ShownWindow::readUntilDrawn: the list emptied, what comes before the read, the emptied
    // rows on the screen; then from the read until the table's rows are on the screen.
    long long readUntilDrawn() { return readUntilDrawn(Before{}); }
    long long readUntilDrawn(Before before)
    {
        window.model.clear();
        if (before.waitNs > 0) {
            QProcess analyzer;
            analyzer.setWorkingDirectory(dir.file(QString()));
            if (before.runsAnalyzer) {
                analyzer.start(u"/bin/sh"_s, {u"analyze.sh"_s});
                if (!analyzer.waitForStarted())
                    return -1;
            }
            QEventLoop idle;
            QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::nanoseconds(before.waitNs)),
                               Qt::PreciseTimer, &idle, &QEventLoop::quit);
            idle.exec();
            // Ended long before, as a rule; its end came during the wait.
            if (analyzer.state() != QProcess::NotRunning && !analyzer.waitForFinished())
                return -1;
        }
        // The window's turn looks at its emptied rows right before its read too.
        const auto emptyShown = [this](const QImage &pixels) {
            return probe::emptyShown(window.list, pixels);
        };
        if (!emptyShown(probe::shownPixels(window.list->viewport())) &&
            untilShown(*rows, emptyShown) < 0)
            return -1;
        const long long start = probe::monotonicNs();
        window.model.read(dir.file(codeTableFileName));
        const long long ended = untilShown(
            *rows, [this](const QImage &pixels) { return probe::rowsShown(window.list, pixels); });
        return ended < 0 ? -1 : ended - start;
    }

    ProgramDir dir;
    probe::PlainListWindow window;
    std::unique_ptr<probe::DrawnWatch> rows;
};

// Reading the table.

void rawRead(benchmark::State &state)
{
    ProgramDir dir;
    const QString path = dir.file(codeTableFileName);
    writeFile(path, makeTable(int(state.range(0))));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the table");
        QByteArray bytes = file.read(file.size());
        benchmark::DoNotOptimize(bytes.data());
    }
}

void parseTable(benchmark::State &state)
{
    const QByteArray bytes = makeTable(int(state.range(0)));
    for (auto _ : state) {
        QByteArray data = bytes;
        QBuffer file(&data);
        TableRead parsed = readCodeTable(file, u"fe_input.dat"_s);
        benchmark::DoNotOptimize(parsed.rows.masks().data());
    }
}

void readUntilDrawn(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownWindow shown(count);
    for (auto _ : state) {
        const long long ns = shown.readUntilDrawn();
        if (ns < 0) {
            state.SkipWithError("the rows never reached the screen");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
    if (shown.codes->model()->rowCount() != count || shown.window.state().codeCount() != count)
        state.SkipWithError("the window did not list the table");
}

void plainListReadUntilDrawn(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownPlainList shown(count);
    for (auto _ : state) {
        const long long ns = shown.readUntilDrawn();
        if (ns < 0) {
            state.SkipWithError("the plain list's rows never reached the screen");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
    }
    if (shown.window.model.rowCount() != count)
        state.SkipWithError("the plain list did not list the table");
}

// Timings in pairs, a figure's and its floor's: whether turn i is the figure's. The order
// changes every pair.
bool figuresTurn(int i)
{
    return (i % 2 == 0) == (i / 2 % 2 == 0);
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The window's warm reads and the plain list's, in pairs in one process, both windows shown
// side by side: each pair shares the machine's state, and the median of every read is not
// moved by a few slow ones as a repetition's mean is.
//
// The window reads once its Load's analyzer has run and the run's end was seen, about 100 ms
// of its thread waiting in its event loop; code and data that a thread has not touched for a
// while are slower to come back to. So the floor does the same before its read: it starts the
// same analyzer and waits in its event loop as long as the window's last Load took. The same
// pairs with the plain list reading at once after its emptied rows were drawn, and waiting
// without the analyzer, show what the wait itself costs; they are no goal.
struct PairedReads {
    struct Pair {
        double drawnNs = -1, plainNs = -1;
    };
    Pair asTheWindow, atOnce, waitOnly;
    double loadNs = -1;
};

PairedReads pairedReads(int count, int pairs, int otherPairs)
{
    // The plain list first: the window's program directory is the last one made.
    ShownPlainList plain(count, QPoint(320, 0));
    ShownWindow shown(count);
    PairedReads result;
    // The window's first read is a warm-up, not counted.
    if (shown.readUntilDrawn() < 0)
        return result;
    std::vector<double> loads;
    const auto timePairs = [&](PairedReads::Pair &pair, int turns, bool wait, bool runsAnalyzer) {
        std::vector<double> drawn, listed;
        for (int i = 0; i < 2 * turns; ++i) {
            const bool window = figuresTurn(i);
            const long long ns =
                window ? shown.readUntilDrawn()
                       : plain.readUntilDrawn({wait ? shown.lastLoadNs : 0, runsAnalyzer});
            if (ns < 0)
                return false;
            (window ? drawn : listed).push_back(double(ns));
            if (window)
                loads.push_back(double(shown.lastLoadNs));
        }
        pair = {medianOf(std::move(drawn)), medianOf(std::move(listed))};
        return true;
    };
    if (timePairs(result.asTheWindow, pairs, true, true) &&
        timePairs(result.atOnce, otherPairs, false, false) &&
        timePairs(result.waitOnly, otherPairs, true, false))
        result.loadNs = medianOf(std::move(loads));
    return result;
}

// Writing config.pl.

// The largest table as the window holds it once read, every code's mask changed by the boxes:
// the 4x box turned over, and only what the boxes can give (no 1x on a plus-format code), so
// that Apply Edits from File takes the edits written from it.
AppState everyCodeChanged()
{
    AppState app;
    QByteArray table = makeTable(largest);
    QBuffer file(&table);
    app.rows = readCodeTable(file, u"fe_input.dat"_s).rows;
    for (qsizetype row = 0; row < app.rows.size(); ++row) {
        qint16 mask = qint16((app.rows.loadedMask(row) & 0x1F) ^ SpeedMask::bit(2));
        if (app.rows.record(row).kind == '+')
            mask = qint16(mask & ~SpeedMask::bit(0));
        app.rows.setMask(row, mask);
    }
    return app;
}

// The bytes of config.pl written as a new file that then replaces the old one, as the program
// does; durable: flushed to the disk before the rename, as the program does. A new file
// each time: truncating one still being written back would wait on the disk.
bool writeNewFile(const QString &path, const QString &temporary, const QByteArray &bytes,
                  bool durable)
{
    QFile file(temporary);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && (!durable || fdatasync(file.handle()) == 0);
    file.close();
    return written && std::rename(qPrintable(temporary), qPrintable(path)) == 0;
}

void writeRaw(benchmark::State &state, bool durable)
{
    ProgramDir dir;
    const QByteArray bytes(patchConfigText(everyCodeChanged()).size(), 'x');
    const QString path = dir.file(u"raw.out"_s), temporary = dir.file(u"raw.tmp"_s);
    for (auto _ : state) {
        if (!writeNewFile(path, temporary, bytes, durable))
            state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// What Patch writes and its floor, timed in pairs in turns, so that both meet the disk in the
// same state: a disk shared with other work varies more between benchmarks than within a pair.
// The medians, in nanoseconds; -1 where a write failed.
struct PairedWrites {
    double configNs = -1, durableNs = -1;
};

PairedWrites pairedConfigWrites(int pairs)
{
    ProgramDir dir;
    const AppState app = everyCodeChanged();
    const QByteArray bytes(patchConfigText(app).size(), 'x');
    const QString configPath = dir.file(patchConfigFileName);
    const QString path = dir.file(u"raw.out"_s), temporary = dir.file(u"raw.tmp"_s);
    std::vector<double> config, durable;
    for (int i = 0; i < 2 * pairs; ++i) {
        const bool patch = figuresTurn(i);
        const long long start = probe::monotonicNs();
        if (patch ? bool(savePatchConfig(app, configPath))
                  : !writeNewFile(path, temporary, bytes, true))
            return {};
        (patch ? config : durable).push_back(double(probe::monotonicNs() - start));
    }
    return {medianOf(std::move(config)), medianOf(std::move(durable))};
}

void pageCacheWrite(benchmark::State &state)
{
    writeRaw(state, false);
}

void durableWrite(benchmark::State &state)
{
    writeRaw(state, true);
}

// What the Patch command does once the output file is chosen (Session::writePatchConfig).
void writePatchConfig(benchmark::State &state)
{
    ProgramDir dir;
    const AppState app = everyCodeChanged();
    const QString config = dir.file(u"config.pl"_s);
    for (auto _ : state) {
        if (savePatchConfig(app, config))
            state.SkipWithError("cannot write config.pl");
    }
}

// The two halves of writePatchConfig, to tell where its time goes.
void configTextOnly(benchmark::State &state)
{
    const AppState app = everyCodeChanged();
    for (auto _ : state) {
        QByteArray text = patchConfigText(app);
        benchmark::DoNotOptimize(text.data());
    }
}

void replaceFileOnly(benchmark::State &state)
{
    ProgramDir dir;
    const QByteArray text = patchConfigText(everyCodeChanged());
    const QString path = dir.file(patchConfigFileName);
    for (auto _ : state) {
        if (replaceFile(path, text))
            state.SkipWithError("cannot write config.pl");
    }
}

// The speed editor.

// Selecting entries by keyboard or mouse ends in the view's setCurrentIndex, whose selection
// change runs ShowSelectedCode. Two neighbours at the end of the list take turns.
void showSelectedCode(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownWindow shown(count);
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the rows never reached the screen");
    QAbstractItemModel *model = shown.codes->model();
    const QModelIndex rows[] = {model->index(count - 2, 0), model->index(count - 1, 0)};
    auto *spd2 = shown.window.findChild<QCheckBox *>(u"spd2"_s);
    int turn = 0;
    for (auto _ : state) {
        shown.codes->setCurrentIndex(rows[turn]);
        turn ^= 1;
    }
    // The boxes must show the selected code, or the loop timed nothing of ShowSelectedCode.
    shown.codes->setCurrentIndex(rows[0]);
    const qint16 mask = shown.window.state().rows.mask(count - 2);
    if (!spd2->isEnabled() || spd2->isChecked() != ((mask & 0x04) != 0))
        state.SkipWithError("the boxes do not follow the selection");
    QCoreApplication::processEvents();
}

// A click on a speed box runs StoreSpeedSelection for the selected code.
void storeSpeedSelection(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownWindow shown(count);
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the rows never reached the screen");
    shown.codes->setCurrentIndex(shown.codes->model()->index(count - 1, 0));
    auto *spd2 = shown.window.findChild<QCheckBox *>(u"spd2"_s);
    for (auto _ : state)
        spd2->click();
    // The stored mask must follow the box, or the loop timed nothing of StoreSpeedSelection.
    const qint16 stored = shown.window.state().rows.mask(count - 1);
    if (((stored & 0x04) != 0) != spd2->isChecked() || (stored & ~0x1F) != 0)
        state.SkipWithError("the click did not store the mask");
    QCoreApplication::processEvents();
}

// The target's pixels once its window has had no repaint for 100 ms.
QImage settledPixels(QWidget *target)
{
    QImage pixels = probe::shownPixels(target);
    for (;;) {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QImage now = probe::shownPixels(target);
        if (now == pixels)
            return pixels;
        pixels = std::move(now);
    }
}

// From an input event to its pixels on the screen: the event is handled and the event loop
// runs until the target's pixels are those the same input gave the first time. Two inputs take
// turns so that each one changes what is shown; with timeSecond false only the first is timed,
// the second only brings the first's starting point back.
void inputToPixels(benchmark::State &state, QWidget *target,
                   const std::function<void(int turn)> &input, bool timeSecond = true)
{
    probe::DrawnWatch watch(target);
    QImage expected[2];
    for (int turn = 0; turn < 2; ++turn) {
        const QImage before = probe::shownPixels(target);
        input(turn);
        if (untilShown(watch, [&before](const QImage &p) { return !p.isNull() && p != before; }) <
            0) {
            state.SkipWithError("the input changed nothing on the screen");
            return;
        }
        // A view may repaint once more after a layout of its own: the input's pixels are
        // those that stay.
        expected[turn] = settledPixels(target);
    }
    // One turn's input until its pixels are on the screen, in nanoseconds; -1: never.
    const auto inputTurn = [&](int turn) {
        const long long start = probe::monotonicNs();
        input(turn);
        const long long ended =
            untilShown(watch, [&](const QImage &p) { return p == expected[turn]; });
        return ended < 0 ? -1 : ended - start;
    };
    int turn = 0;
    for (auto _ : state) {
        const long long ns = inputTurn(turn);
        if (ns < 0 || (!timeSecond && inputTurn(1) < 0)) {
            state.SkipWithError("the input's pixels never reached the screen");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
        if (timeSecond)
            turn ^= 1;
    }
}

// Input as a person gives it: on the X server through XTest, so that the server sends the
// window its events as it does for a mouse and a keyboard; elsewhere straight to the widget.
#ifdef QUARNEL_BENCH_XTEST
xcb_connection_t *xConnection()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The key code that gives keysym, 0 if none does.
xcb_keycode_t keycodeOf(xcb_keysym_t keysym)
{
    xcb_connection_t *connection = xConnection();
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), quint8(count)),
        nullptr);
    if (!mapping)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int code = 0; code < count && !found; ++code) {
        for (int i = 0; i < perCode; ++i) {
            if (keysyms[code * perCode + i] == keysym) {
                found = xcb_keycode_t(first + code);
                break;
            }
        }
    }
    std::free(mapping);
    return found;
}

void fakeInput(quint8 type, quint8 detail, QPoint at = {})
{
    xcb_test_fake_input(xConnection(), type, detail, XCB_CURRENT_TIME, XCB_NONE, qint16(at.x()),
                        qint16(at.y()), 0);
}

bool throughXTest()
{
    return probe::onXServer() && xConnection();
}
#else
bool throughXTest()
{
    return false;
}
#endif

// The window takes the keyboard, as after a click on it, so that the server sends it the keys;
// false when it never did.
bool takeKeyboard(QWidget *window)
{
    window->activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (QGuiApplication::focusWindow() != window->windowHandle() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return QGuiApplication::focusWindow() == window->windowHandle();
}

// "through XTest" or "sent to the widget", for the captions.
const char *inputName()
{
    return throughXTest() ? "through the X server (XTest)" : "sent to the widget";
}

// A left click at the middle of the widget: press and release.
void click(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center(), global = widget->mapToGlobal(at);
#ifdef QUARNEL_BENCH_XTEST
    if (throughXTest()) {
        // The server's pixels: the screen starts at its origin.
        const QPoint pixel = (global * widget->devicePixelRatioF()).toPoint();
        fakeInput(XCB_MOTION_NOTIFY, 0, pixel);
        fakeInput(XCB_BUTTON_PRESS, 1);
        fakeInput(XCB_BUTTON_RELEASE, 1);
        xcb_flush(xConnection());
        return;
    }
#endif
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

// A key pressed and released on the widget, which has the keyboard; Control the only modifier
// through XTest.
void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
#ifdef QUARNEL_BENCH_XTEST
    if (throughXTest()) {
        static const std::map<int, xcb_keysym_t> keysyms{
            {Qt::Key_End, 0xff57}, {Qt::Key_Home, 0xff50}, {Qt::Key_A, 0x61}};
        static const xcb_keycode_t control = keycodeOf(0xffe3); // Control_L
        const xcb_keycode_t code = keycodeOf(keysyms.at(key));
        if (!code || !control)
            qFatal("the X server's keyboard has no key for the input");
        const bool withControl = modifiers.testFlag(Qt::ControlModifier);
        if (withControl)
            fakeInput(XCB_KEY_PRESS, control);
        fakeInput(XCB_KEY_PRESS, code);
        fakeInput(XCB_KEY_RELEASE, code);
        if (withControl)
            fakeInput(XCB_KEY_RELEASE, control);
        xcb_flush(xConnection());
        return;
    }
#endif
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(widget, &event);
    }
}

// End and Home in turns.
void endOrHome(QWidget *list, int turn)
{
    press(list, turn == 0 ? Qt::Key_End : Qt::Key_Home);
}

// Ctrl+A, and the first entry selected alone again (Home would not move from it).
void selectAllOrFirst(QListView *list, int turn)
{
    if (turn == 0)
        press(list, Qt::Key_A, Qt::ControlModifier);
    else
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect);
}

// A mouse click on a speed box of the last code, as a person gives it.
void boxClickToPixels(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownWindow shown(count);
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the rows never reached the screen");
    shown.codes->setCurrentIndex(shown.codes->model()->index(count - 1, 0));
    auto *spd2 = shown.window.findChild<QCheckBox *>(u"spd2"_s);
    inputToPixels(state, spd2, [spd2](int) { click(spd2); });
    // The stored mask must follow the box, or the clicks reached nothing of the program.
    if (((shown.window.state().rows.mask(count - 1) & 0x04) != 0) != spd2->isChecked())
        state.SkipWithError("the clicks did not store the mask");
}

// The floor of a box click: a plain check box of the same size in a window of the program's
// size.
void plainBoxClickToPixels(benchmark::State &state)
{
    QWidget window;
    window.setFixedSize(280, 281);
    auto *box = new QCheckBox(u"4x"_s, &window);
    box->setGeometry(208, 42, 64, 13); // where the program's 4x box is
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    inputToPixels(state, box, [box](int) { click(box); });
}

// End and Home in turns on the list.
void endKeyToPixels(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownWindow shown(count);
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the rows never reached the screen");
    if (!takeKeyboard(&shown.window))
        return state.SkipWithError("the window never took the keyboard");
    shown.codes->setFocus();
    shown.codes->setCurrentIndex(shown.codes->model()->index(0, 0));
    inputToPixels(state, shown.codes->viewport(),
                  [&shown](int turn) { endOrHome(shown.codes, turn); });
    if (shown.window.state().rows.isEmpty() || shown.codes->currentIndex().row() < 0)
        state.SkipWithError("the keys selected nothing");
}

// The floor of the End key: the same keys on the plain list of the same table.
void plainEndKeyToPixels(benchmark::State &state)
{
    ShownPlainList shown(int(state.range(0)));
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the plain list's rows never reached the screen");
    QListView *list = shown.window.list;
    if (!takeKeyboard(&shown.window))
        return state.SkipWithError("the window never took the keyboard");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    inputToPixels(state, list->viewport(), [list](int turn) { endOrHome(list, turn); });
    if (list->currentIndex().row() < 0)
        state.SkipWithError("the keys selected nothing");
}

// Selecting every code: Ctrl+A on the list, from the first code selected alone.
void selectAllToPixels(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownWindow shown(count);
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the rows never reached the screen");
    if (!takeKeyboard(&shown.window))
        return state.SkipWithError("the window never took the keyboard");
    shown.codes->setFocus();
    shown.codes->setCurrentIndex(shown.codes->model()->index(0, 0));
    inputToPixels(
        state, &shown.window, [&shown](int turn) { selectAllOrFirst(shown.codes, turn); }, false);
    if (shown.codes->selectionModel()->selectedRows().size() != 1)
        state.SkipWithError("Home did not select one code");
}

// A box click with every code selected: the edit of all of them, to the window's pixels.
void bulkEditToPixels(benchmark::State &state)
{
    const int count = int(state.range(0));
    ShownWindow shown(count);
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the rows never reached the screen");
    shown.codes->setFocus();
    shown.codes->selectAll();
    auto *spd2 = shown.window.findChild<QCheckBox *>(u"spd2"_s);
    inputToPixels(state, &shown.window, [spd2](int) { click(spd2); });
    // Every code must follow the box, or the clicks edited less than all of them.
    const CodeRows &rows = shown.window.state().rows;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (((rows.mask(row) & 0x04) != 0) != spd2->isChecked())
            return state.SkipWithError("a click did not edit every code");
    }
}

// The floor of a bulk edit: the plain list over the same table with a mask per row, drawn in
// bold where it differs from the loaded one, as the program marks edits, and a plain check box
// whose click sets or clears its bit for every row of the selection's ranges.
class PlainEditModel : public probe::PlainTableModel {
public:
    void load(const QString &path)
    {
        read(path);
        QFile file(path);
        m_loaded = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        m_masks.resize(rowCount());
        for (int row = 0; row < rowCount(); ++row)
            m_masks[row] = loadedMask(row);
        m_bold.setBold(true);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::FontRole)
            return m_masks[index.row()] != loadedMask(index.row()) ? QVariant(m_bold) : QVariant();
        return PlainTableModel::data(index, role);
    }
    void setBit(const QItemSelection &selection, qint16 bit, bool set)
    {
        for (const QItemSelectionRange &range : selection) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                m_masks[row] = qint16(set ? m_masks[row] | bit : m_masks[row] & ~bit);
            emit dataChanged(index(range.top()), index(range.bottom()), {Qt::FontRole});
        }
    }
    qint16 mask(int row) const { return m_masks[row]; }

private:
    qint16 loadedMask(int row) const
    {
        return quint8(m_loaded[qsizetype(row) * recordSize + recordSize - 1]);
    }

    QByteArray m_loaded;
    QList<qint16> m_masks;
    QFont m_bold;
};

void plainBulkEditToPixels(benchmark::State &state)
{
    ProgramDir dir;
    writeFile(dir.file(codeTableFileName), makeTable(int(state.range(0))));
    QWidget window;
    window.setFixedSize(280, 281);
    auto *list = new QListView(&window);
    list->setGeometry(8, 8, 192, 244);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PlainEditModel model;
    model.load(dir.file(codeTableFileName));
    list->setModel(&model);
    auto *box = new QCheckBox(u" 4x"_s, &window);
    box->setGeometry(208, 42, 64, 13); // where the program's 4x box is
    box->setFocusPolicy(Qt::TabFocus); // the list keeps the keyboard, as in the program
    QObject::connect(box, &QCheckBox::clicked, &model, [list, &model](bool ticked) {
        model.setBit(list->selectionModel()->selection(), 0x04, ticked);
    });
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    list->setFocus();
    list->selectAll();
    inputToPixels(state, &window, [box](int) { click(box); });
    for (int row = 0; row < model.rowCount(); ++row) {
        if (((model.mask(row) & 0x04) != 0) != box->isChecked())
            return state.SkipWithError("a click did not edit every row");
    }
}

// The floor of Ctrl+A: the same keys on the plain list of the same table.
void plainSelectAllToPixels(benchmark::State &state)
{
    ShownPlainList shown(int(state.range(0)));
    if (shown.readUntilDrawn() < 0)
        return state.SkipWithError("the plain list's rows never reached the screen");
    QListView *list = shown.window.list;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (!takeKeyboard(&shown.window))
        return state.SkipWithError("the window never took the keyboard");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    inputToPixels(
        state, &shown.window, [list](int turn) { selectAllOrFirst(list, turn); }, false);
}

// Apply Edits from File.

// Answers the next file dialog as answerFileDialog does, once it has been on the screen for
// 150 ms, and keeps the time of the Return in its name box.
void answerFileDialogAt(const QString &path, long long *returned)
{
    auto *looking = new QTimer(qApp);
    looking->setInterval(5);
    QObject::connect(looking, &QTimer::timeout, qApp, [looking, path, returned] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        looking->stop();
        looking->deleteLater();
        QTimer::singleShot(150, dialog, [dialog, path, returned] {
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            if (!name)
                qFatal("the file dialog has no file name box");
            name->setText(path);
            *returned = probe::monotonicNs();
            static_cast<QDialog *>(dialog)->accept();
        });
    });
    looking->start();
}

// The edits of every code of the largest table, as Save Edits As writes them.
QString writeEveryEdit(const ProgramDir &dir)
{
    const QString path = dir.file(u"every edit.pl"_s);
    if (savePatchConfig(everyCodeChanged(), path))
        qFatal("cannot write the edits");
    return path;
}

// From the Return in the real dialog's name box until the message that apply gives is taken
// (by the program directory made last, whose list takes every message), in nanoseconds; -1
// when no message came.
long long fromReturnToMessage(const ProgramDir &messages, const QString &path,
                              const std::function<void()> &apply)
{
    FileDialogSeam::enable(false);
    long long returned = -1;
    answerFileDialogAt(path, &returned);
    const qsizetype before = messages.messages().size();
    apply();
    const long long ended = probe::monotonicNs();
    FileDialogSeam::enable(true);
    return returned < 0 || messages.messages().size() != before + 1 ? -1 : ended - returned;
}

// The window's Apply Edits from File of an edit for each of 32,766 codes.
struct WindowApply {
    WindowApply()
    {
        if (shown.readUntilDrawn() < 0)
            qFatal("the rows never reached the screen");
        path = writeEveryEdit(shown.dir);
        action = shown.window.findChild<QAction *>(u"applyEdits"_s);
        if (!action)
            qFatal("the window has no Apply Edits");
    }
    long long once()
    {
        const long long ns = fromReturnToMessage(shown.dir, path, [this] { action->trigger(); });
        return shown.window.state().rows.isChanged(0) ? ns : -1;
    }

    ShownWindow shown{largest};
    QString path;
    QAction *action = nullptr;
};

// Its floor: the same dialog, the same file read by the same reader, a plain hash from each
// code's bytes to its row, the masks set and the same kind of message, in a window of the
// program's size beside it.
struct PlainApply {
    PlainApply()
    {
        path = writeEveryEdit(dir);
        app.rows.restoreLoadedMasks();
        window.setFixedSize(280, 281);
        window.move(320, 0);
        window.show();
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    long long once(const ProgramDir &messages)
    {
        const long long ns = fromReturnToMessage(messages, path, [this] { apply(); });
        return app.rows.isChanged(0) ? ns : -1;
    }
    void apply()
    {
        const QString chosen = askOpenFile(&window, u"Apply Edits from File"_s, dir.file(QString()),
                                           u"Edits (*.pl)"_s);
        const EditsRead read = readEditsFile(chosen);
        QHash<QByteArray, qsizetype> rowOfCode;
        rowOfCode.reserve(app.rows.size());
        for (qsizetype row = 0; row < app.rows.size(); ++row)
            rowOfCode.insert(
                QByteArray(app.rows.record(row).code.data(), MediaCodeRecord::codeLength).trimmed(),
                row);
        qsizetype applied = 0;
        for (const CodeEdit &edit : read.edits) {
            if (const auto found = rowOfCode.constFind(edit.code); found != rowOfCode.cend()) {
                app.rows.setMask(*found, edit.mask);
                ++applied;
            }
        }
        reportInformation(&window, u"Applied %1 edits."_s.arg(applied));
    }

    ProgramDir dir;
    QString path;
    AppState app = everyCodeChanged();
    QWidget window;
};

// The two in pairs in turns, as the reads: medians, -1 where one failed.
struct PairedApplies {
    double windowNs = -1, plainNs = -1;
};

PairedApplies pairedApplies(int pairs)
{
    // The plain one first: the window's program directory is the last one made.
    PlainApply plain;
    WindowApply window;
    std::vector<double> program, floor;
    for (int i = 0; i < 2 * pairs; ++i) {
        const bool windows = figuresTurn(i);
        const long long ns = windows ? window.once() : plain.once(window.shown.dir);
        if (ns < 0)
            return {};
        (windows ? program : floor).push_back(double(ns));
    }
    return {medianOf(std::move(program)), medianOf(std::move(floor))};
}

// The edits of every row of the state, as a file of them reads: each code without its spaces.
QList<CodeEdit> editsOf(const AppState &state)
{
    QList<CodeEdit> edits;
    for (qsizetype row = 0; row < state.rows.size(); ++row)
        edits.append(
            {QByteArray(state.rows.record(row).code.data(), MediaCodeRecord::codeLength).trimmed(),
             state.rows.mask(row)});
    return edits;
}

// The apply alone, without the dialog and the file: the window's against the plain hash.
void applyEditsOnly(benchmark::State &state)
{
    const AppState changed = everyCodeChanged();
    const QList<CodeEdit> edits = editsOf(changed);
    AppState app = changed;
    app.rows.restoreLoadedMasks();
    for (auto _ : state) {
        AppliedEdits applied = applyEdits(app.rows, edits);
        benchmark::DoNotOptimize(applied.masks.data());
    }
}

void plainHashApplyOnly(benchmark::State &state)
{
    const AppState changed = everyCodeChanged();
    const QList<CodeEdit> edits = editsOf(changed);
    AppState app = changed;
    app.rows.restoreLoadedMasks();
    for (auto _ : state) {
        QList<qint16> masks = app.rows.masks();
        QHash<QByteArray, qsizetype> rowOfCode;
        rowOfCode.reserve(app.rows.size());
        for (qsizetype row = 0; row < app.rows.size(); ++row)
            rowOfCode.insert(
                QByteArray(app.rows.record(row).code.data(), MediaCodeRecord::codeLength).trimmed(),
                row);
        for (const CodeEdit &edit : edits) {
            if (const auto found = rowOfCode.constFind(edit.code); found != rowOfCode.cend())
                masks[*found] = edit.mask;
        }
        benchmark::DoNotOptimize(masks.data());
    }
}

const std::vector<int64_t> tableSizes{100, 1000, 10000, largest};

BENCHMARK(rawRead)->ArgsProduct({tableSizes})->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(parseTable)->ArgsProduct({tableSizes})->UseRealTime()->Unit(benchmark::kMicrosecond);
// Each of the window's reads follows a Load whose analyzer's end the run's watch notices at
// its next tick: a fixed count of reads keeps the run short, the same for the floor.
constexpr int readsPerRepetition = 30;
BENCHMARK(readUntilDrawn)
    ->ArgsProduct({tableSizes})
    ->Iterations(readsPerRepetition)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(plainListReadUntilDrawn)
    ->ArgsProduct({tableSizes})
    ->Iterations(readsPerRepetition)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pageCacheWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(durableWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(writePatchConfig)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(configTextOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(replaceFileOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(showSelectedCode)->Arg(2)->Arg(largest)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(storeSpeedSelection)->Arg(2)->Arg(largest)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(boxClickToPixels)->Arg(2)->Arg(largest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(endKeyToPixels)->Arg(2)->Arg(largest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(selectAllToPixels)->Arg(largest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plainSelectAllToPixels)->Arg(largest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bulkEditToPixels)->Arg(largest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plainBulkEditToPixels)->Arg(largest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(applyEditsOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plainHashApplyOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plainBoxClickToPixels)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plainEndKeyToPixels)->Arg(largest)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Keeps the median of every benchmark (or its only run) in nanoseconds, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred) {
                failed = true;
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single)
                nanoseconds[run.run_name.str()] = run.GetAdjustedRealTime() /
                                                  benchmark::GetTimeUnitMultiplier(run.time_unit) *
                                                  1e9;
        }
    }

    double ns(const std::string &name) const
    {
        const auto found = nanoseconds.find(name);
        return found == nanoseconds.end() ? -1.0 : found->second;
    }

    bool failed = false;

private:
    std::map<std::string, double> nanoseconds;
};

std::string duration(double ns)
{
    char text[32];
    if (ns < 0)
        return "n/a";
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    return text;
}

std::string times(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ratio);
    return text;
}

// A tab-separated row for bench/run.sh: figure, floor, ratio, goal, met. A figure that could
// not be measured is a miss.
void row(const std::string &figure, double figureNs, const std::string &floor, double floorNs,
         const std::string &goal, bool met)
{
    const bool known = figureNs >= 0 && floorNs > 0;
    std::printf("ROW\t%s %s\t%s %s\t%s\t%s\t%s\n", figure.c_str(), duration(figureNs).c_str(),
                floor.c_str(), duration(floorNs).c_str(),
                known ? times(figureNs / floorNs).c_str() : "n/a", goal.c_str(),
                goal == "-"    ? "-"
                : known && met ? "yes"
                               : "NO");
}

void printRows(const Collector &c, const std::map<int64_t, PairedReads> &readsBySize, int readPairs,
               int otherPairs, const PairedWrites &paired, int pairs, const PairedApplies &applies,
               int applyPairs)
{
    const auto name = [](const std::string &what, int64_t count, const char *timing) {
        return what + "/" + std::to_string(count) + "/" + timing;
    };
    const std::string screen = probe::screenName(), sent = inputName();
    const std::string timing = "iterations:" + std::to_string(readsPerRepetition) + "/manual_time";
    for (const int64_t count : tableSizes) {
        const std::string codes = std::to_string(count) + " codes";
        const double raw = c.ns(name("rawRead", count, "real_time"));
        const double parse = c.ns(name("parseTable", count, "real_time"));
        const double drawn = c.ns(name("readUntilDrawn", count, timing.c_str()));
        const double plain = c.ns(name("plainListReadUntilDrawn", count, timing.c_str()));
        const PairedReads &reads = readsBySize.at(count);
        row("read -> rows drawn " + screen + ", warm, " + codes + ", median of " +
                std::to_string(readPairs) + " pairs:",
            reads.asTheWindow.drawnNs,
            "plain QListView reading it after the same analyzer and wait (" +
                duration(reads.loadNs) + "), same pairs:",
            reads.asTheWindow.plainNs, "<= 1.1x",
            reads.asTheWindow.drawnNs >= 0 && reads.loadNs >= 0 &&
                reads.asTheWindow.drawnNs <= 1.1 * reads.asTheWindow.plainNs);
        row("  " + std::to_string(otherPairs) + " pairs more:", reads.atOnce.drawnNs,
            "plain QListView reading at once after its emptied rows:", reads.atOnce.plainNs, "-",
            true);
        row("  " + std::to_string(otherPairs) + " pairs more:", reads.waitOnly.drawnNs,
            "plain QListView after the wait alone, no analyzer:", reads.waitOnly.plainNs, "-",
            true);
        row("  the same, benchmarked alone:", drawn,
            "plain QListView reading at once, alone:", plain, "-", true);
        row("  of it parse, " + codes + ":", parse, "plain QFile read:", raw, "-", true);
    }

    row("config.pl, 32766 changed, median of " + std::to_string(pairs) + " pairs:", paired.configNs,
        "durable write (fdatasync, rename), same pairs:", paired.durableNs, "<= 1.3x",
        paired.configNs >= 0 && paired.configNs <= 1.3 * paired.durableNs);
    const double durable = c.ns("durableWrite/real_time");
    const double write = c.ns("writePatchConfig/real_time");
    row("  config.pl, benchmarked alone:", write, "durable write, alone:", durable, "-", true);
    row("  of it patchConfigText:", c.ns("configTextOnly/real_time"), "durable write:", durable,
        "-", true);
    row("  of it replaceFile (new file, sync, rename):", c.ns("replaceFileOnly/real_time"),
        "durable write:", durable, "-", true);
    row("  durable write:", durable, "page-cache write (rename):", c.ns("pageCacheWrite/real_time"),
        "-", true);

    for (const char *operation : {"showSelectedCode", "storeSpeedSelection"}) {
        const double small = c.ns(name(operation, 2, "real_time"));
        const double big = c.ns(name(operation, largest, "real_time"));
        row(std::string(operation) + ", 32766 codes:", big, "2 codes:", small, "< 0.1 ms, <= 1.5x",
            big >= 0 && big < 1e5 && big <= 1.5 * small);
    }
    const struct {
        const char *operation, *plain, *caption, *floor;
    } inputs[] = {
        {"boxClickToPixels", "plainBoxClickToPixels/manual_time", "box click", "plain QCheckBox:"},
        {"endKeyToPixels", "plainEndKeyToPixels/32766/manual_time", "End key",
         "plain QListView, 32766 rows:"}};
    for (const auto &input : inputs) {
        const double big = c.ns(name(input.operation, largest, "manual_time"));
        row(std::string(input.caption) + " " + sent + " -> pixels " + screen + ", 32766 codes:",
            big, input.floor, c.ns(input.plain), "<= 16.7 ms (a frame)", big >= 0 && big <= 16.7e6);
        row(std::string("  ") + input.caption + ", 2 codes:",
            c.ns(name(input.operation, 2, "manual_time")), input.floor, c.ns(input.plain), "-",
            true);
    }
    const struct {
        const char *operation, *plain, *caption, *floor;
    } selections[] = {
        {"selectAllToPixels", "plainSelectAllToPixels", "Ctrl+A", "plain QListView's Ctrl+A:"},
        {"bulkEditToPixels", "plainBulkEditToPixels", "box click with every code selected",
         "plain QListView walking the selection's ranges, plain QCheckBox:"}};
    for (const auto &selection : selections) {
        const double figure = c.ns(name(selection.operation, largest, "manual_time"));
        const double floor = c.ns(name(selection.plain, largest, "manual_time"));
        row(std::string(selection.caption) + " " + sent + " -> pixels " + screen + ", 32766 codes:",
            figure, selection.floor, floor, "<= 1.1x", figure >= 0 && figure <= 1.1 * floor);
    }
    row("Apply Edits from File, 32766 edits, Return in the real dialog -> message, median of " +
            std::to_string(applyPairs) + " pairs:",
        applies.windowNs, "same dialog, same reader, plain hash, same pairs:", applies.plainNs,
        "<= 1.1x", applies.windowNs >= 0 && applies.windowNs <= 1.1 * applies.plainNs);
    row("  of it the apply alone:", c.ns("applyEditsOnly/real_time"),
        "plain hash from code bytes to rows:", c.ns("plainHashApplyOnly/real_time"), "-", true);
}

} // namespace

int main(int argc, char *argv[])
{
    // On the X server that bench/run.sh starts (xcb), or offscreen when told so.
    QApplication app(argc, argv);
    std::fprintf(stderr, "platform %s\n", qPrintable(QGuiApplication::platformName()));
    // Load's file dialog is answered through its seam, and the analyzer runs without a
    // terminal: the figures are the window's own.
    FileDialogSeam::enable(true);
    setTerminalForTesting(Terminal{});

    // Unless told otherwise: repetitions interleaved at random, so that a figure and its
    // baseline share the machine's state in the same run.
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    bool told = false;
    for (int i = 1; i < argc; ++i)
        told = told || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!told) {
        args.insert(args.begin() + 1, repetitions.data());
        args.insert(args.begin() + 1, interleave.data());
        args.insert(args.begin() + 1, aggregates.data());
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    // The console report may end in a colour reset without a line end.
    std::cout << std::endl;
    constexpr int readPairs = 100, otherReadPairs = 40, pairs = 200;
    std::map<int64_t, PairedReads> reads;
    for (const int64_t codes : tableSizes)
        reads[codes] = pairedReads(int(codes), readPairs, otherReadPairs);
    constexpr int applyPairs = 30;
    const PairedApplies applies = pairedApplies(applyPairs);
    printRows(collector, reads, readPairs, otherReadPairs, pairedConfigWrites(pairs), pairs,
              applies, applyPairs);
    return collector.failed ? 1 : 0;
}
