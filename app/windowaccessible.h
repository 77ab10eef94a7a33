#pragma once

// Has assistive technology see the main window as an application's window (a "frame" on
// AT-SPI), where Qt describes a top-level plain QWidget as a filler, and the status line as a
// status bar. Safe to call more than once.
void describeMainWindowToAccessibility();
