#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The system's own Save dialog, where the program drives it itself (Windows). It adds no
// extension to a typed name, asks the system's own replace question, and gives back the name
// exactly as typed. Returns "" after a cancel, and nothing where there is no such dialog or
// it cannot be shown, so that the caller asks with Qt's dialog instead.
std::optional<QString> askSystemSaveFile(QWidget *parent, const QString &title,
                                         const QString &folder, const QString &description,
                                         const QStringList &patterns);
