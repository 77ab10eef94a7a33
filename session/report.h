#pragma once

#include <QString>

#include <optional>

#include "platform/failure.h"

// What the user is told of one step or one back-end run, in the order the window shows it:
// the status line's new text, a message about a failure, the status line's text once that
// message has been acknowledged, a warning about something the program worked around, and a
// message about what a step that went well did. Whatever is not set stays as it is. The status
// line belongs to the newest operation: while a later one is in progress, an earlier one's
// status comes as earlier instead, for the line's tooltip.
struct Report {
    std::optional<QString> status = {};
    std::optional<Failure> failure = {};
    std::optional<QString> statusAfterMessage = {};
    std::optional<QString> warning = {};
    std::optional<QString> information = {};
    std::optional<QString> earlier = {};
    // The file name in status or statusAfterMessage, if any: where the line is too short, the
    // name gives way in its middle and the rest of the sentence stays whole.
    QString statusName = {};
};
