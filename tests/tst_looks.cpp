// How the window draws: whole speed boxes, a status line that keeps its count, a visible
// focus, the icon and the names a screen reader reads.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "app/programicon.h"
#include "app/startup.h"
#include "app/statusline.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

// Row 0 has the mask 21 = 1 + 4 + 16, so boxes 0, 2 and 4 are ticked; row 1 has 6 = 2 + 4, so
// boxes 1 and 2. Only box 2 is ticked for both and box 3 for neither. The '-' and '+' decide
// whether box 1 reads 2x or 2.4x.
const QByteArray table = tableRecord("ORD21", "Ordinary 21       -R", '-', 21) +
                         tableRecord("PLUS6", "Plus 6          +R/W", '+', 6);

// Too wide for the status line, so every text built on it has to be shortened.
const QString longName =
    u"Writer-Firmware_v1.23_with_a_rather_long_descriptive_name_2024-01-01.BIN"_s;

// The rows of column x, top to bottom, that are much darker than the indicator's inside.
QList<int> darkRows(const QImage &image, int x, int inside)
{
    // A row counts as dark if it is more than 30 of 255 grey levels below the inside. With a white
    // inside of 255 that means below 225, so slight shading is not taken for a line.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < inside - 30)
            rows.append(y);
    return rows;
}

} // namespace

class LooksTest : public WindowTest {
    Q_OBJECT

private slots:
    void speedBoxes_drawTheirIndicatorWhole_data()
    {
        QTest::addColumn<int>("row"); // -1: nothing selected, the boxes disabled
        QTest::addColumn<int>("box");
        QTest::newRow("disabled") << -1 << 0;
        QTest::newRow("enabled, unticked") << 0 << 1;
        // Row 0 has bit 2 set but not bit 1, so box 2 is ticked and box 1 in the row above is not.
        QTest::newRow("enabled, ticked") << 0 << 2;
    }
    void speedBoxes_drawTheirIndicatorWhole()
    {
        QFETCH(int, row);
        QFETCH(int, box);
        ui->loadTable(table);
        if (row >= 0)
            ui->clickEntry(row);
        QCheckBox *speedBox = ui->box(box);
        // The height leaves no spare pixel around the indicator; if it is drawn any lower, its
        // bottom line is cut off.
        QCOMPARE(speedBox->size(), QSize(64, 13));

        // The grabbed image is in device pixels, so positions given in widget pixels are
        // multiplied by the ratio.
        const QImage image = speedBox->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // The indicator is the square at the box's left edge; a column near its left side
        // crosses its top and bottom border lines and, in between, its light inside.
        const int x = int(3 * ratio);
        // The point (3, 3) lies just inside the border and gives the brightness to compare with.
        // At a ratio of 2 it is the image pixel (6, 6).
        const int inside = qGray(image.pixel(x, int(3 * ratio)));
        const QList<int> rows = darkRows(image, x, inside);
        // An empty list has to stop the test here, as first() and last() below need an entry.
        QVERIFY2(!rows.isEmpty(), "no border line in the indicator");
        // Top and bottom border lines, both inside the box's 13 pixels.
        QVERIFY2(rows.first() <= int(ratio), qPrintable(u"top line at %1"_s.arg(rows.first())));
        // At a ratio of 1 the image has 13 rows, so the lowest dark one must be row 11 or 12. A
        // tick mark in between does not matter, as only the outermost rows are looked at.
        QVERIFY2(rows.last() >= image.height() - int(2 * ratio),
                 qPrintable(u"no bottom line: the lowest dark row is %1 of %2"_s.arg(rows.last())
                                .arg(image.height())));
    }

