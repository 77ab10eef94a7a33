#pragma once

#include <QObject>
#include <QString>

#include "platform/instance/instance.h"

class LocalChannelServer;

// What a start found of another front end in the same program folder.
enum class OtherFrontEnd {
    None,           // none runs: this start is the front end
    TookOver,       // it runs and took the request
    NoAnswer,       // something listens under the name but did not answer in time
    CommandLineRun, // a command-line run holds the folder and takes no request
    Stranger,       // another user's program listens under the name, and was told nothing
};

// Asks the front end that listens under name to take the request, waiting at most
// timeoutMs for its answer.
OtherFrontEnd handOverToRunning(const QString &name, const HandOver &handOver, int timeoutMs);

// The running front end's side: listens under the program folder's name and tells of each
// request that another start hands over.
class FrontEndServer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrontEndServer)

public:
    explicit FrontEndServer(QObject *parent = nullptr);

    // Listens under name. A name in use is taken over only from a front end that is gone: the
    // name is asked once more, and removed only when nothing answers there. False when
    // another front end listens there after all, or the name cannot be taken.
    bool listen(const QString &name);

signals:
    void handedOver(const HandOver &handOver);

private:
    LocalChannelServer *server = nullptr;
};

// The start-up's side: the front end of this program folder, this start's or the running
// one's. Ends with the code the start ends with when another front end took the request, or
// when the start cannot be sure that it is the only one: no answer, a stranger listening, no
// folder of the user's own, or something in the way of the name. Nothing when this start is
// the front end, listening with server.
std::optional<int> becomeTheFrontEnd(FrontEndServer &server, const QString &programDir,
                                     const HandOver &handOver);
