#include "platform/dialogs/systemsavedialog.h"

// Qt drives the desktop's own dialog here, through its platform theme.
std::optional<QString> askSystemSaveFile(QWidget *, const QString &, const QString &,
                                         const QString &, const QStringList &)
{
    return std::nullopt;
}
