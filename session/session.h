#pragma once

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include "model/appstate.h"
#include "model/codeedit.h"
#include "model/rowranges.h"
#include "patch/editsfile.h"
#include "platform/files/samefile.h"
#include "platform/run/backend.h"
#include "platform/run/backendrun.h"
#include "session/report.h"

class FirmwareAnalysis;
class Patcher;
class QTimer;

// The program's work without its window: the state, the analysis, the patcher and the program
// folder, and the order of the steps of each operation. Every outcome comes back as a Report,
// from the operation itself or, for a back end that ends later, through reported().
class Session : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Session)

public:
    explicit Session(QObject *parent = nullptr);

    // Takes the program folder, once, and makes it current, as the back ends run there. A
    // failure means the program cannot run.
    Report startUp();
    // Removes what front ends that were killed left in the temporary folder. Nothing waits
    // for it, so it comes once the window is on the screen.
    void removeStaleRuns();
    // The program folder as start-up found it: absolute, native, ending in a separator.
    QString programDir() const { return m_programDir; }
    const AppState &state() const { return m_state; }

    // Load of a firmware chosen in the Open dialog (empty: the dialog was cancelled): back to
    // the program folder, which a system dialog may have left; a name that is not valid text
    // refused; then the choice stored, the
    // table dropped, an earlier analysis ended and the analyzer started on the firmware.
    Report load(const QString &path);
    // Load of a firmware named elsewhere (the command line, a drop), which must be readable.
    Report loadNamed(const QString &path);
    // Reads the analyzer's table once tableAppeared() has told that it is there.
    Report readTable();

    // The edits of row's mask; each tells masksChanged().
    void setMask(int row, qint16 mask);
    void restoreAllMasks();
    // The edits of several rows at once, masks[i] for the i-th row that the ranges hold; they
    // tell masksChanged() once.
    void setMasks(const RowRanges &rows, const QList<qint16> &masks);
    // The rows that the ranges hold back to their loaded masks; masksChanged() tells once of
    // those that were changed. Whether any was.
    bool restoreMasks(const RowRanges &rows);

    // How many codes hold an edit that no successful Patch has written and no file holds: a
    // code back at its loaded speeds, at those that the last patched firmware got, or at those
    // of the last file that edits were saved to or applied from, holds none. Patch writes
    // them once its patcher has ended with status 0 and left its output file.
    int unwrittenEditCount() const;

    // Save Edits As to a path chosen in the Save dialog (empty: cancelled): the text that Patch
    // would write into config.pl, written whole or not at all.
    Report saveEdits(const QString &path);
    // The refusal of a path that Save Edits As may not write, checked before the user is asked
    // whether to replace the file: one of the program's own files or the firmware. An empty
    // report where it may.
    Report refuseEditsPath(const QString &path) const;
    // The same for the output of Patch: one of the program's own files.
    Report refuseOutputPath(const QString &path) const;
    // Apply Edits from File with a path chosen in the Open dialog (empty: cancelled): the
    // file read as Patch writes config.pl, each edit given to the code of the same bytes. A
    // file that is refused changes nothing.
    Report applyEditsFile(const QString &path);
    // The same in two steps, for a run without a window, which refuses a bad edits file before
    // anything runs: the file read and its edits kept, or the file refused; then, once the
    // table is read, the kept edits applied. There an edits file that fits no code of the table
    // is a failure and changes nothing: no one would see that a patch would carry none of it.
    Report takeEditsFile(const QString &path);
    Report applyTakenEdits();

    // Patch to a path chosen in the Save dialog (empty: cancelled): back to the program
    // folder, the program's own files refused, config.pl written and the patcher started.
    Report patch(const QString &outputPath);
    // Writes config.pl with every changed mask into the program folder.
    Report writePatchConfig();

    // Ends the analysis and every patcher run with all they started, waiting until they are
    // gone; nothing is told of their ends. Gives why one could not be ended.
    std::optional<Failure> endRuns();
    // Unwritten edits are kept in a recovery file a moment after each change, until a Patch
    // writes them, a file holds them or the user discards them. What a front end that ended
    // without either left for the firmware loaded now is offered once, after its first table:
    // how many codes and when, taken by the one who asks.
    struct RecoveryOffer {
        int count = 0;
        QDateTime written;
    };
    std::optional<RecoveryOffer> takeRecoveryOffer();
    // The answer to the offer: the edits given to their codes as Apply Edits from File gives
    // them, or the file removed.
    void recover(bool restore);
    // The user let the edits go (closing the window, logging out): their recovery file goes.
    void discardRecovery();
    // Off for a run without a window, whose edits are in its edits file: it neither offers,
    // writes nor removes a recovery file, and so leaves a window's own alone.
    void setKeepsRecovery(bool keeps) { m_keepsRecovery = keeps; }
    // Writes the recovery file at once, not a moment after the last change: the program ends.
    void keepRecoveryNow();

    // The last run of the back end, none before the first; lastRunChanged() tells of each
    // start and end.
    std::optional<LastRun> lastRun(Backend backend) const;

