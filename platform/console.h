#pragma once

#include <QStringList>

// The program's arguments, the first being the program itself, read from the system before
// any application object exists, as that object would read them.
QStringList programArguments(int argc, char *argv[]);

// Lets a program without a console of its own (a Windows GUI program) print on the console it
// was started from, when there is one. Elsewhere standard output and error are already there.
void attachParentConsole();
