// Message boxes: a long path wraps inside the box instead of widening it past the screen, and
// is copied from it as it is.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/dialogs/messages.h"
#include "waits.h"

using namespace Qt::StringLiterals;

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void lineBreakChances_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wrappable");
        // U+200B is invisible and permits a line break where it stands; U+2060 is invisible too
        // and forbids one.
        const QString zw(QChar(0x200B));
        const QString wj(QChar(0x2060));
        QTest::newRow("words stay")
            << u"Could not write config.pl."_s << u"Could not write config.pl."_s;
        // The separator after the space opens the path, so it gets the joiner and stays with
        // "media"; otherwise a line could end in a lone slash. The later separators follow a name
        // and are each followed by a break chance.
        QTest::newRow("after each separator but a leading one")
            << u"in /media/a b/c"_s << u"in /"_s + wj + u"media/"_s + zw + u"a b/"_s + zw + u"c"_s;
        // The first slash follows a letter and gets a break chance; the second follows a
        // separator, so it counts as leading and is joined to "b".
        QTest::newRow("doubled separators") << u"a//b"_s << u"a/"_s + zw + u"/"_s + wj + u"b"_s;
        QTest::newRow("windows separators")
            << u"C:\\x\\y"_s << u"C:\\"_s + zw + u"x\\"_s + zw + u"y"_s;
        // 65 characters are cut after 30 and again after 60, which leaves a tail of 5.
        QTest::newRow("a long run is cut every 30")
            << QString(65, u'x') << QString(30, u'x') + zw + QString(30, u'x') + zw + u"xxxxx"_s;
        // 29 + 1 + 29 characters hold no run of 30, so nothing is inserted. Counting on across the
        // space would put a mark inside the second word.
        QTest::newRow("a space restarts the run") << QString(29, u'x') + u' ' + QString(29, u'y')
                                                  << QString(29, u'x') + u' ' + QString(29, u'y');
    }
    void lineBreakChances()
    {
        QFETCH(QString, text);
        QFETCH(QString, wrappable);
        QCOMPARE(withLineBreakChances(text), wrappable);
    }

    void shortened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("longest");
        QTest::addColumn<QString>("shortened");
        const QString e(QChar(0x2026));
        // The text has exactly 21 characters, so the limit is inclusive.
        QTest::newRow("short enough stays")
            << u"Could not write /a/b."_s << 21 << u"Could not write /a/b."_s;
        // The ellipsis counts towards the limit: 5 characters, the ellipsis and 5 more make 11.
        QTest::newRow("the middle goes")
            << u"0123456789abcdefghij"_s << 11 << u"01234"_s + e + u"fghij"_s;
        // With a limit of 11 each side has room for 5 characters, "/aa/b" and "ee/ff". Both are
        // drawn back to a separator, giving "/aa/" and "/ff", so the result is 8 long and shows no
        // half folder names.
        QTest::newRow("a path is cut at its separators")
            << u"/aa/bb/cc/dd/ee/ff"_s << 11 << u"/aa/"_s + e + u"/ff"_s;
        // The emoji takes two UTF-16 units. A limit of 9 leaves 4 units for each side, and the
        // fourth unit at the front would be half of the pair, so the front stops at "aaa".
        QTest::newRow("a character outside the BMP is kept whole")
            << u"aaa"_s + QString::fromUcs4(U"\U0001F600") + u"bbbbbbbbbb"_s << 9
            << u"aaa"_s + e + u"bbbb"_s;
    }
    void shortened()
    {
        QFETCH(QString, text);
        QFETCH(int, longest);
        QFETCH(QString, shortened);
        QCOMPARE(shortenedForMessage(text, longest), shortened);
        QVERIFY(shortenedForMessage(text, longest).size() <= longest);
    }

    void longPath_wrapsInsideTheScreen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shownWhole");
        QTest::newRow("deep folders")
            << u"/media/stick/"_s + QString(12, u'x').repeated(1) +
                   u"/firmware_archive_of_many_drives/"_s.repeated(8) + u"config.pl"_s
            << true;
        QTest::newRow("one long name") << u"/media/"_s + QString(240, u'n') + u".bin"_s << true;
        // Whole, it would make the box taller than the screen: shortened, and whole in the details.
        QTest::newRow("4,288 characters")
            << u"/media/usb-stick-abc12/"_s + u"firmware_archive_of_many_drives/"_s.repeated(133) +
                   u"config.pl"_s
            << false;
    }
    void longPath_wrapsInsideTheScreen()
    {
        QFETCH(QString, path);
        QFETCH(bool, shownWhole);
        if (!shownWhole)
            QCOMPARE(path.size(), 4288);
        int width = 0;
        int screenWidth = 0;
        int height = 0;
        int screenHeight = 0;
        QString shown;
        QString details;
        QString copied;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QVERIFY(QTest::qWaitForWindowExposed(box, backendWaitMs));
            width = box->frameGeometry().width();
            screenWidth = box->screen()->availableGeometry().width();
            height = box->frameGeometry().height();
            screenHeight = box->screen()->availableGeometry().height();
            for (const QLabel *label : box->findChildren<QLabel *>())
                shown += label->text();
            details = box->detailedText();
            QTest::keySequence(box, QKeySequence::Copy);
            copied = QGuiApplication::clipboard()->text();
            box->accept();
        });
        reportFailure(nullptr, {u"Could not start %1."_s.arg(path), u"Because of %1."_s.arg(path)});
        QVERIFY(width > 0);
        QVERIFY2(width <= screenWidth, qPrintable(u"%1 > %2"_s.arg(width).arg(screenWidth)));
        QVERIFY2(height <= screenHeight, qPrintable(u"%1 > %2"_s.arg(height).arg(screenHeight)));
        shown.remove(QChar(0x200B)).remove(QChar(0x2060));
        if (shownWhole) {
            // Nothing of the path is lost or changed, only made breakable.
            QVERIFY(shown.contains(path));
            QVERIFY(details.isEmpty());
        } else {
            // Its start and its end are shown; all of it is in the details.
            QVERIFY(!shown.contains(path));
            QVERIFY(shown.contains(path.left(40)) && shown.contains(path.right(40)));
            QCOMPARE(details, u"Could not start %1.\n\nBecause of %1."_s.arg(path));
        }
        // What the user copies from the box is the path itself, without the marks.
        QCOMPARE(copied, u"Could not start %1.\n\nBecause of %1."_s.arg(path));
    }

    // Only the proceed button or its access key goes on; Enter and Escape keep everything.
    void question_goesOnOnlyByItsButton_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("proceeds");
        QTest::newRow("Alt+D") << QKeySequence(Qt::ALT | Qt::Key_D) << true;
        QTest::newRow("Enter") << QKeySequence(Qt::Key_Return) << false;
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape) << false;
    }
    void question_goesOnOnlyByItsButton()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, proceeds);
        QStringList buttons;
        QString shown;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QVERIFY(QTest::qWaitForWindowExposed(box, backendWaitMs));
            shown = box->text();
            for (const QAbstractButton *button : box->buttons())
                buttons.append(button->text().remove(u'&'));
            buttons.sort();
            QTest::keySequence(box, key);
        });
        QCOMPARE(askToProceed(nullptr, u"Discard the changes to 2 media codes?"_s, u"&Discard"_s),
                 proceeds);
        QCOMPARE(shown, u"Discard the changes to 2 media codes?"_s);
        QCOMPARE(buttons, (QStringList{u"Cancel"_s, u"Discard"_s}));
    }

    // The discard question's third button saves first; still only a button or its access key
    // goes on.
    void discardQuestion_answersByItsButtons_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Alt+D") << QKeySequence(Qt::ALT | Qt::Key_D) << int(DiscardAnswer::Discard);
        QTest::newRow("Alt+S") << QKeySequence(Qt::ALT | Qt::Key_S)
                               << int(DiscardAnswer::SaveFirst);
        QTest::newRow("Enter") << QKeySequence(Qt::Key_Return) << int(DiscardAnswer::Cancel);
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape) << int(DiscardAnswer::Cancel);
    }
    void discardQuestion_answersByItsButtons()
    {
        QFETCH(QKeySequence, key);
        QFETCH(int, answer);
        QStringList buttons;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QVERIFY(QTest::qWaitForWindowExposed(box, backendWaitMs));
            for (const QAbstractButton *button : box->buttons())
                buttons.append(button->text().remove(u'&'));
            buttons.sort();
            QTest::keySequence(box, key);
        });
        QCOMPARE(
            int(askToDiscard(nullptr, u"Load B.BIN and discard the changes to 2 media codes?"_s,
                             u"&Discard"_s, u"&Save Edits As\u2026"_s)),
            answer);
        QCOMPARE(buttons, (QStringList{u"Cancel"_s, u"Discard"_s, u"Save Edits As\u2026"_s}));
    }

    // An offer is taken by Enter, its default, and declined by Escape.
    void offer_isTakenByDefault_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<bool>("taken");
        QTest::newRow("Enter") << QKeySequence(Qt::Key_Return) << true;
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape) << false;
        QTest::newRow("Alt+D") << QKeySequence(Qt::ALT | Qt::Key_D) << false;
    }
    void offer_isTakenByDefault()
    {
        QFETCH(QKeySequence, key);
        QFETCH(bool, taken);
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QVERIFY(QTest::qWaitForWindowExposed(box, backendWaitMs));
            QTest::keySequence(box, key);
        });
        QCOMPARE(askToAccept(nullptr, u"Restore the unsaved changes to 2 media codes from today?"_s,
                             u"&Restore"_s, u"&Discard"_s),
                 taken);
    }
};

QTEST_MAIN(MessagesTest)
#include "tst_messages.moc"
