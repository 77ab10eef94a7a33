#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/failure.h"

class LocalChannelServer;

// A command-line run's hold on the program folder: one front end per program folder, a window
// or a run. It listens where a window would, and answers every start that asks there, a
// window's included, that a command-line run holds the folder.
class FolderClaim : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderClaim)

public:
    explicit FolderClaim(QObject *parent = nullptr);

    // Claims the program folder, or says who holds it or why it cannot be claimed: as for a
    // window, a run never shares its folder with another front end.
    std::optional<Failure> claim(const QString &programDir);

private:
    LocalChannelServer *server = nullptr;
};
