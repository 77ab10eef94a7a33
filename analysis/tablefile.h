#pragma once

#include <QString>

// The media code table that the analyzer writes into the program directory.
inline const QString codeTableFileName = QStringLiteral("fe_input.dat");
