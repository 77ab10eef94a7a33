#pragma once

#include <optional>

// A patch or a listing that the command line asks for (--apply, --list) runs without a window
// and needs no display: the run's exit status, or none when the window is to open. main()
// chooses here, before any QApplication exists.
std::optional<int> runWithoutWindow(int &argc, char *argv[]);
