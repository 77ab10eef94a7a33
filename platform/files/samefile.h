#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// True when both paths exist and name one file, however they reach it: through links, another
// case of the name on a file system that ignores case, or a second hard link.
bool isSameFile(const QString &a, const QString &b);

// Where a write to path lands, as the system finds it: every link at the path followed (a
// dangling one too, since the write creates its target), a relative target taken from the
// link's folder as the system resolves it, and the folder resolved link by link, so that
// "link/.." is the folder above the link's target. Absolute, with "/" separators.
QString writeTarget(const QString &path);

// What tells one state of a file from another without reading it: a file replaced, rewritten
// or merely touched has another identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 file = 0;
    qint64 size = 0;
    qint64 modified = 0; // in the system's own units, as fine as it keeps them
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};
// The identity of the file that path leads to, nothing when there is none.
std::optional<FileIdentity> fileIdentity(const QString &path);
