#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <cstring>

// One media code as the analyzer delivers it. The texts stay the file's raw bytes so that a
// code reaches config.pl byte for byte; only the list decodes a label for display.
struct MediaCodeRecord {
    static constexpr int codeLength = 32;
    static constexpr int labelLength = 20;

    // Fixed arrays rather than QByteArray: the largest tables hold tens of thousands of records.
    std::array<char, codeLength> code{};   // fill included
    std::array<char, labelLength> label{}; // fill included
    char kind = ' ';                       // '+' marks a plus-format media code
    quint8 speedMask = 0;
};

// A fixed-size field without the spaces that fill it at its end; every other byte kept.
inline QByteArrayView withoutTrailingSpaces(QByteArrayView text)
{
    qsizetype length = text.size();
    // Eight spaces at a time first: most of a code is its fill.
    while (length >= 8 && std::memcmp(text.data() + length - 8, "        ", 8) == 0)
        length -= 8;
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return text.first(length);
}
