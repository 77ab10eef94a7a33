#include "app/frontendinstance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>

#include <cstdio>

#include "app/programicon.h"
#include "model/programinfo.h"
#include "platform/localchannel.h"
#include "platform/messages.h"

namespace {

// How long a running front end has to answer. It answers from its event loop, which on a
// busy machine may not run for a while: two seconds have been crossed with nothing wrong.
constexpr int answerTimeout = 10000; // milliseconds

} // namespace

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
    if (!nothingListensAt(name, QDeadlineTimer(answerTimeout)))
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

QString notSureToRunOnce()
{
    return QCoreApplication::translate(
               "FrontEndInstance",
               "%1 cannot make sure that it runs only once from this program folder.")
        .arg(programName());
}

} // namespace

std::optional<int> becomeTheFrontEnd(FrontEndServer &server, const QString &programDir,
                                     const HandOver &handOver)
{
    if (programDir.isEmpty())
        return std::nullopt; // the start-up fails on its own and says why
    const QString name = instanceServerAddress(instanceServerName(programDir, currentUserKey()));
    if (name.isEmpty())
        return endTheStart({notSureToRunOnce(), instanceFolderFailure().value_or(QString())});
    // A second try covers a start that took the name between the question and the listening.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (handOverToRunning(name, handOver, answerTimeout)) {
        case OtherFrontEnd::TookOver:
            return 0;
        case OtherFrontEnd::CommandLineRun:
            return endTheStart(
                {commandLineRunText(),
                 QCoreApplication::translate("FrontEndInstance",
                                             "Wait until it has ended, then start again.")});
        case OtherFrontEnd::NoAnswer: {
            Failure failure{
                QCoreApplication::translate(
                    "FrontEndInstance",
                    "%1 already runs from this program folder, but it did not answer within "
                    "%2 seconds.")
                    .arg(programName(), QString::number(answerTimeout / 1000)),
                QCoreApplication::translate(
                    "FrontEndInstance",
                    "Only one %1 at a time can use the program folder. Wait until the running "
                    "one answers, or end it, then start again.")
                    .arg(programName())};
            if (!handOver.firmware.isEmpty())
                failure.reason = QCoreApplication::translate("FrontEndInstance",
                                                             "The firmware %1 was not loaded.")
                                     .arg(handOver.firmware) +
                                 u'\n' + failure.reason;
            return endTheStart(failure);
        }
        case OtherFrontEnd::Stranger:
            return endTheStart(
                {notSureToRunOnce(),
                 QCoreApplication::translate("FrontEndInstance",
                                             "A program of another user listens at %1, where "
                                             "only yours may. It was told nothing.")
                     .arg(QDir::toNativeSeparators(name))});
        case OtherFrontEnd::None:
            if (server.listen(name))
                return std::nullopt;
            break;
        }
    }
    // A second front end in the same folder would share its files with the first one.
    return endTheStart(
        {notSureToRunOnce(),
         QCoreApplication::translate("FrontEndInstance",
                                     "Something that is not a running %1 is in the way at %2. "
                                     "Remove it, then start again.")
             .arg(programName(), QDir::toNativeSeparators(name))});
}
