#pragma once

#include <QStringList>

#include <memory>

class MainWindow;

// What the start-up gave: the shown window, or none and the code to end the program with.
struct Started {
    std::unique_ptr<MainWindow> window;
    int exitCode = 0;
};

// The program's start-up once the QApplication exists, all that happens before its event loop:
// its name, version and icon, the command line (arguments, the first being the program), the
// window's fonts, the window started and shown with the keyboard focus, and, once it is first
// painted, a firmware named on the command line loaded. A front end already running from the
// program folder gets the firmware instead, and this start ends. main() and the start-up benchmark
// both start the program here.
Started startProgram(const QStringList &arguments);
