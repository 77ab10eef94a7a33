#include "patch/patcher.h"

#include "platform/run/backend.h"

Patcher::Patcher(QObject *parent)
    : QObject(parent)
{
}

std::optional<Failure> Patcher::start(int number, const QString &programDir,
                                      const QString &firmwarePath, const QString &outputPath)
{
    auto *run = new BackendRun(this);
    connect(run, &BackendRun::finished, this,
            [this, run, number, outputPath](const RunOutcome &outcome) {
                if (number == m_newest)
                    m_lastRun = run->lastRun();
                run->deleteLater();
                emit finished(number, outputPath, outcome);
            });
    connect(run, &BackendRun::notStartedYet, this, &Patcher::notStartedYet);
    if (auto failure = run->start(Backend::Patcher, {firmwarePath, outputPath}, programDir,
                                  findTerminal(), LateStart::Awaited)) {
        delete run;
        return failure;
    }
    m_newest = number;
    m_lastRun = run->lastRun();
    return std::nullopt;
}

std::optional<Failure> Patcher::stopAll()
{
    std::optional<Failure> failure;
    for (BackendRun *run : findChildren<BackendRun *>(Qt::FindDirectChildrenOnly)) {
        run->disconnect(this);
        if (std::optional<Failure> left = run->stop(); left && !failure)
            failure = left;
        run->deleteLater();
    }
    return failure;
}
