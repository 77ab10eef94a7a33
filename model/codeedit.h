#pragma once

#include <QByteArray>
#include <QtGlobal>

// The list of config.pl that holds a code's entry, chosen by the media family of its label.
enum class EditList : quint8 { Plus, DashR, DashRW };

// One media code's speed mask as config.pl keeps it: the code's bytes without the spaces that
// fill its field, and the mask the user chose.
struct CodeEdit {
    QByteArray code;
    qint16 mask = 0;
    EditList list = EditList::DashRW;

    friend bool operator==(const CodeEdit &, const CodeEdit &) = default;
};
