#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "model/coderows.h"

// The table as text, one line per media code in table order: the code as its bytes read in
// config.pl (without its fill), the family text of its label, and the speeds its loaded mask
// allows ("1x 2x 4x"; 2.4x for the second speed of a plus-format code, which has no 1x),
// separated by tabs. Each line ends in a line break.
QStringList codeListing(const CodeRows &rows);

// The bytes as text in the system's 8-bit code page, with every byte that is no printable
// character there (a tab, a line break, another control byte, one the code page lacks) written
// as \xNN, and a backslash as \\, so that the text tells every byte.
QString escapedText(QByteArrayView bytes);
