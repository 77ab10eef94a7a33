#pragma once

#include <QByteArrayView>

#include <array>
#include <cstddef>

// How a media code is written into config.pl so that Perl reads back exactly its bytes.

// True when the word, which holds only ASCII letters, digits and '_' and does not start with
// a digit, is one that Perl gives a meaning of its own: an operator, a function, a quote-like
// word, a block or file-handle name, __END__ and its kind, or a v-string such as v65.
bool isPerlReservedWord(QByteArrayView word, bool hasDigit);

// True when Perl reads the text, written bare, as a string of exactly its own bytes: ASCII
// letters, digits and '_', not starting with a digit, and not a reserved word. The text is
// the given length at the start of a fixed-size field that spaces fill up after it (a media
// code in its record). Every changed code of a table passes here, so the field is tested
// whole without an early exit, which compiles to a few vector compares: the text is one word
// when the field holds as many word bytes as the text is long.
template <std::size_t N>
bool isPerlBareWordInField(const std::array<char, N> &field, qsizetype length)
{
    if (length <= 0 || (field[0] >= '0' && field[0] <= '9'))
        return false;
    static_assert(N < 256, "the count of word bytes is kept in a byte");
    unsigned char wordBytes = 0, digits = 0;
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
        const bool digit = static_cast<unsigned char>(byte - '0') < 10;
        wordBytes = static_cast<unsigned char>(wordBytes + (letter | digit | (byte == '_')));
        digits |= static_cast<unsigned char>(digit);
    }
    return wordBytes == length &&
           !isPerlReservedWord(QByteArrayView(field.data(), length), digits != 0);
}

// The longest literal that writePerlQuoted gives for a text of the given length.
constexpr qsizetype longestPerlLiteral(qsizetype length)
{
    return 2 + 2 * length;
}

// Writes the text at out as a single-quoted Perl string with '\' and '\'' escaped, which Perl
// reads as exactly the text's bytes as long as it holds no line break (config.pl is read line
// by line); returns the end of what it wrote.
char *writePerlQuoted(QByteArrayView text, char *out);
