#include <QFileDialog>

#include "app/window.h" // planted
#include "model/record.h"
#include "platform/run.h"
