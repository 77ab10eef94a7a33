#pragma once

#include <QMainWindow>

#include "cli/run.h"
#include "platform/dialogs/dialog.h"
#include "session/core.h"
