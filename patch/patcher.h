#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/failure.h"
#include "platform/run/backendrun.h"

// The patcher runs, each followed on its own until it ends; several may run at once.
class Patcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Patcher)

public:
    explicit Patcher(QObject *parent = nullptr);

    // Starts the patcher on the firmware, writing the patched firmware to outputPath. It reads
    // config.pl from the program directory. The run's signals name it by number.
    std::optional<Failure> start(int number, const QString &firmwarePath,
                                 const QString &outputPath);

    // Ends every run with all it started, waiting until they are gone; nothing is told of their
    // ends. Gives why one could not be ended.
    std::optional<Failure> stopAll();

signals:
    // The run to outputPath has ended.
    void patcherEnded(int number, const QString &outputPath, const RunEnd &end);
    void patcherFailedToStart(int number, const QString &outputPath, const Failure &failure);
    // The terminal has not run the patcher within the grace; the run is still followed.
    void patcherNotStartedYet(const Failure &notice);
};
