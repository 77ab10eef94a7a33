#pragma once

#include "model/appstate.h"

#include <QByteArray>
#include <QByteArrayView>

// config.pl is the patcher's input: Perl lists of [ code, mask ] entries, one list per media
// family, holding only the media codes whose speed mask the user changed.

// The family text of a label: its last four bytes with leading and trailing spaces (only ' ')
// removed.
QByteArrayView familyText(QByteArrayView label);

// "@PLUS_PATCHES = (" for exactly "+R/W", "@DASHR_PATCHES = (" for exactly "-R",
// "@DASHRW_PATCHES = (" for any other text, the empty one included.
QByteArrayView listHeader(QByteArrayView family);

// The code with trailing spaces removed; leading spaces and every other byte kept.
QByteArrayView codeText(QByteArrayView code);

// Index of the first changed record whose code text holds a control byte (below 0x20, or 0x7F),
// or -1. Such a byte would break the line structure of config.pl, so it must not be written.
qsizetype firstUnwritableChange(const AppState &state);

// The whole content of config.pl for every row of the state, each line ended by CR LF.
QByteArray patchConfigText(const AppState &state);
