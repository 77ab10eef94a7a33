#pragma once

#include <QMainWindow>

#include "cli/run.h"
#include "platform/dialog.h"
#include "session/core.h"
