#pragma once

#include <QList>
#include <QWidget>

#include <array>

#include "model/appstate.h"
#include "model/speedmask.h"

class CodeLabelModel;
class CodeList;
class OutputWindow;
class QAction;
class QCheckBox;
class QListView;
class QPushButton;
class Session;
class StatusLine;
struct Report;

// The program's one window. Its routines are the program's operations: each asks the user
// where it must, calls the session, which does the work in its order, and shows the report.
// Each runs to its end on the user-interface thread before the next notification is handled.
class MainWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Runs once before the window is first shown; false when the program cannot run.
    bool StartUp();
    // The rest of the start-up, once the window is on the screen, as its first appearance
    // need not wait for it: the list's fixed-pitch font, whose loading takes a while (the
    // list has no rows to draw before a Load), and what killed front ends left behind.
    void finishStartUp();

    const AppState &state() const;
    // Whether a click on a speed box may store a mask: false while the boxes are being set.
    bool isEditReady() const { return editReady; }

    // Loads a firmware named outside the Open dialog (the command line, a drop) as if it had
    // been chosen there; one that cannot be read is reported and nothing changes.
    void openFirmware(const QString &path);
    // Whether the edits may be thrown away: true when a successful Patch has written every
    // one of them or a file holds them, or the user chose Discard when asked, or saved them
    // when asked. Called before anything replaces the table or ends the program: Load, a drop,
    // a firmware handed over by another start of the program (which then calls openFirmware),
    // and closing the window. The question names the firmware that comes in, where one does.
    bool mayDiscardEdits(const QString &incoming = QString());
    // Another start of the program in this program folder handed its firmware over (empty:
    // none): the window comes to the front and loads it as a drop would.
    void takeHandOver(const QString &firmware);
    // The desktop is about to end the session: the same question as before closing, where the
    // desktop lets the program ask; false when the user chose to stay.
    bool mayEndWithTheDesktop(bool mayAsk);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    void orderTabs();
    void connectControls();
    void connectSession();

    // The speed editor (speededitor.cpp).
    void ShowSelectedCode();
    void StoreSpeedSelection(int index);
    // The Load command and its table (loadcommand.cpp).
    void LoadFirmware();
    void PollAnalysis();
    void ReadCodeTable();
    // Edits that a front end which was ended left unwritten for this firmware, offered back.
    void offerRecoveredEdits();
    // The Patch command (patchcommand.cpp).
    void PatchFirmware();
    // Undoing edits (restorecommand.cpp).
    void restoreSelectedCode();
    void restoreAllCodes();
    void showCodeMenu(const QPoint &globalPos);
    // The last runs of the back ends (outputcommand.cpp).
    void showBackendOutput();
    void refreshBackendOutput();
    // Edits carried to another firmware (carryedits.cpp).
    // True when the edits were saved.
    bool saveEditsAs();
    void applyEditsFromFile();
    static QString editsFilter();
    static QString allFilesFilter();
    // Where Save Edits As opens: where edits were last saved or applied, else the user's
    // documents.
    QString editsDialogFolder() const;

    // The folder that the file dialogs open in: the loaded firmware's, none before.
    QString dialogFolder() const;
    // The one name filter of both file dialogs.
    static QString firmwareFilter();
    // A new operation begins: what an earlier one left in the status line's tooltip goes.
    void beginOperation();
    void showReport(const Report &report);
    void rowsReplaced();

    Session *session = nullptr;
    bool editReady = false;
    QString handOverWaiting; // the newest firmware handed over, until it is asked about

    CodeLabelModel *labels = nullptr;
    CodeList *codes = nullptr;
    std::array<QCheckBox *, SpeedMask::boxCount> spd{};
    QPushButton *load = nullptr;
    QPushButton *patch = nullptr;
    StatusLine *status = nullptr;
    QAction *restoreOne = nullptr;
    QAction *restoreAll = nullptr;
    QAction *showOutput = nullptr;
    OutputWindow *outputWindow = nullptr;
    QAction *saveEdits = nullptr;
    QAction *applyEdits = nullptr;
    QString lastEditsFolder;
};
