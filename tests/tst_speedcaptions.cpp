#include "editor/speedboxes.h"
#include "platform/dialogs/fonts.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The second speed box's captions, the mixed one the longest, fit the box's 64 pixels beside
// its indicator in the window's font, in every style this Qt has.
class TestSpeedCaptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerWindowFonts(); }
    void secondCaption_fitsTheBox_data();
    void secondCaption_fitsTheBox();
};

void TestSpeedCaptions::secondCaption_fitsTheBox_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("caption");

    const QList<QList<SelectedCode>> selections = {{{0, ' '}}, {{0, '+'}}, {{0, ' '}, {0, '+'}}};
    for (const QString &style : QStyleFactory::keys()) {
        for (const QList<SelectedCode> &selection : selections) {
            const QString caption = speedBoxesForSelection(selection).secondCaption;
            QTest::addRow("%s, \"%s\"", qPrintable(style), qPrintable(caption)) << style << caption;
        }
    }
}

void TestSpeedCaptions::secondCaption_fitsTheBox()
{
    QFETCH(QString, style);
    QFETCH(QString, caption);

    const std::unique_ptr<QStyle> drawnBy(QStyleFactory::create(style));
    QVERIFY(drawnBy);
    QCheckBox box(caption);
    box.setStyle(drawnBy.get());
    box.setFont(windowFont());
    // The window's pixel layout is Tahoma's; a stand-in sans-serif may run wider.
    if (QFontInfo(box.font()).family() != u"Tahoma"_s)
        QSKIP("Tahoma is not installed");
    QVERIFY2(box.sizeHint().width() <= 64,
             qPrintable(u"%1 pixels wide"_s.arg(box.sizeHint().width())));
}

QTEST_MAIN(TestSpeedCaptions)
#include "tst_speedcaptions.moc"