signals:
    void rowsAboutToBeReplaced();
    void rowsReplaced();
    // The masks of rows first to last (inclusive) may have changed.
    void masksChanged(int first, int last);
    // The analyzer's table is in the program folder; readTable() reads it.
    void tableAppeared();
    // The analyzer has ended with the table that readTable() read last: it changes no more.
    void tableFinal();
    // A back end's later outcome: an analyzer that ended without a table, a terminal that
    // failed, a patcher run that ended.
    void reported(const Report &report);
    void lastRunChanged();
    // A patcher run has ended, after its report: written when it ended with status 0 and left
    // its output file.
    void patcherFinished(bool written);

private:
    // A patcher run until it ends, named by its operation's number: the masks that config.pl
    // held at its start, of that table, and the output file as it was before. Where another
    // run wrote the same output meanwhile, which masks the output holds is not known.
    struct PatchRun {
        int operation = 0;
        QString outputPath;
        quint64 table = 0;
        QList<qint16> masks;
        std::optional<FileIdentity> outputBefore;
        bool sharedOutput = false;
    };

    void replaceRows(CodeRows rows);
    Report apply(const EditsRead &read, const QString &name, bool noneFitsFails);
    // The recovery file made to hold the unwritten edits now, or removed when there are none.
    void keepRecovery();
    // Takes the key of the firmware loaded now, waiting for its hash if it is still under way.
    void takeRecoveryKey();
    void masksEdited(int first, int last);
    // The steps that take what the analysis and the patcher tell: each reports it, and
    // finishPatch ends the Patch of that operation.
    void reportNotStartedYet(const Failure &notice);
    // The incomplete record of a table read while its analyzer still ran, now that it is final.
    void reportLeftover();
    void reportMissingTable(const RunOutcome &outcome);
    void finishPatch(int operation, const QString &outputPath, const RunOutcome &outcome);
    // The analyzer's start, now or once an earlier run has ended: what the wait reports.
    Report analysisStarted(const std::optional<Failure> &failure);
    // The patcher run of that operation, which has ended and is no longer in progress.
    std::optional<PatchRun> takePatchRun(int operation);
    // Whether an operation begun after the given one is still in progress.
    bool laterInProgress(int operation) const;
    // The report of an operation's outcome, its status set aside while a later one is in
    // progress, as the status line belongs to that one.
    Report outcomeOf(int operation, Report report) const;

    AppState m_state;
    QString m_programDir;
    // Each row's mask in the firmware that the last successful Patch wrote; the loaded one
    // until then.
    QList<qint16> m_writtenMasks;
    // Each row's mask in the file that edits were last saved to or applied from, where it
    // holds one; the loaded one elsewhere.
    QList<qint16> m_keptMasks;
    quint64 m_table = 0; // counts the tables, so that no run marks a later table's edits

    FirmwareAnalysis *analysis = nullptr;
    Patcher *patcher = nullptr;
    // Operations are numbered as they begin: the Load whose table is awaited, and each patcher
    // run that has not ended yet.
    int m_operations = 0;
    int m_loadOperation = 0;
    QList<PatchRun> m_patchRuns;
    int m_lastPatchRun = 0; // the last one started, whose end alone changes the last run
    // The incomplete record at the end of a table read while its analyzer still ran, to be
    // warned of once the analyzer has ended with that table.
    qint64 m_pendingLeftover = 0;
    // The edits of takeEditsFile() and the file as messages name it.
    EditsRead m_takenEdits;
    QString m_takenEditsName;
    // The recovery file's name for the firmware loaded now, from its bytes: hashed on a worker
    // thread from the Load on, while the analyzer runs, and taken when its first table is read
    // and a recovery file is there, else at its first edit.
    QFuture<QString> m_recoveryKeyHashed;
    QString m_recoveryKey;
    bool m_recoveryKeyKnown = false;
    bool m_recoveryLookedFor = false;
    std::optional<QList<CodeEdit>> m_recovered;
    std::optional<RecoveryOffer> m_recoveryOffer;
    QTimer *m_recoveryTimer = nullptr;
    bool m_keepsRecovery = true;
};
