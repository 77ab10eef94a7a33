#pragma once

#include <QCoreApplication>
#include <QMessageBox> // planted

#include "app/window.h" // planted
#include "platform/dialogs/dialog.h" // planted
#include "session/core.h"
