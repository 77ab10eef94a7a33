#pragma once

#include <QByteArrayView>

// How a media code is written into config.pl so that Perl reads back exactly its bytes.

// True when the word, which holds only ASCII letters, digits and '_' and does not start with
// a digit, is one that Perl gives a meaning of its own: an operator, a function, a quote-like
// word, a block or file-handle name, __END__ and its kind, or a v-string such as v65.
bool isPerlReservedWord(QByteArrayView word, bool hasDigit);

// The longest literal that writePerlQuoted gives for a text of the given length.
constexpr qsizetype longestPerlLiteral(qsizetype length)
{
    return 2 + 2 * length;
}

// Writes the text at out as a single-quoted Perl string with '\' and '\'' escaped, which Perl
// reads as exactly the text's bytes as long as it holds no line break (config.pl is read line
// by line); returns the end of what it wrote.
char *writePerlQuoted(QByteArrayView text, char *out);
