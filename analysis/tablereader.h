#pragma once

#include <QString>

#include <optional>

#include "model/appstate.h"
#include "platform/failure.h"

class QIODevice;

// What reading the analyzer's table gave: its rows, or why it could not be read.
struct TableRead {
    std::optional<Failure> failure; // set: the table could not be read, rows is empty
    CodeRows rows;
    qint64 leftoverBytes = 0; // bytes after the last whole record, ignored
};

// Reads the media code table from the device, opening it unless it is open; name is how
// messages call it. Every byte is taken as it is, and bytes after the last whole record are
// reported, not read. The program, its tests and the fuzz target all read tables here.
TableRead readCodeTable(QIODevice &device, const QString &name);
// Reads the table in the file at path as readCodeTable does, once it is known to be a regular
// file: something else in its place would hold the window on its first read.
TableRead readCodeTableFile(const QString &path, const QString &name);

// The warning for a table that ends in an incomplete record.
QString leftoverWarning(const QString &fileName, qint64 leftoverBytes);
