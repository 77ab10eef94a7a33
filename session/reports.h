#pragma once

#include <QCoreApplication>
#include <QString>

#include "analysis/tablereader.h"
#include "platform/run/backendrun.h"
#include "session/report.h"

// Every text the user reads about the back ends and their files: the analyzer, its table and
// the patcher.
class Reports {
    Q_DECLARE_TR_FUNCTIONS(Reports)

public:
    static Report readyToLoad();
    static Report waitingForAnalysis(const std::optional<Failure> &notStarted);
    // The earlier analysis is ended before the analyzer starts on the new firmware.
    static Report endingEarlierAnalysis();
    // A back end that its terminal has not run yet; the status stays, as it is waited for.
    static Report notStartedYet(const Failure &notice);
    static Report analyzerNotStarted(const Failure &failure);
    // The analyzer ended and no table is there. A status of 0 leaves the status line as it is,
    // since a process that the analyzer started may still write the table, unless a folder of
    // the table's name is in the way, where nothing can write it.
    static Report analyzerEnded(const RunEnd &end, bool folderInTheWay);
    // The table of the named firmware, read from the file called tableName.
    static Report tableRead(const TableRead &table, const QString &firmwareName,
                            const QString &tableName);
    // What a patcher that ended left at its output path.
    enum class Output { Missing, Unchanged, Written };
    static Report patcherEnded(const QString &outputPath, const RunEnd &end, Output output);
    static Report failed(const Failure &failure);
    // The current edits were written to the file at path.
    static Report editsSaved(const QString &path);
    // Edits from a file were applied; text says how many, and which codes were missing.
    static Report editsApplied(const QString &text);
    // None of the edits of the named file fits a code of the table; notCarried says which
    // codes the firmware does not carry (empty: the file holds no edit at all).
    static Report noEditFits(const QString &editsName, const QString &notCarried);
    // The text of Show Back-End Output: for each back end its last run's command line, how it
    // ended and the end of what it printed.
    static QString lastRuns(const std::optional<LastRun> &analyzer,
                            const std::optional<LastRun> &patcher);

private:
    static QString lastRun(const QString &script, const std::optional<LastRun> &run);
    // A patcher run that failed: the status line says so, and the message says why.
    static Report patchFailed(const Failure &failure);
};
