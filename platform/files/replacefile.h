#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Replaces the file at path with one that holds data, whole or not at all: the new content is
// written under a temporary name in the same folder, synced to disk and then renamed over
// path. A symbolic link at path is itself replaced, never the file that it points to. An
// existing file that is not writable is left as it is. Gives the reason when it fails; the
// previous file is then as it was and no temporary file is left behind.
std::optional<QString> replaceFile(const QString &path, QByteArrayView data);
