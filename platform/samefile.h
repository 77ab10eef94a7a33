#pragma once

#include <QString>

// True when both paths exist and name one file, however they reach it: through links, another
// case of the name on a file system that ignores case, or a second hard link.
bool isSameFile(const QString &a, const QString &b);
