#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "platform/failure.h"

class QTimer;

// The Load command's work outside the window: the stale table removed, the analyzer started on
// the firmware, and the program directory polled until the analyzer's table is there.
class FirmwareAnalysis : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirmwareAnalysis)

public:
    explicit FirmwareAnalysis(QObject *parent = nullptr);

    // Deletes a stale table and starts the analyzer on the firmware, then waits for the new
    // table. On a failure nothing is waited for.
    std::optional<Failure> start(const QString &firmwarePath);
    bool isWaiting() const;

signals:
    // The table is in the program directory; the wait is over.
    void tableAppeared();

private:
    void poll();

    QTimer *ticker = nullptr;
};
