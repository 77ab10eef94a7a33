#pragma once

#include <QString>

#include <optional>

// Whether a window can open: none when it can, or when the program is told to draw elsewhere
// (QT_QPA_PLATFORM=offscreen and the like) or the system always has a screen; otherwise the
// name of the display that could not be opened, as DISPLAY (or WAYLAND_DISPLAY) gives it,
// empty when nothing names one. Asked before the QApplication, which would abort instead.
std::optional<QString> unreachableDisplay();
