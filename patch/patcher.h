#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/backendrun.h"
#include "platform/failure.h"

// What the user is told when a patcher run has ended: a status line, or a failure to show.
struct PatchReport {
    QString statusText;
    std::optional<Failure> failure;
};

PatchReport patchReport(const QString &outputPath, const RunEnd &end, bool outputExists);

// The patcher runs, each reported on its own when it ends; several may run at once.
class Patcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Patcher)

public:
    explicit Patcher(QObject *parent = nullptr);

    // Starts the patcher on the firmware, writing the patched firmware to outputPath. It reads
    // config.pl from the program directory.
    std::optional<Failure> start(const QString &firmwarePath, const QString &outputPath);

signals:
    void patcherEnded(const PatchReport &report);
    void patcherFailedToStart(const Failure &failure);
};
