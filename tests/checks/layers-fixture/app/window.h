#pragma once

#include <QMainWindow>

#include "platform/dialog.h"
#include "session/core.h"
