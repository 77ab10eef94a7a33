// The local channel between starts written with Qt's local server and socket, as the Windows
// build has it, with the Unix peer check: built only into bench/window-probe.cpp's twin
// quarnel-window-probe-qt-channel, whose start-up is timed beside the program's own socket.
// Its definitions take the place of platform/instance/localchannel_unix.cpp's, which the linker
// then leaves out of the static library.
#include "platform/instance/localchannel.h"

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>

#include <sys/socket.h>
#include <unistd.h>

namespace {

bool nothingListens(const QLocalSocket &socket)
{
    return socket.error() == QLocalSocket::ServerNotFoundError ||
           socket.error() == QLocalSocket::ConnectionRefusedError;
}

bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
               0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

int remaining(QDeadlineTimer deadline)
{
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
    if (!peerIsThisUser(socket))
        return {ChannelCall::Stranger, {}};
    socket.write(request.data(), request.size());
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
    QList<QPointer<QLocalSocket>> callers; // oldest first

    void take(QLocalSocket *socket)
    {
        callers.removeIf([](const QPointer<QLocalSocket> &c) {
            return !c || c->state() == QLocalSocket::UnconnectedState;
        });
        if (callers.size() >= channelCallersAtOnce)
            callers.takeFirst()->abort();
        callers.append(socket);
        QTimer::singleShot(channelCallerIdleMs, socket, [socket] {
            if (!socket->canReadLine())
                socket->abort();
        });
    }
};

LocalChannelServer::LocalChannelServer(Responder responder, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(std::move(responder)))
{
    d->server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(*socket)) {
                socket->abort();
                continue;
            }
            d->take(socket);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() >= longestChannelRequest)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(longestChannelRequest + 1);
                const std::optional<QByteArray> answer =
                    line.endsWith('\n') ? d->responder(line) : std::nullopt;
                if (!answer) {
                    socket->abort();
                    return;
                }
                socket->write(*answer);
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
}

LocalChannelServer::~LocalChannelServer() = default;

LocalChannelServer::Listen LocalChannelServer::listen(const QString &address)
{
    d->server.close();
    if (d->server.listen(address))
        return Listen::Listening;
    return d->server.serverError() == QAbstractSocket::AddressInUseError ? Listen::InUse
                                                                         : Listen::Failed;
}
