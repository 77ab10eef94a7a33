#pragma once

// Has assistive technology see the main window as an application's window (a "frame" on
// AT-SPI): Qt describes a top-level plain QWidget as a filler. Safe to call more than once.
void describeMainWindowToAccessibility();
