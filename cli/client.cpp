#include "cli/client.h"

#include <QCoreApplication>

#include <cstdio>
#include <utility>

#include "cli/folderclaim.h"
#include "platform/console/interrupt.h"
#include "platform/files/programdir.h"
#include "session/codelisting.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace {

void print(std::FILE *stream, const QString &text)
{
    if (text.isEmpty())
        return;
    std::fputs(qPrintable(text.endsWith(u'\n') ? text : text + u'\n'), stream);
    std::fflush(stream);
}

} // namespace

CommandLineClient::CommandLineClient(CommandLineRun run, QObject *parent)
    : QObject(parent)
    , m_run(std::move(run))
    , session(new Session(this))
    , claim(new FolderClaim(this))
    , watch(new InterruptWatch(this))
{
    session->setKeepsRecovery(false);
    connect(session, &Session::tableAppeared, this, &CommandLineClient::readTable);
    connect(session, &Session::tableFinal, this, &CommandLineClient::tableFinal);
    connect(session, &Session::reported, this, &CommandLineClient::reported);
    connect(session, &Session::patcherFinished, this, &CommandLineClient::patchFinished);
    connect(watch, &InterruptWatch::interrupted, this, &CommandLineClient::interrupted);
}

void CommandLineClient::start()
{
    // Nothing of a window that holds the folder is touched: the claim comes first.
    if (const std::optional<Failure> failure = claim->claim(ProgramDir())) {
        show({.failure = failure});
        return end(1);
    }
    // The window's first status, which asks for a Load, stays unsaid.
    if (const Report started = session->startUp(); started.failure) {
        show(started);
        return end(1);
    }
    if (m_run.kind == CommandLineRun::Kind::Apply &&
        (!show(session->takeEditsFile(m_run.edits)) ||
         !show(session->refuseOutputPath(m_run.output))))
        return end(1);
    if (!show(session->loadNamed(m_run.firmware)))
        end(1);
}

void CommandLineClient::readTable()
{
    Report report = session->readTable();
    // A table that the analyzer may still change is shown once it is final.
    if (report.failure) {
        show(report);
        return end(1);
    }
    if (report.status || report.warning)
        m_table = std::move(report);
}

void CommandLineClient::tableFinal()
{
    if (m_ended)
        return;
    if (m_table && !show(*std::exchange(m_table, std::nullopt)))
        return end(1);
    if (m_run.kind == CommandLineRun::Kind::List) {
        for (const QString &line : codeListing(session->state().rows))
            std::fputs(qPrintable(line), stdout);
        std::fflush(stdout);
        return end(0);
    }
    if (!show(session->applyTakenEdits()))
        return end(1);
    m_patching = true;
    if (!show(session->patch(m_run.output)))
        end(1);
}

void CommandLineClient::reported(const Report &report)
{
    if (m_ended)
        return;
    if (!show(report))
        end(1);
}

void CommandLineClient::patchFinished(bool written)
{
    if (m_patching)
        end(written ? 0 : 1);
}

void CommandLineClient::interrupted(int exitCode)
{
    if (m_ended)
        return;
    print(stderr, exitCode == 130 ? tr("Interrupted by Ctrl+C.") : tr("Ended on request."));
    end(exitCode);
}

bool CommandLineClient::show(const Report &report)
{
    if (report.status)
        print(stderr, *report.status);
    if (report.failure) {
        print(stderr, report.failure->what);
        print(stderr, report.failure->reason);
        print(stderr, report.failure->details);
    }
    if (report.statusAfterMessage)
        print(stderr, *report.statusAfterMessage);
    if (report.warning)
        print(stderr, *report.warning);
    if (report.information)
        print(stderr, *report.information);
    return !report.failure;
}

void CommandLineClient::end(int exitCode)
{
    if (m_ended)
        return;
    m_ended = true;
    // No back end outlives the run, as none would be watched any more.
    if (const std::optional<Failure> failure = session->endRuns()) {
        show({.failure = failure});
        exitCode = exitCode == 0 ? 1 : exitCode;
    }
    emit finished(exitCode);
}

int runCommandLine(const CommandLineRun &run)
{
    CommandLineClient client(run);
    QObject::connect(&client, &CommandLineClient::finished, QCoreApplication::instance(),
                     &QCoreApplication::exit, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&client, &CommandLineClient::start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
