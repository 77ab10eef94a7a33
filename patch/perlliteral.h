#pragma once

#include <QByteArrayView>

// How a media code is written into config.pl so that Perl reads back exactly its bytes.

// True when Perl reads the text, written bare, as a string of exactly its own bytes: ASCII
// letters, digits and '_', not starting with a digit, and not a word that Perl gives a
// meaning of its own (an operator, a function, a quote-like word, a block or file-handle
// name, __END__ and its kind, a v-string such as v65).
bool isPerlBareWord(QByteArrayView text);

// The longest literal that writePerlLiteral gives for a text of the given length.
constexpr qsizetype longestPerlLiteral(qsizetype length)
{
    return 2 + 2 * length;
}

// Writes the text at out as a bare word when Perl reads it as itself, else as a single-quoted
// string with '\' and '\'' escaped; returns the end of what it wrote. Perl reads every byte of
// a single-quoted string as it is, so the text must only hold no line break: config.pl is read
// line by line.
char *writePerlLiteral(QByteArrayView text, char *out);
