// The window in German: every text translated, the English window's geometry with nothing
// cut off, and the access keys of Load and Patch; what goes into files and to the back ends
// is the same in every language.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>

#include "app/statusline.h"
#include "app/translator.h"
#include "session/reports.h"
#include "session/session.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

// Every named control's place and size, and the window's size.
std::map<QString, QRect> geometries(const QWidget &window)
{
    std::map<QString, QRect> places{{u"window"_s, QRect(QPoint(), window.size())}};
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        if (!child->objectName().isEmpty() && !child->isWindow())
            places[child->objectName()] = child->geometry();
    }
    return places;
}

// The placeholders (%1, %n) and access keys (a single &) of a text, sorted.
QStringList marks(const QString &text)
{
    static const QRegularExpression mark(u"%[0-9]+|%n|&(?!&)"_s);
    QStringList found;
    for (const QRegularExpressionMatch &match : mark.globalMatch(QString(text).remove(u"&&"_s)))
        found.append(match.captured());
    found.sort();
    return found;
}

// What one Load and Patch leave in the program folder and hand to the back ends.
struct Written {
    QByteArray config;
    QList<QStringList> analyzerStarts;
    QList<QStringList> patcherStarts;
};

Written loadEditAndPatch()
{
    ProgramDirFixture dir;
    Session session;
    session.startUp();
    dir.writeBackend(ProgramDirFixture::patcher());
    const QString firmware =
        dir.writeFirmware(u"FW.BIN"_s, tableRecord("PLUS6", "Plus 6          +R/W", '+', 6) +
                                           tableRecord("ORD1", "Ordinary 1       -RW", '-', 1));
    QSignalSpy tables(&session, &Session::tableAppeared);
    session.load(QDir::toNativeSeparators(firmware));
    [&] {
        QUARNEL_TRY_COMPARE(tables.size(), 1);
    }();
    session.readTable();
    session.setMask(0, 2);
    session.setMask(1, 3);
    QSignalSpy ended(&session, &Session::reported);
    session.patch(QDir::toNativeSeparators(dir.file(u"out.bin"_s)));
    [&] {
        QUARNEL_TRY_COMPARE(ended.size(), 1);
    }();
    // The folders differ between the runs; the names in them do not.
    const auto names = [&dir](QList<QStringList> starts) {
        for (QStringList &start : starts)
            start.replaceInStrings(QDir::toNativeSeparators(dir.path()), u"<folder>"_s);
        return starts;
    };
    return {dir.read(u"config.pl"_s), names(dir.backendStarts(ProgramDirFixture::analyzer())),
            names(dir.backendStarts(ProgramDirFixture::patcher()))};
}

} // namespace

class TranslationTest : public QObject {
    Q_OBJECT

private slots:
    // Before a program folder becomes current: on Windows a path without a drive is taken on
    // the current folder's.
    void initTestCase()
    {
        germanTs = QFileInfo(QStringLiteral(QUARNEL_TEST_SOURCE_DIR
                                            "/../translations/quarnel-frontend_de.ts"))
                       .absoluteFilePath();
    }

