#pragma once

#include <QApplication> // planted
#include <QCoreApplication>

#include "analysis/table.h"
#include "app/window.h" // planted
#include "cli/run.h" // planted
#include "patch/writer.h"
