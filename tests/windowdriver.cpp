#include "windowdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "analysis/firmwareanalysis.h"
#include "patch/patcher.h"
#include "platform/run/backendrun.h"
#include "session/recovery.h"

using namespace Qt::StringLiterals;

WindowDriver::WindowDriver(Start start)
{
    // Recovered edits of one test are no other's.
    setRecoveryFolderForTesting(dir.file(u"recovery"_s));
    MessageSeam::capture(&messages);
    FileDialogSeam::enable(true);
    if (start == NotStarted)
        return;
    QVERIFY(window.StartUp());
    window.finishStartUp();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, backendWaitMs));
}

WindowDriver::~WindowDriver()
{
    FileDialogSeam::enable(false);
    MessageSeam::capture(nullptr);
    setRecoveryFolderForTesting(std::nullopt);
}

QList<qint16> WindowDriver::speedMasks() const
{
    return state().rows.masks();
}

QList<qint16> WindowDriver::loadedMasks() const
{
    QList<qint16> masks;
    for (qsizetype row = 0; row < state().rows.size(); ++row)
        masks.append(state().rows.loadedMask(row));
    return masks;
}

QListView *WindowDriver::codes() const
{
    return window.findChild<QListView *>(u"codes"_s);
}

// The selection model gives no promise about order, hence the sort.
QList<int> WindowDriver::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : codes()->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

QCheckBox *WindowDriver::box(int i) const
{
    return window.findChild<QCheckBox *>(u"spd%1"_s.arg(i));
}

QString WindowDriver::boxes(bool (QCheckBox::*property)() const) const
{
    QString row;
    for (int i = 0; i < SpeedMask::boxCount; ++i)
        row += (box(i)->*property)() ? u'1' : u'0';
    return row;
}

QPushButton *WindowDriver::load() const
{
    return window.findChild<QPushButton *>(u"load"_s);
}

QPushButton *WindowDriver::patch() const
{
    return window.findChild<QPushButton *>(u"patch"_s);
}

QString WindowDriver::status() const
{
    return window.findChild<QLabel *>(u"status"_s)->text();
}

QTimer *WindowDriver::ticker() const
{
    return window.findChild<QTimer *>(u"ticker"_s);
}

// Counts by parentage: a run is included as long as it is a descendant of the analysis object.
int WindowDriver::analyzerRuns() const
{
    return int(window.findChild<FirmwareAnalysis *>()->findChildren<BackendRun *>().size());
}

int WindowDriver::patcherRuns() const
{
    return int(window.findChild<Patcher *>()->findChildren<BackendRun *>().size());
}

void WindowDriver::clickEntry(int row)
{
    const QModelIndex index = codes()->model()->index(row, 0);
    // A row outside the visible part has its rectangle outside the viewport, where the click would
    // miss it.
    codes()->scrollTo(index);
    QTest::mouseClick(codes()->viewport(), Qt::LeftButton, {}, codes()->visualRect(index).center());
}

// click() runs the button's handlers before it returns, so the answer has to be waiting by then.
void WindowDriver::clickLoad(const QString &answer)
{
    FileDialogSeam::queueAnswer(answer);
    load()->click();
}

void WindowDriver::clickPatch(const QString &answer)
{
    FileDialogSeam::queueAnswer(answer);
    patch()->click();
}

void WindowDriver::loadTable(const QByteArray &table, const QString &firmwareName)
{
    clickLoad(dir.writeFirmware(firmwareName, table));
    const QString expected = u"%1 (%2 codes)"_s.arg(firmwareName).arg(table.size() / 54);
    // A Load that fails says why in its message, which the status line leaves out.
    const auto tellWhy = qScopeGuard([this, &expected] {
        if (status() != expected)
            for (const MessageSeam::Shown &shown : std::as_const(messages))
                qWarning().noquote() << "message:" << shown.text << shown.reason << shown.details;
    });
    QUARNEL_TRY_COMPARE(status(), expected);
}

QString WindowDriver::loadDialogFolder()
{
    // Drops requests left from earlier dialogs, since expectDialog accepts exactly one.
    FileDialogSeam::takeRequests();
    clickLoad(QString());
    return expectDialog(FileQuestion::Open, u"Select File to Patch"_s).folder;
}

FileDialogSeam::Request WindowDriver::expectDialog(FileQuestion question, const QString &title)
{
    const QList<FileDialogSeam::Request> requests = FileDialogSeam::takeRequests();
    // QCOMPARE leaves a function with a plain return, which one returning a value can't have, so
    // the checks sit in a lambda. After a failure the code goes on, and value(0) gives a default
    // request if there was none.
    [&] {
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().question, question);
        QCOMPARE(requests.first().title, title);
    }();
    return requests.value(0);
}

void WindowTest::init()
{
    ui = std::make_unique<WindowDriver>();
    arrange();
}

void WindowTest::cleanup()
{
    tidyUp();
    ui.reset();
    QUARNEL_TRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}
