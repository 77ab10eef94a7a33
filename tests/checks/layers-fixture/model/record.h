#pragma once

#include <QString>

#include "platform/run.h" // planted
