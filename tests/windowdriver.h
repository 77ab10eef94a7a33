#pragma once

#include <QByteArray>
#include <QString>

#include "app/mainwindow.h"
#include "platform/filedialog.h"
#include "programdirfixture.h"
#include "tabledata.h"

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QTimer;

// The window in a program directory of the test's own, driven as a person does: its controls
// found by name, its dialogs answered, its messages collected in dir.messages.
class WindowDriver {
public:
    enum Start { Started, NotStarted };
    // Started: StartUp has run and the window is shown and exposed, ready for input.
    explicit WindowDriver(Start start = Started);
    Q_DISABLE_COPY_MOVE(WindowDriver)

    ProgramDirFixture dir;
    MainWindow window;

    const AppState &state() const { return window.state(); }
    // Every row's current and loaded speed mask, in list order.
    QList<qint16> speedMasks() const;
    QList<qint16> loadedMasks() const;
    QListView *codes() const;
    QCheckBox *box(int i) const;
    // One character per speed box: '1' where the property holds, for example "10101".
    QString boxes(bool (QCheckBox::*property)() const) const;
    QPushButton *load() const;
    QPushButton *patch() const;
    QString status() const;
    QTimer *ticker() const;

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
