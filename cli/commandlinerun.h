#pragma once

#include <QString>

// A run of the program without a window, as the command line asks for it: every path absolute
// and native.
struct CommandLineRun {
    enum class Kind {
        Apply, // the analysis, the edits of a file applied, config.pl and the patcher
        List,  // the analysis, and its table printed
    };
    Kind kind = Kind::List;
    QString firmware;
    QString edits = {};  // Apply only
    QString output = {}; // Apply only
};