    void cleanup()
    {
        // Back to English: the translators go with the application's children.
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator *>());
    }

    void germanWindow_keepsTheEnglishGeometry_andCutsNothingOff()
    {
        std::map<QString, QRect> english;
        QString englishStatus;
        {
            WindowDriver ui;
            english = geometries(ui.window);
            englishStatus = ui.status();
        }
        QVERIFY(installTranslations(QLocale(QLocale::German, QLocale::Germany)));
        WindowDriver ui;
        QCOMPARE(geometries(ui.window), english);
        QVERIFY(ui.status() != englishStatus);
        QCOMPARE(ui.load()->text(), u"&Laden"_s);
        QCOMPARE(ui.patch()->text(), u"&Patchen"_s);
        QCOMPARE(QKeySequence::mnemonic(ui.load()->text()), QKeySequence(Qt::ALT | Qt::Key_L));
        QCOMPARE(QKeySequence::mnemonic(ui.patch()->text()), QKeySequence(Qt::ALT | Qt::Key_P));
        // The fixed sizes hold every caption whole: a box with its indicator, a button within
        // its margins.
        for (const QCheckBox *box : ui.window.findChildren<QCheckBox *>())
            QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->text()));
        for (const QPushButton *button : {ui.load(), ui.patch()}) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
            QVERIFY2(button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) +
                             2 * margin <=
                         button->width(),
                     qPrintable(button->text()));
        }
        // The status line's own texts fit whole; only a long firmware name is shortened.
        auto *status = ui.window.findChild<QLabel *>(u"status"_s);
        for (const QString &text :
             {ui.status(),
              QCoreApplication::translate("Reports", "Waiting for media code analysis..."),
              QCoreApplication::translate("Reports", "%1 (%n codes)", nullptr, 32766)
                  .arg(u"FW123456.BIN"_s)})
            QVERIFY2(status->fontMetrics().horizontalAdvance(text) <=
                         status->contentsRect().width(),
                     qPrintable(text));
    }

    // The list's context menu and the discard question in German: each entry and button has an
    // access key of its own, and the status line's newer texts fit whole too.
    void germanMenuAndQuestion_keepTheirAccessKeysApart()
    {
        QVERIFY(installTranslations(QLocale(QLocale::German, QLocale::Germany)));
        WindowDriver ui;
        QList<QKeySequence> keys;
        for (const QString &name :
             {u"restoreOne"_s, u"restoreAll"_s, u"saveEdits"_s, u"applyEdits"_s, u"showOutput"_s}) {
            const auto *action = ui.window.findChild<QAction *>(name);
            QVERIFY2(action, qPrintable(name));
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            QVERIFY2(!key.isEmpty() && !keys.contains(key), qPrintable(action->text()));
            keys.append(key);
        }
        QCOMPARE(ui.window.findChild<QAction *>(u"saveEdits"_s)->text(),
                 u"\u00c4nderungen &speichern unter\u2026"_s);
        // Cancel is Qt's own button, in German where Qt's translations are installed.
        const QString discard = QCoreApplication::translate("MainWindow", "&Discard");
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QCOMPARE(discard, u"&Verwerfen"_s);
        QVERIFY(QKeySequence::mnemonic(discard) != QKeySequence::mnemonic(cancel));
        auto *status = ui.window.findChild<QLabel *>(u"status"_s);
        for (const QString &text :
             {QCoreApplication::translate("Reports", "Patch failed."),
              QCoreApplication::translate("Reports", "Ending the earlier analysis...")})
            QVERIFY2(status->fontMetrics().horizontalAdvance(text) <=
                         status->contentsRect().width(),
                     qPrintable(text));
    }

    // A status too long for its line keeps its German sentence whole: only the file name in
    // it gives way, in its middle, and the line draws just that.
    void germanStatus_shortensOnlyTheFileName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("table read") << u"table"_s;
        QTest::newRow("patched firmware written") << u"written"_s;
        QTest::newRow("patched firmware missing") << u"missing"_s;
        QTest::newRow("patched firmware unchanged") << u"unchanged"_s;
        QTest::newRow("edits saved") << u"saved"_s;
    }
    void germanStatus_shortensOnlyTheFileName()
    {
        QFETCH(QString, kind);
        QVERIFY(installTranslations(QLocale(QLocale::German, QLocale::Germany)));
        const QString name = u"Brenner-Firmware-Version-1.23-mit-einem-langen-Dateinamen.bin"_s;
        const QString path = QDir::toNativeSeparators(QDir::tempPath() + u'/' + name);
        const Report report =
            kind == u"table"_s ? Reports::tableRead(TableRead{}, name, u"fe_input.dat"_s)
            : kind == u"written"_s
                ? Reports::patcherEnded(path, RunEnd{0, {}}, Reports::Output::Written)
            : kind == u"missing"_s
                ? Reports::patcherEnded(path, RunEnd{0, {}}, Reports::Output::Missing)
            : kind == u"unchanged"_s
                ? Reports::patcherEnded(path, RunEnd{0, {}}, Reports::Output::Unchanged)
                : Reports::editsSaved(path);
        QVERIFY(report.status);
        const QString text = *report.status;
        QCOMPARE(report.statusName, name);
        const qsizetype at = text.indexOf(name);
        QVERIFY(at >= 0);
        const QString before = text.left(at);
        const QString after = text.mid(at + name.size());

        WindowDriver ui;
        auto *status = ui.window.findChild<StatusLine *>(u"status"_s);
        const int width = status->contentsRect().width();
        const QString shown = oneLineStatus(text, status->fontMetrics(), width, name);
        QVERIFY2(status->fontMetrics().horizontalAdvance(shown) <= width, qPrintable(shown));
        QVERIFY2(shown.startsWith(before) && shown.endsWith(after), qPrintable(shown));
        const QString shortName =
            shown.sliced(before.size(), shown.size() - text.size() + name.size());
        const qsizetype cut = shortName.indexOf(u'\u2026');
        // Enough of the name to tell it by, at both of its ends.
        QVERIFY2(cut >= 4 && cut <= shortName.size() - 5, qPrintable(shown));
        QVERIFY(name.startsWith(shortName.left(cut)));
        QVERIFY(name.endsWith(shortName.mid(cut + 1)));

        status->setStatus(text, name);
        QLabel expected(shown);
        expected.setFont(status->font());
        expected.setAlignment(status->alignment());
        expected.setTextFormat(Qt::PlainText);
        expected.setFixedSize(status->size());
        QCOMPARE(status->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 expected.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A translator's slip would show a wrong number or lose a key: each translation keeps the
    // placeholders and the access key of its text.
    void everyTranslation_keepsThePlaceholdersAndTheAccessKey()
    {
        QFile file(germanTs);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString source;
        bool numerus = false; // its translation is in numerus forms
        int translations = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"message") {
                numerus = xml.attributes().value(u"numerus"_s) == u"yes";
            } else if (xml.name() == u"source") {
                source = xml.readElementText();
            } else if (xml.name() == u"numerusform" ||
                       (xml.name() == u"translation" && !numerus &&
                        xml.attributes().value(u"type"_s) != u"unfinished")) {
                QCOMPARE(marks(xml.readElementText()), marks(source));
                ++translations;
            }
        }
        QVERIFY(!xml.hasError());
        QVERIFY(translations > 50);
    }

    void filesAndBackEnds_areTheSameInGerman()
    {
        const Written english = loadEditAndPatch();
        QVERIFY(installTranslations(QLocale(QLocale::German, QLocale::Germany)));
        QCOMPARE(QCoreApplication::translate("Reports", "Patch failed."),
                 u"Patchen fehlgeschlagen."_s);
        const Written german = loadEditAndPatch();
        QVERIFY(english.config.startsWith("# This configuration file was automatically generated"));
        QCOMPARE(german.config, english.config);
        QCOMPARE(german.analyzerStarts, english.analyzerStarts);
        QCOMPARE(german.patcherStarts, english.patcherStarts);
    }

private:
    QString germanTs;
};

QTEST_MAIN(TranslationTest)
#include "tst_translation.moc"
