/*
 * Exchanges one line for one line over a local pipe: the caller connects, writes its request and
 * waits for an answer that ends in a newline, while the server hands a complete line to its
 * responder and closes the connection after the answer. The caller blocks, with one deadline
 * shared by its connect and read steps; the server works from socket signals and so needs a
 * running event loop.
 */
#include "platform/localchannel.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <algorithm>
#include <limits>

namespace {

// No one listens under the pipe's name.
bool nothingListens(const QLocalSocket &socket)
{
    return socket.error() == QLocalSocket::ServerNotFoundError ||
           socket.error() == QLocalSocket::ConnectionRefusedError;
}

int remaining(QDeadlineTimer deadline)
{
    // remainingTime() is -1 for a deadline that never ends, which the socket's wait functions also
    // take as no limit. A wait longer than an int holds, such as 3,000,000,000 ms, is cut to
    // 2,147,483,647.
    const qint64 left = deadline.remainingTime();
    return left < 0 ? -1 : int(std::min<qint64>(left, std::numeric_limits<int>::max()));
}

} // namespace

ChannelCall callLocalChannel(const QString &address, QByteArrayView request,
                             QDeadlineTimer deadline)
{
    QLocalSocket socket;
    socket.connectToServer(address);
    if (!socket.waitForConnected(remaining(deadline)))
        return {nothingListens(socket) ? ChannelCall::NothingListens : ChannelCall::NoAnswer, {}};
    socket.write(request.data(), request.size());
    // The answer can come in pieces, so the wait goes on until a newline is buffered. Too many
    // bytes without one, an expired deadline or a closed connection gives NoAnswer.
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() >= longestChannelRequest || deadline.hasExpired() ||
            !socket.waitForReadyRead(remaining(deadline)))
            return {ChannelCall::NoAnswer, {}};
    }
    return {ChannelCall::Answered, socket.readLine()};
}

bool nothingListensAt(const QString &address, QDeadlineTimer deadline)
{
    QLocalSocket probe;
    probe.connectToServer(address);
    return !probe.waitForConnected(remaining(deadline)) && nothingListens(probe);
}

void removeLocalChannel(const QString &address)
{
    QLocalServer::removeServer(address);
}

struct LocalChannelServer::Private {
    explicit Private(Responder respond)
        : responder(std::move(respond))
    {
    }

    Responder responder;
    QLocalServer server;
};

LocalChannelServer::LocalChannelServer(Responder responder, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(std::move(responder)))
{
    // Only this user's starts may connect.
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() >= longestChannelRequest)
                        socket->abort();
                    return;
                }
                // A line cut off by the size limit lacks its newline, so the responder is not
                // asked and the connection is dropped without an answer.
                const QByteArray line = socket->readLine(longestChannelRequest + 1);
                const std::optional<QByteArray> answer =
                    line.endsWith('\n') ? d->responder(line) : std::nullopt;
                if (!answer) {
                    socket->abort();
                    return;
                }
                socket->write(*answer);
                socket->flush();
                // Closing waits for answer bytes still to be written; abort() would throw them
                // away.
                socket->disconnectFromServer();
            });
        }
    });
}

LocalChannelServer::~LocalChannelServer() = default;

LocalChannelServer::Listen LocalChannelServer::listen(const QString &address)
{
    // A server that already listens refuses a second listen(), so closing first lets the address
    // be changed.
    d->server.close();
    if (d->server.listen(address))
        return Listen::Listening;
    return d->server.serverError() == QAbstractSocket::AddressInUseError ? Listen::InUse
                                                                         : Listen::Failed;
}
