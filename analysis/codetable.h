#pragma once

#include <QtGlobal>

// The analyzer's media code table (fe_input.dat): a bare run of fixed-size records.
namespace CodeTable {
constexpr qint64 recordSize = 54;
// The largest table the program takes; it counts the entries in a qint16.
constexpr qint64 maxRecords = 32766;
} // namespace CodeTable
