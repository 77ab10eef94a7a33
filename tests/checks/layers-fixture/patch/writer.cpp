#include <QSaveFile>
#include <QWidgetAction> // planted

#   include   "app/window.h" // planted
#include "platform/run.h"
