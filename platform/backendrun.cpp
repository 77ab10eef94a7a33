#include "platform/backendrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/programdir.h"

// What every system shares of a run: the checks before it, its command line and its watch.
// The start, the watch's look and the end are each system's own, in unix/ and win/.

using namespace Qt::StringLiterals;

namespace {

constexpr int watchInterval = 100; // milliseconds

// Runs the back end's command (everything after the first three arguments) and records how it
// ended. "capture" keeps its output in a file, "hold" keeps a terminal open after a failure
// with the note, whose "%2" becomes the exit status.
// The pid file tells the front end which shell to watch and which process group to end. When
// the front end has closed and its folder for the run is gone, the back end still runs.
const QString runnerLine = uR"(d=$1 mode=$2 note=$3
shift 3
{ echo $$ >"$d/pid.part" && mv "$d/pid.part" "$d/pid"; } 2>/dev/null
[ "$mode" = capture ] && [ -d "$d" ] && exec >"$d/output" 2>&1
"$@"
s=$?
{ echo $s >"$d/status.part" && mv "$d/status.part" "$d/status"; } 2>/dev/null
if [ "$mode" = hold ] && [ $s -ne 0 ]; then
    printf '\n%s%s%s\n' "${note%%"%2"*}" $s "${note#*"%2"}"
    read -r _
fi
exit $s)"_s;

// Runs the terminal program and records its own exit status, so that a terminal that fails
// before it runs the back end is noticed.
const QString launcherLine = uR"(d=$1
shift
"$@" 2>"$d/launcher-output"
{ echo $? >"$d/launcher.part" && mv "$d/launcher.part" "$d/launcher"; } 2>/dev/null)"_s;

const QString shellName = u"quarnel-run"_s; // $0 of the two lines above

Failure couldNotStartScript(const QString &script, const QString &reason,
                            const QString &details = {})
{
    return Failure{BackendRun::tr("Could not start %1.").arg(script), reason, details};
}

} // namespace

QString lastLines(const QByteArray &output, int maxLines)
{
    QStringList lines = QString::fromLocal8Bit(output).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() > maxLines)
        lines = lines.mid(lines.size() - maxLines);
    return lines.join(u'\n');
}

std::optional<Failure> checkBackendReady(const QString &directory, const QString &script)
{
    const QFileInfo info(directory + script);
    if (!info.exists()) {
        const QString shown = withoutTrailingSeparator(directory, QDir::separator());
        Failure failure = couldNotStartScript(
            script,
            BackendRun::tr("There is no %1 in the program directory %2.").arg(script, shown));
        // A fresh install carries the demonstration back end in demo/ only.
        if (QFileInfo(directory + u"demo/"_s + script).isFile())
            failure.details =
                BackendRun::tr(
                    "To try the program with the demonstration back end, which changes no "
                    "firmware, copy %1 and %2 from its folder %3 into %4.")
                    .arg(backendScriptName(Backend::Analyzer), backendScriptName(Backend::Patcher),
                         QDir::toNativeSeparators(directory + u"demo"_s), shown);
        return failure;
    }
    if (!info.isFile())
        return couldNotStartScript(script, BackendRun::tr("%1 is not a regular file").arg(script));
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return couldNotStartScript(
            script, BackendRun::tr("%1 cannot be read: %2").arg(script, file.errorString()));
    return std::nullopt;
}

std::optional<LaunchPlan> trackedLaunchPlan(Backend backend, const QStringList &paths, OsFamily os,
                                            const QString &programDir, const Terminal &terminal,
                                            const QString &runDir)
{
    std::optional<LaunchPlan> plan = launchPlan(backend, paths, os, programDir);
    if (!plan || os == OsFamily::Windows)
        return plan;
    const QStringList command = QStringList{plan->program} + plan->arguments;
    if (terminal.program.isEmpty())
        return LaunchPlan{
            u"/bin/sh"_s,
            QStringList{u"-c"_s, runnerLine, shellName, runDir, u"capture"_s, QString()} + command,
            QString()};
    const QString script = backendScriptName(backend, os);
    const QString note =
        BackendRun::tr("%1 ended with exit status %2. Press Enter to close this window.")
            .arg(script);
    // The window is titled with the back end's name, not the terminal's.
    QStringList inTerminal = terminalCommand(terminal, script);
    inTerminal +=
        QStringList{u"/bin/sh"_s, u"-c"_s, runnerLine, shellName, runDir, u"hold"_s, note};
    inTerminal += command;
    return LaunchPlan{u"/bin/sh"_s,
                      QStringList{u"-c"_s, launcherLine, shellName, runDir} + inTerminal,
                      QString()};
}

BackendRun::BackendRun(QObject *parent)
    : QObject(parent)
    , m_watch(new QTimer(this))
{
    m_watch->setObjectName(u"runWatch"_s);
    m_watch->setInterval(watchInterval);
    connect(m_watch, &QTimer::timeout, this, &BackendRun::check);
}

// Leaves the run going: the program's runs outlive it.
BackendRun::~BackendRun() = default;

QString BackendRun::runFile(const QString &name) const
{
    return m_dir->filePath(name);
}

Failure BackendRun::couldNotStart(const QString &reason, const QString &details) const
{
    return couldNotStartScript(m_script, reason, details);
}

std::optional<Failure> BackendRun::start(Backend backend, const QStringList &paths,
                                         const Terminal &terminal)
{
    const QString directory = ProgramDir();
    m_script = backendScriptName(backend);
    m_terminalName = QFileInfo(terminal.program).fileName();
    if (auto failure = checkBackendReady(directory, m_script))
        return failure;
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return couldNotStart(m_dir->errorString());
    const std::optional<LaunchPlan> plan =
        trackedLaunchPlan(backend, paths, hostOs(), directory,
                          hostOs() == OsFamily::Windows ? Terminal{} : terminal, m_dir->path());
    if (!plan)
        return couldNotStart(
            tr("A path holds a line break or a double quote, which %1 cannot receive.")
                .arg(m_script));

    QProcess process;
    process.setProgram(plan->program);
    process.setArguments(plan->arguments);
    process.setWorkingDirectory(directory);
    if (auto failure = launch(process, *plan))
        return failure;
    m_watch->start();
    return std::nullopt;
}

void BackendRun::finish()
{
    m_ended = true;
    m_watch->stop();
}
