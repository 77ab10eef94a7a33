#include "platform/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>

using namespace Qt::StringLiterals;

void registerWindowFonts()
{
#ifndef Q_OS_WIN
    static const QString candidates[] = {u"/usr/share/wine/fonts/tahoma.ttf"_s};
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
#endif
}

QFont windowFont()
{
    QFont font(u"Tahoma"_s);
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont listFont()
{
    QFont font(u"Courier New"_s);
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (QFontInfo(font).fixedPitch())
        return font;
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fallback.setPointSizeF(9.75);
    return fallback;
}
