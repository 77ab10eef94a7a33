#pragma once

#include <QFont>
#include <QStringList>

// Makes a Tahoma that a font package ships outside the system's font folders available.
void registerWindowFonts();

// Tahoma 8.25 pt, or the desktop's sans-serif where it is missing.
QFont windowFont();
// The first of the families that is drawn with fixed pitch, else the system's fixed font,
// else any fixed-pitch family installed: never a proportional font while a fixed one exists.
QFont fixedPitchFont(const QStringList &families, qreal pointSize);
// Courier New 9.75 pt, or another fixed-pitch font, so that the 20-character labels line up.
QFont listFont();
