#include "session/reports.h"

#include <QFileInfo>

#include "analysis/tablefile.h"

using namespace Qt::StringLiterals;

Report Reports::readyToLoad()
{
    return {u"Click 'Load' to select a firmware."_s, {}, {}, {}};
}

Report Reports::waitingForAnalysis(const std::optional<Failure> &notStarted)
{
    Report report = notStarted ? analyzerNotStarted(*notStarted) : Report{};
    report.status = u"Waiting for media code analysis..."_s;
    return report;
}

Report Reports::endingEarlierAnalysis()
{
    return {tr("Ending the earlier analysis..."), {}, {}, {}};
}

Report Reports::notStartedYet(const Failure &notice)
{
    return failed(notice);
}

Report Reports::analyzerNotStarted(const Failure &failure)
{
    return {{}, failure, tr("Analysis could not be started."), {}};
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
        return {tr("Analysis failed."),
                Failure{tr("The analyzer was ended before it wrote %1.").arg(codeTableFileName),
                        QString(), end.lastLines},
                {},
                {}};
    if (*end.exitStatus == 0)
        return {{},
                Failure{tr("The analyzer ended without writing %1.").arg(codeTableFileName),
                        QString(), end.lastLines},
                {},
                {}};
    return {tr("Analysis failed."),
            Failure{tr("The analyzer ended with exit status %1 and wrote no %2.")
                        .arg(QString::number(*end.exitStatus), codeTableFileName),
                    QString(), end.lastLines},
            {},
            {}};
}

Report Reports::tableRead(const TableRead &table, const QString &firmwareName,
                          const QString &tableName)
{
    if (table.failure)
        return {{}, table.failure, tr("Media code table could not be read."), {}};
    Report report;
    // One pass of arg(): a "%2" in the file name stays as it is.
    report.status = u"%1 (%2 codes)"_s.arg(firmwareName, QString::number(table.rows.size()));
    if (table.leftoverBytes > 0)
        report.warning = leftoverWarning(tableName, table.leftoverBytes);
    return report;
}

Report Reports::patcherEnded(const QString &outputPath, const RunEnd &end, bool outputExists)
{
    const QString name = QFileInfo(outputPath).fileName();
    if (!end.exitStatus)
        return failed({tr("The patcher was ended before it finished."), {}, end.lastLines});
    if (*end.exitStatus != 0)
        return failed(
            {tr("The patcher ended with exit status %1.").arg(*end.exitStatus), {}, end.lastLines});
    // The edits stay as they are either way, for another try.
    if (!outputExists)
        return {tr("The patcher ended, but %1 is missing.").arg(name), {}, {}, {}};
    return {tr("Patched firmware written to %1.").arg(name), {}, {}, {}};
}

Report Reports::failed(const Failure &failure)
{
    return {{}, failure, {}, {}};
}

Report Reports::editsSaved(const QString &path)
{
    return {tr("Edits saved to %1.").arg(QFileInfo(path).fileName()), {}, {}, {}};
}

Report Reports::editsApplied(const QString &text)
{
    Report report;
    report.information = text;
    return report;
}
