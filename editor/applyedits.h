#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

#include "model/appstate.h"
#include "model/codeedit.h"

// Edits read from a config.pl, applied to the table that is loaded now.

struct AppliedEdits {
    QList<qint16> masks;          // every row's speed mask afterwards, by row index
    qsizetype applied = 0;        // the edits that found their code
    QList<QByteArray> notCarried; // the edits' codes that no row holds, each once, in order
    // The codes that the file gives more edits than the table has rows of, each once, in order.
    QList<QByteArray> heldFewerTimes;
    // The first edit that Patch cannot have written, by its index among the edits: a mask
    // beyond the five speeds, or 1x for a plus-format code. The whole file is refused then,
    // and masks are the rows' own.
    struct Refused {
        qsizetype edit = 0;
        QByteArray code;
        qint16 mask = 0;
        bool plusFormat1x = false; // else the mask holds more than the five speeds
    };
    std::optional<Refused> refused;
    QList<qsizetype> rows = {}; // the rows that took an edit, in the edits' order
};

// A code matches the row whose code field holds exactly its bytes, then spaces to the end.
// When the table holds a code more than once, the n-th edit of that code goes to its n-th row
// (so a file written from a table gives each row its own mask back); edits beyond the table's
// count of the code go nowhere, and the code is named. Rows without an edit keep their mask.
// An edit that the speed boxes cannot give refuses every edit: a mask with a bit beyond the
// five speeds (whether or not its code is carried), or 1x for a plus-format code.
AppliedEdits applyEdits(const CodeRows &rows, const QList<CodeEdit> &edits);

// The edits of an earlier table of the same firmware given to the one that replaces it, by
// the rule of applyEdits: the n-th row of a code to its n-th row. Only rows that were changed
// carry their mask; the others take the new table's own, and a code that turned plus-format
// loses the 1x it cannot show. notCarried names each edited code that the new table holds
// fewer times than the earlier one, once, in table order. Nothing is refused.
AppliedEdits carryEdits(const CodeRows &earlier, const CodeRows &rows);

// The one warning when a table read again lacks codes that were edited: empty when none is
// missing.
QString lostEditsText(const QList<QByteArray> &codes);

// The one message after applying: how many edits were applied, which codes this firmware
// does not carry and which it holds fewer times than the file (the first few by name).
QString appliedEditsText(const AppliedEdits &result);
// Its second part alone: which codes this firmware does not carry, or holds fewer times than
// the file; empty when it holds them all.
QString notCarriedText(const AppliedEdits &result);
// Why the file was refused, its line given as in the file.
QString refusedEditText(const AppliedEdits::Refused &refused, qsizetype line);
