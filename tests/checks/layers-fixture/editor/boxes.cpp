#include <QPushButton> // planted
#include <QtWidgets> // planted

#include "../app/window.h" // planted
#include "editor/../model/record.h"
#include "tests/helper.h" // planted
