#include "app/frontendinstance.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <cstdio>

#include "app/programicon.h"
#include "model/programinfo.h"
#include "platform/dialogs/messages.h"
#include "platform/instance/localchannel.h"

OtherFrontEnd handOverToRunning(const QString &name, const HandOver &handOver, int timeoutMs)
{
    const ChannelCall call =
        callLocalChannel(name, handOverMessage(handOver), QDeadlineTimer(timeoutMs));
    switch (call.outcome) {
    case ChannelCall::NothingListens:
        return OtherFrontEnd::None;
    case ChannelCall::NoAnswer:
        return OtherFrontEnd::NoAnswer;
    case ChannelCall::Stranger:
        return OtherFrontEnd::Stranger;
    case ChannelCall::Answered:
        break;
    }
    if (call.answer == commandLineRunAnswer())
        return OtherFrontEnd::CommandLineRun;
    return call.answer == handOverAnswer() ? OtherFrontEnd::TookOver : OtherFrontEnd::NoAnswer;
}

FrontEndServer::FrontEndServer(QObject *parent)
    : QObject(parent)
    , server(new LocalChannelServer(
          [this](QByteArrayView line) -> std::optional<QByteArray> {
              // A command-line run asks who holds the folder before it takes it.
              if (isPresenceQuestion(line))
                  return windowPresentAnswer();
              const std::optional<HandOver> handOver = parseHandOver(line);
              if (!handOver)
                  return std::nullopt;
              // Told once the answer is on its way: whatever the window then does with the
              // request, a question about unsaved edits included, keeps no start waiting.
              QMetaObject::invokeMethod(
                  this, [this, taken = *handOver] { emit handedOver(taken); },
                  Qt::QueuedConnection);
              return handOverAnswer();
          },
          this))
{
}

bool FrontEndServer::listen(const QString &name)
{
    switch (server->listen(name)) {
    case LocalChannelServer::Listen::Listening:
        return true;
    case LocalChannelServer::Listen::Failed:
        return false;
    case LocalChannelServer::Listen::InUse:
        break;
    }
    // Another start may have taken the name since it was last asked: ask once more, and
    // remove it only when it is certainly left behind.
    if (!nothingListensAt(name, QDeadlineTimer(instanceAnswerTimeoutMs)))
        return false;
    removeLocalChannel(name);
    return server->listen(name) == LocalChannelServer::Listen::Listening;
}

namespace {

// Tells why this start ends without a window, on standard error too, as there may be no
// desktop to show it; the start then ends with status 1.
int endTheStart(const Failure &failure)
{
    std::fputs(qPrintable(failure.what + u'\n' + failure.reason + u'\n'), stderr);
    // The box stands for the program, which shows no window of its own this time.
    QApplication::setWindowIcon(programIcon());
    reportFailure(nullptr, failure);
    return 1;
}

} // namespace

std::optional<int> becomeTheFrontEnd(FrontEndServer &server, const QString &programDir,
                                     const HandOver &handOver)
{
    if (programDir.isEmpty())
        return std::nullopt; // the start-up fails on its own and says why
    const QString name = instanceServerAddress(instanceServerName(programDir, currentUserKey()));
    if (name.isEmpty())
        return endTheStart({cannotRunOnlyOnceText(), instanceFolderFailure().value_or(QString())});
    // A second try covers a start that took the name between the question and the listening.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (handOverToRunning(name, handOver, instanceAnswerTimeoutMs)) {
        case OtherFrontEnd::TookOver:
            return 0;
        case OtherFrontEnd::CommandLineRun:
            return endTheStart(
                {commandLineRunText(),
                 QCoreApplication::translate("FrontEndInstance",
                                             "Wait until it has ended, then start again.")});
        case OtherFrontEnd::NoAnswer: {
            Failure failure{notAnsweredText(), onlyOneAtATimeText()};
            if (!handOver.firmware.isEmpty())
                failure.reason = QCoreApplication::translate("FrontEndInstance",
                                                             "The firmware %1 was not loaded.")
                                     .arg(handOver.firmware) +
                                 u'\n' + failure.reason;
            return endTheStart(failure);
        }
        case OtherFrontEnd::Stranger:
            return endTheStart({cannotRunOnlyOnceText(), strangerListensText(name)});
        case OtherFrontEnd::None:
            if (server.listen(name))
                return std::nullopt;
            break;
        }
    }
    // A second front end in the same folder would share its files with the first one.
    return endTheStart({cannotRunOnlyOnceText(), somethingInTheWayText(name)});
}
