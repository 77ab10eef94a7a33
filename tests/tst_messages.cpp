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

#include "platform/messages.h"

using namespace Qt::StringLiterals;

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void lineBreakChances_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wrappable");
        const QString zw(QChar(0x200B));
        const QString wj(QChar(0x2060));
        QTest::newRow("words stay")
            << u"Could not write config.pl."_s << u"Could not write config.pl."_s;
        QTest::newRow("after each separator but a leading one")
            << u"in /media/a b/c"_s << u"in /"_s + wj + u"media/"_s + zw + u"a b/"_s + zw + u"c"_s;
        QTest::newRow("doubled separators") << u"a//b"_s << u"a/"_s + zw + u"/"_s + wj + u"b"_s;
        QTest::newRow("windows separators")
            << u"C:\\x\\y"_s << u"C:\\"_s + zw + u"x\\"_s + zw + u"y"_s;
        QTest::newRow("a long run is cut every 30")
            << QString(65, u'x') << QString(30, u'x') + zw + QString(30, u'x') + zw + u"xxxxx"_s;
        QTest::newRow("a space restarts the run") << QString(29, u'x') + u' ' + QString(29, u'y')
                                                  << QString(29, u'x') + u' ' + QString(29, u'y');
    }
    void lineBreakChances()
    {
        QFETCH(QString, text);
        QFETCH(QString, wrappable);
        QCOMPARE(withLineBreakChances(text), wrappable);
    }

    void longPath_wrapsInsideTheScreen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("deep folders") << u"/media/stick/"_s + QString(12, u'x').repeated(1) +
                                             u"/firmware_archive_of_many_drives/"_s.repeated(8) +
                                             u"config.pl"_s;
        QTest::newRow("one long name") << u"/media/"_s + QString(240, u'n') + u".bin"_s;
    }
    void longPath_wrapsInsideTheScreen()
    {
        QFETCH(QString, path);
        int width = 0;
        int screenWidth = 0;
        QString shown;
        QString copied;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QVERIFY(QTest::qWaitForWindowExposed(box));
            width = box->frameGeometry().width();
            screenWidth = box->screen()->availableGeometry().width();
            for (const QLabel *label : box->findChildren<QLabel *>())
                shown += label->text();
            QTest::keySequence(box, QKeySequence::Copy);
            copied = QGuiApplication::clipboard()->text();
            box->accept();
        });
        reportFailure(nullptr, {u"Could not start %1."_s.arg(path), u"Because of %1."_s.arg(path)});
        QVERIFY(width > 0);
        QVERIFY2(width <= screenWidth, qPrintable(u"%1 > %2"_s.arg(width).arg(screenWidth)));
        // Nothing of the path is lost or changed, only made breakable.
        QVERIFY(shown.remove(QChar(0x200B)).remove(QChar(0x2060)).contains(path));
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
            QVERIFY(QTest::qWaitForWindowExposed(box));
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
};

QTEST_MAIN(MessagesTest)
#include "tst_messages.moc"
