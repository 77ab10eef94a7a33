#pragma once

#include <QtGlobal>

#include <array>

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
