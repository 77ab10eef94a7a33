#include "cli/folderclaim.h"

#include <QDeadlineTimer>

#include "model/programinfo.h"
#include "platform/instance/instance.h"
#include "platform/instance/localchannel.h"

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
    if (name.isEmpty())
        return Failure{cannotRunOnlyOnceText(), instanceFolderFailure().value_or(QString())};
    // Another round covers a start that took the name between the question and the listening.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ChannelCall call =
            callLocalChannel(name, presenceQuestion(), QDeadlineTimer(instanceAnswerTimeoutMs));
        switch (call.outcome) {
        case ChannelCall::Answered:
            if (call.answer == commandLineRunAnswer())
                return Failure{commandLineRunText(),
                               tr("Wait until it has ended, then start again.")};
            if (call.answer == windowPresentAnswer())
                return Failure{
                    tr("The window of %1 is open in this program folder.").arg(programName()),
                    tr("Only one %1 at a time can use the program folder. Close "
                       "the window, then start again.")
                        .arg(programName())};
            return Failure{notAnsweredText(), onlyOneAtATimeText()};
        case ChannelCall::NoAnswer:
            return Failure{notAnsweredText(), onlyOneAtATimeText()};
        case ChannelCall::Stranger:
            return Failure{cannotRunOnlyOnceText(), strangerListensText(name)};
        case ChannelCall::NothingListens:
            break;
        }
        switch (server->listen(name)) {
        case LocalChannelServer::Listen::Listening:
            return std::nullopt;
        case LocalChannelServer::Listen::Failed:
            break;
        case LocalChannelServer::Listen::InUse:
            // Left behind by a front end that is gone, unless someone listens there after all.
            if (nothingListensAt(name, QDeadlineTimer(instanceAnswerTimeoutMs))) {
                removeLocalChannel(name);
                if (server->listen(name) == LocalChannelServer::Listen::Listening)
                    return std::nullopt;
            }
            break;
        }
    }
    // A run beside another front end would share the folder's files with it.
    return Failure{cannotRunOnlyOnceText(), somethingInTheWayText(name)};
}
