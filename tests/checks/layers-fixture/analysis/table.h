#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget> // planted

#include "editor/boxes.h" // planted
#include "platform/dialogs/dialog.h" // planted
#include "platform/run.h"
#include "session/core.h" // planted
