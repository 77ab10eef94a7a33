#include "platform/run.h"

#include <qwidget.h> // planted

#include "analysis/table.h" // planted
#include "run.h"
