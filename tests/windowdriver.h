#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

#include "app/mainwindow.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/messages.h"
#include "programdirfixture.h"
#include "tabledata.h"

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QTimer;

// The window in a program directory of the test's own, driven as a person does: its controls
// found by name, its dialogs answered, its messages collected in messages.
class WindowDriver {
public:
    enum Start { Started, NotStarted };
    // Started: StartUp has run and the window is shown and exposed, ready for input.
    explicit WindowDriver(Start start = Started);
    ~WindowDriver();
    Q_DISABLE_COPY_MOVE(WindowDriver)

    ProgramDirFixture dir;
    // Every message the window showed, in order; no box opens.
    QList<MessageSeam::Shown> messages;
    MainWindow window;

    const AppState &state() const { return window.state(); }
    // Every row's current and loaded speed mask, in list order.
    QList<qint16> speedMasks() const;
    QList<qint16> loadedMasks() const;
    QListView *codes() const;
    // The selected entries of the list, in list order.
    QList<int> selectedRows() const;
    QCheckBox *box(int i) const;
    // One character per speed box: '1' where the property holds, for example "10101".
    QString boxes(bool (QCheckBox::*property)() const) const;
    QPushButton *load() const;
    QPushButton *patch() const;
    QString status() const;
    QTimer *ticker() const;
    // The back-end runs that were started and not yet let go of: the analysis keeps its last
    // one, the patcher each one until it has ended.
    int analyzerRuns() const;
    int patcherRuns() const;

    // Selects entry row of the list with a mouse click.
    void clickEntry(int row);
    // Clicks Load and answers its dialog with the path (empty: cancels).
    void clickLoad(const QString &answer);
    // Clicks Patch and answers its dialog with the path (empty: cancels).
    void clickPatch(const QString &answer);
    // Loads a firmware made in the program directory, with an analyzer that publishes the
    // given table, and waits until the table has been read.
    void loadTable(const QByteArray &table,
                   const QString &firmwareName = QStringLiteral("FW123.BIN"));
    // The one file dialog asked for since the last look; fails the test if there was another
    // number of them or it is another question or title.
    FileDialogSeam::Request expectDialog(FileQuestion question, const QString &title);
    // The folder that the next Load dialog opens in, found by cancelling one.
    QString loadDialogFolder();
};

// The base of the window tests: every test function gets a window of its own, started and
// shown, and leaves none open behind it.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    // What every test of the class starts from once the window is shown.
    virtual void arrange() {}
    // What is undone before the window goes.
    virtual void tidyUp() {}

    std::unique_ptr<WindowDriver> ui;

private slots:
    void init();
    void cleanup();
};