    // Two selected codes that differ: the box of a speed that only one allows is drawn partly
    // ticked, unlike both a ticked and an unticked one.
    void partlyTickedBox_isDrawnApart()
    {
        ui->loadTable(table);
        ui->clickEntry(0);
        // Ctrl adds the second code to the selection instead of replacing the first. visualRect()
        // gives viewport coordinates, so the click goes to the viewport and not to the list.
        QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          ui->codes()->visualRect(ui->codes()->model()->index(1, 0)).center());
        // Cuts out the 13 by 13 square at the left edge. With the captions included, the images
        // would differ by their text alone.
        const auto indicator = [this](int box) {
            const QImage image = ui->box(box)->grab().toImage();
            const int side = int(13 * image.devicePixelRatio());
            return image.copy(0, 0, side, side);
        };
        QCOMPARE(ui->box(1)->checkState(), Qt::PartiallyChecked); // 2.4x on PLUS6 alone
        QCOMPARE(ui->box(2)->checkState(), Qt::Checked);          // 4x on both
        QCOMPARE(ui->box(3)->checkState(), Qt::Unchecked);        // 6x on neither
        const QImage partly = indicator(1);
        QVERIFY(partly != indicator(2));
        QVERIFY(partly != indicator(3));
    }

    // The count of several selected codes stays in view at the line's right end; the text
    // gives way before it, keeping its own count.
    void statusNote_isDrawnWholeAtTheEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("textEnd");
        QTest::newRow("both fit") << u"FW123.BIN (5 codes)"_s << u"FW123.BIN (5 codes)"_s;
        QTest::newRow("a long name gives way")
            << longName + u" (32766 codes)"_s << u".BIN (32766 codes)"_s;
    }
    void statusNote_isDrawnWholeAtTheEnd()
    {
        QFETCH(QString, text);
        QFETCH(QString, textEnd);
        const QLabel *label = ui->window.findChild<QLabel *>(u"status"_s);
        const QFontMetrics metrics = label->fontMetrics();
        const QString note = u"32766 selected"_s;
        const DrawnStatus drawn = drawnStatus(text, note, metrics, label->width());
        QCOMPARE(drawn.note, note);
        QVERIFY2(drawn.text.endsWith(textEnd), qPrintable(drawn.text));
        QVERIFY2(metrics.horizontalAdvance(drawn.text) + statusNoteGap + drawn.noteWidth <=
                     label->width(),
                 qPrintable(drawn.text));
        QCOMPARE(drawnStatus(text, QString(), metrics, label->width()).text,
                 oneLineStatus(text, metrics, label->width()));
    }

    void statusLine_showsHowManyCodesAreSelected()
    {
        ui->loadTable(table);
        auto *status = ui->window.findChild<QLabel *>(u"status"_s);
        // The line's right end, where nothing is drawn for one code.
        const auto rightEnd = [status] {
            const QImage image = status->grab().toImage();
            const int width = int(60 * image.devicePixelRatio());
            return image.copy(image.width() - width, 0, width, image.height());
        };
        ui->clickEntry(0);
        const QImage one = rightEnd();
        QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          ui->codes()->visualRect(ui->codes()->model()->index(1, 0)).center());
        QVERIFY(rightEnd() != one);
        QCOMPARE(status->accessibleDescription(), u"2 media codes selected."_s);
        QCOMPARE(status->text(), u"FW123.BIN (2 codes)"_s);
        ui->clickEntry(1);
        QCOMPARE(rightEnd(), one);
        QVERIFY(status->accessibleDescription().isEmpty());
    }

    void statusText_isShortenedInTheMiddle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("fits") << u"FW123.BIN (5 codes)"_s << u"FW123.BIN (5 codes)"_s << QString()
                              << false;
        // The count and the end of the file name must survive, so the cut falls inside the name.
        QTest::newRow("long firmware name") << longName + u" (32766 codes)"_s << u"Writer-Firm"_s
                                            << u".BIN (32766 codes)"_s << true;
        // The name has brackets of its own; only the last pair is the count that has to be kept.
        QTest::newRow("long name holding a (group)") << u"(beta) "_s + longName + u" (3 codes)"_s
                                                     << u"(beta) Wri"_s << u" (3 codes)"_s << true;
        // A "\r\n" becomes one space and not two.
        QTest::newRow("line breaks are drawn as spaces")
            << u"TWO\nLINES\r\nAND\rMORE.BIN (2 codes)"_s << u"TWO LINES AND MORE.BIN (2 codes)"_s
            << QString() << false;
        // Without a count, the text still has to keep its beginning and a whole word at its end.
        QTest::newRow("long text without a count")
            << u"Waiting "_s.repeated(12) << u"Waiting"_s << u"Waiting "_s << true;
    }
    void statusText_isShortenedInTheMiddle()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, shortened);
        // The real label's font and width are used. They differ between machines, so the rows give
        // only the start and end of the result and not the exact place of the cut.
        const QLabel *label = ui->window.findChild<QLabel *>(u"status"_s);
        const QFontMetrics metrics = label->fontMetrics();
        const QString shown = oneLineStatus(text, metrics, label->width());
        QVERIFY2(shown.startsWith(start), qPrintable(shown));
        QVERIFY2(shown.endsWith(end), qPrintable(shown));
        QCOMPARE(shown.contains(u'\u2026'), shortened);
        // The width is measured in pixels of this font, as a number of characters would say
        // nothing about fitting.
        QVERIFY2(metrics.horizontalAdvance(shown) <= label->width(), qPrintable(shown));
        QVERIFY(!shown.contains(u'\n') && !shown.contains(u'\r'));
    }

    void statusLine_keepsItsText_andDrawsItShortened()
    {
        ui->loadTable(table, longName);
        const QString text = longName + u" (2 codes)"_s;
        auto *status = ui->window.findChild<QLabel *>(u"status"_s);
        QCOMPARE(status->text(), text);

        // It looks like a plain label showing the shortened text, not like one showing all.
        QLabel expected(oneLineStatus(text, status->fontMetrics(), status->width()));
        expected.setFont(status->font());
        expected.setAlignment(status->alignment());
        expected.setTextFormat(Qt::PlainText);
        expected.setFixedSize(status->size());
        QCOMPARE(status->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 expected.grab().toImage().convertToFormat(QImage::Format_RGB32));
        QLabel plain(text);
        plain.setFont(status->font());
        plain.setAlignment(status->alignment());
        plain.setFixedSize(status->size());
        QVERIFY(status->grab().toImage() != plain.grab().toImage());

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(status);
        QCOMPARE(accessible->text(QAccessible::Name), text);
        QHelpEvent help(QEvent::ToolTip, status->rect().center(),
                        status->mapToGlobal(status->rect().center()));
        QApplication::sendEvent(status, &help);
        QUARNEL_TRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), u"<p style='white-space:pre'>"_s + text + u"</p>"_s);
        QToolTip::hideText();
    }

    // Assistive technology sees a status bar, whose name is the whole status.
    void statusLine_isAStatusBarToScreenReaders()
    {
        auto *status = ui->window.findChild<StatusLine *>(u"status"_s);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(status);
        QCOMPARE(accessible->role(), QAccessible::StatusBar);
        status->setStatus(longName + u" (2 codes)"_s, longName);
        QCOMPARE(accessible->text(QAccessible::Name), longName + u" (2 codes)"_s);
    }

    void emptyFocusedList_showsTheFocus()
    {
        ui->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ui->window, backendWaitMs));
        ui->load()->setFocus();
        QUARNEL_TRY_VERIFY(ui->load()->hasFocus());
        const QImage unfocused = ui->codes()->grab().toImage();
        ui->codes()->setFocus();
        QUARNEL_TRY_VERIFY(ui->codes()->hasFocus());
        QVERIFY(ui->codes()->grab().toImage() != unfocused);
    }

    void screenReader_namesTheListAndTheBoxes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("row"); // selected before, -1: none
        QTest::addColumn<QString>("name");
        QTest::newRow("list") << u"codes"_s << -1 << u"Media codes"_s;
        QTest::newRow("1x") << u"spd0"_s << -1 << u"1x"_s;
        QTest::newRow("2x") << u"spd1"_s << 0 << u"2x"_s;
        // The same box as in the row above, but code 1 carries '+', so its name changes with the
        // selection.
        QTest::newRow("2.4x") << u"spd1"_s << 1 << u"2.4x"_s;
        QTest::newRow("8x") << u"spd4"_s << -1 << u"8x"_s;
    }
    void screenReader_namesTheListAndTheBoxes()
    {
        QFETCH(QString, control);
        QFETCH(int, row);
        QFETCH(QString, name);
        ui->loadTable(table);
        if (row >= 0)
            ui->clickEntry(row);
        QWidget *widget = ui->window.findChild<QWidget *>(control);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        // The name has no leading blank, although the caption of box 1 is " 2x".
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // A screen reader tells an application's window (a "frame" on AT-SPI) from a filler
    // inside one, and finds the controls under it.
    void screenReader_seesAnApplicationWindow()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&ui->window);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), u"Quarnel Frontend"_s);
        // The casts give the list one common element type, which the compiler could not deduce
        // from the different widget classes.
        for (QWidget *control :
             {static_cast<QWidget *>(ui->codes()), ui->window.findChild<QWidget *>(u"spd0"_s),
              static_cast<QWidget *>(ui->load())}) {
            QAccessibleInterface *child = QAccessible::queryAccessibleInterface(control);
            QVERIFY(child);
            // The window must be the direct parent, with no filler in between. The next check goes
            // the other way, where a child that is not found would give -1.
            QCOMPARE(child->parent(), window);
            QVERIFY(window->indexOfChild(child) >= 0);
        }
    }

    void icon_hasEverySizeFrom16To256()
    {
        const QIcon icon = programIcon();
        // The order matters too, as the lists are compared entry by entry: smallest first.
        const QList<QSize> expected{{16, 16}, {24, 24},   {32, 32},  {48, 48},
                                    {64, 64}, {128, 128}, {256, 256}};
        QCOMPARE(icon.availableSizes(), expected);
        for (const QSize &size : expected) {
            // The ratio of 1.0 keeps a high-density screen from asking for a larger image.
            const QImage image = icon.pixmap(size, 1.0).toImage();
            QCOMPARE(image.size(), size);
            // An opaque centre shows that the image was really loaded and is not just an empty
            // picture of the right size.
            QCOMPARE(image.pixelColor(size.width() / 2, size.height() / 2).alpha(), 255);
        }
    }

    // The icon follows the window's first paint, so that the window need not wait for its images.
    void startedProgram_getsTheIconOnceItsWindowIsPainted()
    {
        QApplication::setWindowIcon(QIcon());
        const Started started = startProgram({u"quarnel-frontend"_s});
        QVERIFY(started.window);
        QVERIFY(QTest::qWaitForWindowExposed(started.window.get(), backendWaitMs));
        QUARNEL_TRY_COMPARE(QApplication::windowIcon().availableSizes(),
                            programIcon().availableSizes());
    }

    // A firmware named on the command line is opened once the window is on the screen, so that
    // a message about it opens over the window, not where a window not yet placed would be.
    void firmwareFromTheCommandLine_isOpenedOnceTheWindowIsShown()
    {
        const QString missing = ui->dir.file(u"missing.bin"_s);
        const Started started = startProgram({u"quarnel-frontend"_s, missing});
        QVERIFY(started.window);
        QVERIFY(ui->messages.isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(started.window.get(), backendWaitMs));
        QUARNEL_TRY_COMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].isError);
        QVERIFY2(ui->messages[0].text.contains(u"missing.bin"_s), qPrintable(ui->messages[0].text));
    }
};

QTEST_MAIN(LooksTest)
#include "tst_looks.moc"
