#pragma once

#include <QLocale>

// Installs the program's translation for the locale's languages, built into the program, and,
// in the same language, Qt's own texts (its dialogs, the buttons of message boxes) where Qt's
// translations folder or the program's translations/ folder holds them. A language without a
// translation of the program stays English throughout. Returns whether one was installed.
bool installTranslations(const QLocale &locale = QLocale::system());
