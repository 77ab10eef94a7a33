#pragma once

#include <QString>

// A step that failed: what the program tried, in the user's words, and the system's reason.
struct Failure {
    QString what;
    QString reason;
    QString details = {}; // what a back end printed last, shown on request
};
