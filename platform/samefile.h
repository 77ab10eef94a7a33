#pragma once

#include <QString>

// True when both paths exist and name one file, however they reach it: through links, another
// case of the name on a file system that ignores case, or a second hard link.
bool isSameFile(const QString &a, const QString &b);

// Where a write to path lands, as the system finds it: every link at the path followed (a
// dangling one too, since the write creates its target), a relative target taken from the
// link's folder as the system resolves it, and the folder resolved link by link, so that
// "link/.." is the folder above the link's target. Absolute, with "/" separators.
QString writeTarget(const QString &path);
