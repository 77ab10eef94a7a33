#pragma once

#include <QList>
#include <QString>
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
    char kind = ' ';  // '+' marks a plus-format media code
    quint8 speedMask = 0;
};

// The state the main window's operations share. Element i of the three arrays belongs to
// entry i of the list while codeCount is at least 1.
struct AppState {
    bool editReady = false;
    qint16 codeCount = 0;
    QList<MediaCodeRecord> records;
    QList<qint16> speedMasks;
    QList<qint16> loadedMasks;
    QString firmwarePath;
    QString firmwareName;
};
