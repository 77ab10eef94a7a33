#pragma once

#include <QFile>
#include <QIODevice>
#include <QString>

#include <optional>

// A file that the user named (a firmware, an edits file) is read only when it is a regular
// file: a named pipe or a device would keep the window waiting on its first read or even its
// opening.

// Opens file for reading without waiting on what the name leads to, then keeps it open only
// when it is a regular file. Returns why not otherwise, as the reason of a failure: the
// system's, or what the name is instead ("NAME is a named pipe, not a file.").
std::optional<QString> openUserFile(QFile &file, QIODevice::OpenMode extraMode = {});
// Why the existing path is no regular file, asked without opening it; nothing for a regular
// file and for a path that leads nowhere.
std::optional<QString> notARegularFile(const QString &path);
