#pragma once

#include <QString>

// The program's name as the user sees it in titles, and its version.
QString programName();
QString programVersion();
