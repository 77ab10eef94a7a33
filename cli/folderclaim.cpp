#include "cli/folderclaim.h"

#include <QDeadlineTimer>

#include "model/programinfo.h"
#include "platform/instance.h"
#include "platform/localchannel.h"

namespace {

constexpr int answerTimeout = 2000; // milliseconds, as a window's start waits

} // namespace

FolderClaim::FolderClaim(QObject *parent)
    : QObject(parent)
    , server(new LocalChannelServer(
          [](QByteArrayView) -> std::optional<QByteArray> { return commandLineRunAnswer(); }, this))
{
}

std::optional<Failure> FolderClaim::claim(const QString &programDir)
{
    if (programDir.isEmpty())
        return std::nullopt; // the start-up fails on its own and says why
    const QString name = instanceServerAddress(instanceServerName(programDir, currentUserKey()));
    // Another round covers a start that took the name between the question and the listening.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ChannelCall call =
            callLocalChannel(name, presenceQuestion(), QDeadlineTimer(answerTimeout));
        if (call.outcome == ChannelCall::Answered && call.answer == commandLineRunAnswer())
            return Failure{commandLineRunText(), tr("Wait until it has ended, then start again.")};
        if (call.outcome == ChannelCall::Answered && call.answer == windowPresentAnswer())
            return Failure{
                tr("The window of %1 is open in this program folder.").arg(programName()),
                tr("Only one %1 at a time can use the program folder. Close "
                   "the window, then start again.")
                    .arg(programName())};
        if (call.outcome != ChannelCall::NothingListens)
            return Failure{tr("%1 already runs from this program folder, but it did not "
                              "answer within 2 seconds.")
                               .arg(programName()),
                           tr("Only one %1 at a time can use the program folder. Wait "
                              "until the running one answers, or end it, then start "
                              "again.")
                               .arg(programName())};
        switch (server->listen(name)) {
        case LocalChannelServer::Listen::Listening:
            return std::nullopt;
        case LocalChannelServer::Listen::Failed:
            return std::nullopt;
        case LocalChannelServer::Listen::InUse:
            // Left behind by a front end that is gone, unless someone listens there after all.
            if (nothingListensAt(name, QDeadlineTimer(answerTimeout))) {
                removeLocalChannel(name);
                if (server->listen(name) == LocalChannelServer::Listen::Listening)
                    return std::nullopt;
            }
            break;
        }
    }
    return std::nullopt;
}
