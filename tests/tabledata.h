#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>

// One 54-byte record of the media code table, texts padded with spaces.
inline QByteArray tableRecord(const QByteArray &code, const QByteArray &label, char kind,
                              quint8 mask)
{
    QByteArray record = code.leftJustified(32, ' ', true) + label.leftJustified(20, ' ', true);
    record.append(kind);
    record.append(char(mask));
    return record;
}

// A record's fixed-length text as bytes, and filled from bytes (padded with spaces).
template <std::size_t N> QByteArray bytes(const std::array<char, N> &text)
{
    return QByteArray(text.data(), qsizetype(N));
}
template <std::size_t N> void setText(std::array<char, N> &text, QByteArrayView value)
{
    text.fill(' ');
    std::copy_n(value.data(), std::min(qsizetype(N), value.size()), text.begin());
}
