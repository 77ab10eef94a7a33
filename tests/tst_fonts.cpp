/*
 * Checks that requested fonts really resolve to fixed pitch: one test runs once per row of family
 * wishes from its data slot, the other measures text in the list font.
 */
#include "platform/dialogs/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void fixedPitchFont_isFixedWhateverIsAsked_data()
    {
        QTest::addColumn<QStringList>("families");
        QTest::newRow("a family that does not exist") << QStringList{u"No Such Family Anywhere"_s};
        QTest::newRow("several that do not exist")
            << QStringList{u"No Such Family Anywhere"_s, u"Nor This One"_s};
        QTest::newRow("none asked") << QStringList{};
        // This family exists, so a lookup that stops at the first name match would return a
        // proportional font and fail.
        QTest::newRow("a proportional family") << QStringList{QApplication::font().family()};
    }
    void fixedPitchFont_isFixedWhateverIsAsked()
    {
        QFETCH(QStringList, families);
        const QFont font = fixedPitchFont(families, 9.75);
        // QFontInfo describes the font actually matched; QFont would only repeat the request.
        QVERIFY2(QFontInfo(font).fixedPitch(), qPrintable(QFontInfo(font).family()));
        QCOMPARE(font.pointSizeF(), 9.75);
    }

    void listFont_linesUpTheLabels()
    {
        const QFontMetrics metrics(listFont());
        QVERIFY(QFontInfo(listFont()).fixedPitch());
        // In a proportional font, ten i's would be narrower than ten W's.
        QCOMPARE(metrics.horizontalAdvance(u"iiiiiiiiii"_s),
                 metrics.horizontalAdvance(u"WWWWWWWWWW"_s));
    }
};

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
