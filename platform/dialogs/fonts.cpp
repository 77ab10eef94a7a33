#include "platform/dialogs/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal listPointSize = 9.75;

// A family the font database draws with fixed pitch, as asked; a missing family is
// substituted by the system, so only what the database actually gives counts.
bool drawsFixedPitch(const QFont &font)
{
    return QFontInfo(font).fixedPitch();
}

QFont namedFixedFont(const QString &family, qreal pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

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

QFont fixedPitchFont(const QStringList &families, qreal pointSize)
{
    for (const QString &family : families) {
        const QFont font = namedFixedFont(family, pointSize);
        if (drawsFixedPitch(font))
            return font;
    }
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    system.setPointSizeF(pointSize);
    if (drawsFixedPitch(system))
        return system;
    // Whatever fixed-pitch family is installed, a scalable one first. Names starting with '@'
    // are the vertical forms of East Asian fonts on Windows.
    std::optional<QFont> bitmap;
    for (const QString &family : QFontDatabase::families()) {
        if (family.startsWith(u'@') || !QFontDatabase::isFixedPitch(family))
            continue;
        const QFont font = namedFixedFont(family, pointSize);
        if (!drawsFixedPitch(font))
            continue;
        if (QFontDatabase::isSmoothlyScalable(family))
            return font;
        if (!bitmap)
            bitmap = font;
    }
    return bitmap.value_or(system);
}

QFont listFont()
{
    // Courier New first, for its metrics; then the other fixed-pitch families that Windows
    // ships, where a system lacks it.
    static const QStringList families = {u"Courier New"_s, u"Consolas"_s, u"Lucida Console"_s};
    return fixedPitchFont(families, listPointSize);
}
