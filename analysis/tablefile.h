#pragma once

// The media code table that the analyzer writes into the program directory is named with the
// back ends' other names (codeTableFileName).
#include "platform/run/backend.h"
