#pragma once

#include <QTest>

// How long any wait on a process, a file, a socket, a window or a timer of the program may
// take. A wait ends as soon as its condition holds, so the bound costs nothing on a quiet
// machine; it is set far above the slowest honest run, on a machine shared with other builds,
// under the sanitizers and under Wine alike, and far above every grace of the program's own
// (none is over 10 s). QtTest's function timeout and CTest's timeout stay above it.
constexpr int backendWaitMs = 60000;

// QTRY_VERIFY and QTRY_COMPARE with that bound; QtTest's own 5 s is too short for any of them.
#define QUARNEL_TRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, backendWaitMs)
#define QUARNEL_TRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, backendWaitMs)
