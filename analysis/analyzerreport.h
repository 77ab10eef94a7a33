#pragma once

#include "platform/backendrun.h"
#include "platform/failure.h"

// What the user is told when the analyzer has ended and no table is there.
struct AnalyzerReport {
    Failure message;
    bool failed = false; // a non-zero exit status, or ended from outside
};

AnalyzerReport analyzerEndReport(const RunEnd &end);
