#pragma once

#include <QByteArrayView>
#include <QString>

// The back ends write text in the system's 8-bit code page: the ANSI code page on Windows,
// Windows-1252 (Western) elsewhere.
QString decodeSystem8Bit(QByteArrayView bytes);
