#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

#include "model/codeedit.h"
#include "platform/failure.h"

// A config.pl read back as edits, so that the edits of one firmware can be carried to the
// next. Only the lines that Patch itself writes are understood; the file is never run.

// What reading an edits file gave: its entries, or why the whole file was refused.
struct EditsRead {
    std::optional<Failure> failure; // set: the file is refused whole and edits is empty
    qsizetype refusedLine = 0;      // the line at fault, counted from 1; 0 when none is
    QList<CodeEdit> edits;          // in the order of the file
    QList<qsizetype> lines;         // the line of each edit, counted from 1
};

// Reads the text of a config.pl. Every line ends in CR LF or LF (the last one may lack it):
// the comment line and the two switches that Patch writes first, then each of the three
// lists at most once, opened by its header, holding entries "[ CODE, MASK ]," and closed by
// ");", and "1;" last. CODE is a bare word that Perl reads as itself or a single-quoted string
// with '\' and '\'' escaped, at most one code field long, not ending in a space and without
// a line break; MASK is a decimal number from 0 to 255 without leading zeros. Any other line,
// and a file that ends before "1;", refuses the file with the line's number. name is the
// file as messages show it.
EditsRead readEdits(QByteArrayView text, const QString &name);

// Reads the file at path whole, then its text as readEdits does.
EditsRead readEditsFile(const QString &path);
// The failure of a file refused whole for the reason given; name is the file as messages show
// it.
Failure editsFileRefused(const QString &name, const QString &reason);
