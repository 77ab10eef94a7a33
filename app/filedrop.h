#pragma once

#include <QString>

class QMimeData;

// The file a drag carries, when it carries exactly one local file (not a folder); otherwise
// empty, and the drop is refused.
QString droppedFile(const QMimeData &data);
