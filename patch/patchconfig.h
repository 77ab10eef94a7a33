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

// The code with trailing spaces removed; leading spaces and every other byte kept. config.pl
// gives the patcher exactly these bytes (see perlliteral.h).
QByteArrayView codeText(QByteArrayView code);

// Index of the first changed record whose code holds a line break (CR or LF), or -1. Every line
// of config.pl ends in CR LF and a patcher may read it line by line or with CR LF turned into
// LF, so a line break inside a code would not come back as written. Every other byte, NUL
// included, Perl reads back unchanged inside the code's quotes.
qsizetype firstUnwritableChange(const AppState &state);

// The whole content of config.pl for every row of the state, each line ended by CR LF.
QByteArray patchConfigText(const AppState &state);

// Both of the above in one pass over the rows, as the Patch command needs them: the text, or,
// where a changed code holds a line break, no text and the index of the first such record.
struct CheckedPatchConfig {
    QByteArray text;
    qsizetype firstUnwritable = -1;
};
CheckedPatchConfig checkedPatchConfigText(const AppState &state);
