#include "app/frontendinstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>

#include "model/programinfo.h"
#include "platform/messages.h"

namespace {

// The longest request line taken; a path is far shorter.
constexpr qint64 longestRequest = 64 * 1024;
constexpr int answerTimeout = 2000; // milliseconds

// No one listens under the socket's name: there is no socket, or one that a front end left
// behind as it ended.
bool nothingListens(const QLocalSocket &socket)
{
    return socket.error() == QLocalSocket::ServerNotFoundError ||
           socket.error() == QLocalSocket::ConnectionRefusedError;
}

} // namespace

OtherFrontEnd handOverToRunning(const QString &name, const HandOver &handOver, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return nothingListens(socket) ? OtherFrontEnd::None : OtherFrontEnd::NoAnswer;
    socket.write(handOverMessage(handOver));
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return OtherFrontEnd::NoAnswer;
    }
    return socket.readLine() == handOverAnswer() ? OtherFrontEnd::TookOver
                                                 : OtherFrontEnd::NoAnswer;
}

FrontEndServer::FrontEndServer(QObject *parent)
    : QObject(parent)
    , server(new QLocalServer(this))
{
    // Only this user's starts may hand a firmware over.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &FrontEndServer::takeConnection);
}

bool FrontEndServer::listen(const QString &name)
{
    if (server->listen(name))
        return true;
    if (server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Another start may have taken the name since it was last asked: ask once more, and
    // remove it only when it is certainly left behind.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(answerTimeout) || !nothingListens(probe))
        return false;
    QLocalServer::removeServer(name);
    return server->listen(name);
}

void FrontEndServer::takeConnection()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > longestRequest)
                    socket->abort();
                return;
            }
            const std::optional<HandOver> handOver = parseHandOver(socket->readLine());
            if (!handOver) {
                socket->abort();
                return;
            }
            socket->write(handOverAnswer());
            socket->flush();
            socket->disconnectFromServer();
            emit handedOver(*handOver);
        });
    }
}

std::optional<int> becomeTheFrontEnd(FrontEndServer &server, const QString &programDir,
                                     const HandOver &handOver)
{
    if (programDir.isEmpty())
        return std::nullopt; // the start-up fails on its own and says why
    const QString name = instanceServerAddress(instanceServerName(programDir, currentUserKey()));
    // A second try covers a start that took the name between the question and the listening.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (handOverToRunning(name, handOver, answerTimeout)) {
        case OtherFrontEnd::TookOver:
            return 0;
        case OtherFrontEnd::NoAnswer: {
            const Failure failure{
                QCoreApplication::translate(
                    "FrontEndInstance",
                    "%1 already runs from this program folder, but it did not answer within "
                    "2 seconds.")
                    .arg(programName()),
                QCoreApplication::translate(
                    "FrontEndInstance",
                    "Only one %1 at a time can use the program folder. Wait until the running "
                    "one answers, or end it, then start again.")
                    .arg(programName())};
            std::fputs(qPrintable(failure.what + u'\n' + failure.reason + u'\n'), stderr);
            reportFailure(nullptr, failure);
            return 1;
        }
        case OtherFrontEnd::None:
            if (server.listen(name))
                return std::nullopt;
            break;
        }
    }
    // The name cannot be had: this front end runs on its own, as before.
    return std::nullopt;
}
