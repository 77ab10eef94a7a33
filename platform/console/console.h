#pragma once

#include <QStringList>

#include <cstdio>

// The program's arguments, the first being the program itself, read from the system before
// any application object exists, as that object would read them.
QStringList programArguments(int argc, char *argv[]);

// Lets a program without a console of its own (a Windows GUI program) print on the console it
// was started from, when there is one. Elsewhere standard output and error are already there.
void attachParentConsole();

// Writes the text to standard output or error, and flushes it: a console is given the text
// as it is (on Windows its code page is not the system's 8-bit one), a file or pipe gets it in
// the system's 8-bit encoding.
void printText(std::FILE *stream, const QString &text);
