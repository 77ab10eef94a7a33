#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/failure.h"
#include "platform/run/backendrun.h"

// The patcher runs, each followed on its own until it is over; several may run at once.
class Patcher : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Patcher)

public:
    explicit Patcher(QObject *parent = nullptr);

    // Starts the patcher in the program folder on the firmware, writing the patched firmware
    // to outputPath. It reads config.pl from the program folder. The run's signals name it by
    // number.
    std::optional<Failure> start(int number, const QString &programDir, const QString &firmwarePath,
                                 const QString &outputPath);

    // Ends every run with all it started, waiting until they are gone; nothing is told of their
    // ends. Gives why one could not be ended.
    std::optional<Failure> stopAll();

    // The run started last, as Show Back-End Output tells of it; none before the first.
    std::optional<LastRun> lastRun() const { return m_lastRun; }

signals:
    // The run to outputPath is over: ended, or its terminal failed to start it.
    void finished(int number, const QString &outputPath, const RunOutcome &outcome);
    // The terminal has not run the patcher within the grace; the run is still followed.
    void notStartedYet(const Failure &notice);

private:
    int m_newest = 0; // the number of the run started last
    std::optional<LastRun> m_lastRun;
};
