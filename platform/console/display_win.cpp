#include "platform/console/display.h"

std::optional<QString> unreachableDisplay()
{
    return std::nullopt; // a Windows desktop always has its screen
}
