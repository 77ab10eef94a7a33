#include "session/reports.h"

#include <QFileInfo>

#include "analysis/tablefile.h"
#include "platform/run/backend.h"

using namespace Qt::StringLiterals;

Report Reports::readyToLoad()
{
    return {.status = tr("Click 'Load' to select a firmware.")};
}

Report Reports::waitingForAnalysis(const std::optional<Failure> &notStarted)
{
    // A failed start keeps its message and the text that follows it, "Analysis could not be
    // started."; the waiting text fills the status that was left empty and so shows first.
    Report report = notStarted ? analyzerNotStarted(*notStarted) : Report{};
    report.status = tr("Waiting for media code analysis...");
    return report;
}

Report Reports::endingEarlierAnalysis()
{
    return {.status = tr("Ending the earlier analysis...")};
}

Report Reports::notStartedYet(const Failure &notice)
{
    return failed(notice);
}

Report Reports::analyzerNotStarted(const Failure &failure)
{
    return {.failure = failure, .statusAfterMessage = tr("Analysis could not be started.")};
}

Report Reports::analyzerEnded(const RunEnd &end, bool folderInTheWay)
{
    if (folderInTheWay) {
        Report report = analyzerEnded(end, false);
        report.status = tr("Analysis failed.");
        report.failure->reason = tr("A folder named %1 is in the program folder, where the table "
                                    "is written. Move or rename it, then load again.")
                                     .arg(codeTableFileName);
        return report;
    }
    if (!end.exitStatus)
        return {.status = tr("Analysis failed."),
                .failure =
                    Failure{tr("The analyzer was ended before it wrote %1.").arg(codeTableFileName),
                            QString(), end.lastLines}};
    if (*end.exitStatus == 0)
        return {.failure =
                    Failure{tr("The analyzer ended without writing %1.").arg(codeTableFileName),
                            QString(), end.lastLines}};
    return {.status = tr("Analysis failed."),
            .failure = Failure{tr("The analyzer ended with exit status %1 and wrote no %2.")
                                   .arg(QString::number(*end.exitStatus), codeTableFileName),
                               QString(), end.lastLines}};
}

Report Reports::tableRead(const TableRead &table, const QString &firmwareName,
                          const QString &tableName)
{
    if (table.failure)
        return {.failure = table.failure,
                .statusAfterMessage = tr("Media code table could not be read.")};
    Report report;
    // The count goes in first and the name last, so that a "%1" in the file name stays as it is.
    report.status = tr("%1 (%n codes)", nullptr, int(table.rows.size())).arg(firmwareName);
    report.statusName = firmwareName;
    if (table.leftoverBytes > 0)
        report.warning = leftoverWarning(tableName, table.leftoverBytes);
    return report;
}

Report Reports::patcherEnded(const QString &outputPath, const RunEnd &end, Output output)
{
    const QString name = QFileInfo(outputPath).fileName();
    if (!end.exitStatus)
        return patchFailed({tr("The patcher was ended before it finished."), {}, end.lastLines});
    if (*end.exitStatus != 0)
        return patchFailed(
            {tr("The patcher ended with exit status %1.").arg(*end.exitStatus), {}, end.lastLines});
    // The edits stay as they are either way, for another try.
    const QString status =
        output == Output::Missing     ? tr("The patcher ended, but %1 is missing.").arg(name)
        : output == Output::Unchanged ? tr("The patcher ended, but %1 was not changed.").arg(name)
                                      : tr("Patched firmware written to %1.").arg(name);
    return {.status = status, .statusName = name};
}

Report Reports::failed(const Failure &failure)
{
    return {.failure = failure};
}

Report Reports::editsSaved(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return {.status = tr("Edits saved to %1.").arg(name), .statusName = name};
}

Report Reports::editsApplied(const QString &text)
{
    return {.information = text};
}

Report Reports::noEditFits(const QString &editsName, const QString &notCarried)
{
    if (notCarried.isEmpty())
        return failed({tr("%1 holds no edit, so nothing was patched.").arg(editsName), {}});
    return failed({tr("None of the edits in %1 fits a media code of this firmware, so nothing "
                      "was patched.")
                       .arg(editsName),
                   notCarried});
}

Report Reports::patchFailed(const Failure &failure)
{
    return {.status = tr("Patch failed."), .failure = failure};
}

QString Reports::lastRuns(const std::optional<LastRun> &analyzer,
                          const std::optional<LastRun> &patcher)
{
    return lastRun(backendScriptName(Backend::Analyzer), analyzer) + u'\n' +
           lastRun(backendScriptName(Backend::Patcher), patcher);
}

QString Reports::lastRun(const QString &script, const std::optional<LastRun> &run)
{
    // The text is returned as soon as nothing more is known: no run, no end, no kept output. It
    // ends in a newline in each case, so the one that lastRuns() adds between the two makes a
    // blank line.
    QString text = script + u'\n';
    if (!run)
        return text + tr("It has not run yet.") + u'\n';
    text += tr("Command line: %1").arg(run->commandLine) + u'\n';
    if (!run->end)
        return text + tr("It is still running.") + u'\n';
    const RunEnd &end = *run->end;
    text += (end.exitStatus ? tr("Exit status: %1").arg(*end.exitStatus)
                            : tr("It was ended before it recorded an exit status.")) +
            u'\n';
    // An output that is not set went to a window and was not kept; one that is set but empty means
    // that the run printed nothing.
    if (!end.output)
        return text +
               (hostOs() == OsFamily::Windows ? tr("Its output was shown in its console "
                                                   "window.")
                                              : tr("Its output was shown in its terminal "
                                                   "window.")) +
               u'\n';
    if (end.output->isEmpty())
        return text + tr("It printed nothing.") + u'\n';
    // Output that fills the limit is announced as the last part, even when it is exactly that
    // long, as its size cannot tell whether more came before. A limit of 65536 bytes would read as
    // 64 KiB.
    text += (end.output->size() < keptOutputBytes
                 ? tr("What it printed:")
                 : tr("The last %1 KiB of what it printed:").arg(keptOutputBytes / 1024)) +
            u'\n';
    text += QString::fromLocal8Bit(*end.output);
    return text.endsWith(u'\n') ? text : text + u'\n';
}
