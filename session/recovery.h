#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

#include "model/codeedit.h"

// The safety net for edits that nothing has written yet: a copy in the form of config.pl in
// the user's data folder, one file per firmware, named by the firmware's bytes, so that a
// front end that was killed or lost its desktop leaves them for the next Load of that firmware.

// The folder of those files.
QString recoveryFolder();
// Tests keep the files in a folder of their own (nullopt: the user's again).
void setRecoveryFolderForTesting(const std::optional<QString> &folder);

// The name of a firmware's file: the SHA-256 of its bytes. Empty when the firmware is not a
// regular file that can be read whole, or is larger than any firmware: it gets none.
QString recoveryKey(const QString &firmwarePath);
QString recoveryPath(const QString &key);
// Whether any firmware has a file: without one, no firmware's bytes need be read for a Load.
bool anyRecoveryFile();

// The edits that a recovery file holds and when it was written; none where there is no file
// or it holds no edit that Patch would write.
struct RecoveredEdits {
    QList<CodeEdit> edits;
    QDateTime written;
};
std::optional<RecoveredEdits> readRecovery(const QString &key);
