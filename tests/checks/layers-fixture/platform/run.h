#pragma once

#include <QProcess>
#include <QtCore/QTimer>

#include "model/record.h"
