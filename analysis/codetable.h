#pragma once

#include "app/appstate.h"

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

// The analyzer's media code table (fe_input.dat): a bare run of fixed-size records.
namespace CodeTable {
constexpr qint64 recordSize = 54;
// The largest table the program takes; it counts the entries in a qint16.
constexpr qint64 maxRecords = 32766;

struct Parsed {
    QList<MediaCodeRecord> records; // empty when tooMany
    qint64 recordCount = 0;         // whole records in the bytes, also when tooMany
    qint64 leftoverBytes = 0;       // bytes after the last whole record
    bool tooMany = false;           // recordCount > maxRecords
};

// Takes every byte as it is; bytes after the last whole record are reported, not read.
Parsed parse(QByteArrayView bytes);
} // namespace CodeTable
