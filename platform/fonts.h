#pragma once

#include <QFont>

// Makes a Tahoma that a font package ships outside the system's font folders available.
void registerWindowFonts();

// Tahoma 8.25 pt, or the desktop's sans-serif where it is missing.
QFont windowFont();
// Courier New 9.75 pt, or another fixed-pitch font, so that the 20-character labels line up.
QFont listFont();
