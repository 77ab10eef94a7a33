#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "model/appstate.h"
#include "model/codeedit.h"

// Edits read from a config.pl, applied to the table that is loaded now.

struct AppliedEdits {
    QList<qint16> masks;          // every row's speed mask afterwards, by row index
    qsizetype applied = 0;        // the edits that found their code
    QList<QByteArray> notCarried; // the edits' codes that no row holds, each once, in order
    QList<qsizetype> rows = {};   // the rows that took an edit, in the edits' order
};

// A code matches the row whose code field holds exactly its bytes, then spaces to the end.
// When the table holds a code more than once, the n-th edit of that code goes to its n-th row
// (so a file written from a table gives each row its own mask back); edits beyond the table's
// count of the code go nowhere. An edit's mask is taken as written, bits 5 to 7 included,
// except that a plus-format code never gains the 1x bit. Rows without an edit keep their mask.
AppliedEdits applyEdits(const CodeRows &rows, const QList<CodeEdit> &edits);

// The edits of an earlier table of the same firmware given to the one that replaces it, by
// the rule of applyEdits: the n-th row of a code to its n-th row. Only rows that were changed
// carry their mask; the others take the new table's own. notCarried names each edited code
// that the new table holds fewer times than the earlier one, once, in table order.
AppliedEdits carryEdits(const CodeRows &earlier, const CodeRows &rows);

// The one warning when a table read again lacks codes that were edited: empty when none is
// missing.
QString lostEditsText(const QList<QByteArray> &codes);

// The one message after applying: how many edits were applied, and which codes this firmware
// does not carry (the first few by name).
QString appliedEditsText(const AppliedEdits &result);
