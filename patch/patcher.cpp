#include "patch/patcher.h"

#include "platform/backend.h"

std::optional<Failure> startPatcher(const QString &firmwarePath, const QString &outputPath)
{
    return startBackend(Backend::Patcher, {firmwarePath, outputPath});
}
