#pragma once

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include "model/appstate.h"

// The analyzer's media code table (fe_input.dat): a bare run of fixed-size records.
namespace CodeTable {
constexpr qint64 recordSize = 54;
// The largest table the program takes; it counts the entries in a qint16.
constexpr qint64 maxRecords = 32766;

struct Parsed {
    QList<CodeRow> rows; // one per whole record, each loaded with its own mask; empty when tooMany
    qint64 recordCount = 0;   // whole records in the bytes, also when tooMany
    qint64 leftoverBytes = 0; // bytes after the last whole record
    bool tooMany = false;     // recordCount > maxRecords
};

// Takes every byte as it is; bytes after the last whole record are reported, not read.
Parsed parse(QByteArrayView bytes);

// Fills one row per whole record of records, from rows on, each loaded with its own mask.
void fillRows(QByteArrayView records, CodeRow *rows);
} // namespace CodeTable
