// Whether a window can open, asked before the QApplication: the platform that Qt is told to
// use, and the X or Wayland display that the environment names.
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include "platform/console/display.h"

using namespace Qt::StringLiterals;

namespace {

// Cleared before each row and put back after it, so the display of the machine that runs the tests
// does not decide a result.
const QByteArrayList variables{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};

} // namespace

class DisplayTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        for (const QByteArray &name : variables) {
            // A variable that was not set gets no entry in saved. That lets cleanup() tell "unset"
            // from "set but empty" and restore either one.
            if (qEnvironmentVariableIsSet(name.constData()))
                saved.insert(name, qgetenv(name.constData()));
            qunsetenv(name.constData());
        }
        QVERIFY(folder.isValid());
        // A Wayland display that listens, by its full path and by its name in the runtime
        // folder.
        QVERIFY(listening.listen(folder.filePath(u"wayland-7"_s)));
    }
    // Runs after every row, failed ones included. Closing the server frees the socket name, so
    // init() can listen on the same path for the next row.
    void cleanup()
    {
        listening.close();
        for (const QByteArray &name : variables) {
            if (saved.contains(name))
                qputenv(name.constData(), saved.value(name));
            else
                qunsetenv(name.constData());
        }
        saved.clear();
    }

    void display_isFoundOrNamed_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("wayland"); // "FOLDER/" stands for the runtime folder
        QTest::addColumn<bool>("inRuntimeFolder");
        QTest::addColumn<QString>("unreachable"); // "-": a window can open
        // No X server listens on display 4000 of this machine.
        QTest::newRow("nothing named") << QString() << QString() << QString() << false << QString();
        QTest::newRow("an X display that does not answer")
            << QString() << u":4000"_s << QString() << false << u":4000"_s;
        QTest::newRow("told to draw offscreen")
            << u"offscreen"_s << u":4000"_s << QString() << false << u"-"_s;
        QTest::newRow("a Wayland socket by its path")
            << QString() << QString() << u"FOLDER/wayland-7"_s << false << u"-"_s;
        // This row and the next differ in the runtime folder alone: a bare socket name can be
        // found only when XDG_RUNTIME_DIR says where to look.
        QTest::newRow("a Wayland socket in the runtime folder")
            << QString() << QString() << u"wayland-7"_s << true << u"-"_s;
        QTest::newRow("a Wayland name without a runtime folder")
            << QString() << QString() << u"wayland-7"_s << false << u"wayland-7"_s;
        QTest::newRow("a Wayland socket that nothing listens on")
            << QString() << QString() << u"FOLDER/wayland-8"_s << false << u"FOLDER/wayland-8"_s;
        QTest::newRow("X fails, Wayland answers")
            << QString() << u":4000"_s << u"FOLDER/wayland-7"_s << false << u"-"_s;
        // The same displays as in the row before, but the platform is fixed to X, so the Wayland
        // socket that listens must not count.
        QTest::newRow("told to use X, which fails")
            << u"xcb"_s << u":4000"_s << u"FOLDER/wayland-7"_s << false << u":4000"_s;
    }
    void display_isFoundOrNamed()
    {
        QFETCH(QString, platform);
        QFETCH(QString, x);
        QFETCH(QString, wayland);
        QFETCH(bool, inRuntimeFolder);
        QFETCH(QString, unreachable);
        // The text is taken by value because replace() changes it in place. A bare "wayland-7"
        // holds no "FOLDER/" and comes back as it was.
        const auto filled = [this](QString text) {
            return text.replace(u"FOLDER/"_s, folder.path() + u'/');
        };
        // An empty column leaves the variable unset, as init() made it, instead of setting it to
        // an empty value.
        const auto set = [](const char *name, const QString &value) {
            if (!value.isEmpty())
                qputenv(name, QFile::encodeName(value));
        };
        set("QT_QPA_PLATFORM", platform);
        set("DISPLAY", x);
        set("WAYLAND_DISPLAY", filled(wayland));
        if (inRuntimeFolder)
            set("XDG_RUNTIME_DIR", folder.path());
        const std::optional<QString> found = unreachableDisplay();
        // No value means that a window can open. An optional holding an empty string is another
        // answer: no display was named at all.
        if (unreachable == u"-"_s)
            QCOMPARE(found, std::nullopt);
        else
            QCOMPARE(found, std::optional<QString>(filled(unreachable)));
    }

private:
    QTemporaryDir folder;
    QLocalServer listening;
    QHash<QByteArray, QByteArray> saved;
};

// Creates no GUI application, so these tests themselves run on a machine without a display.
QTEST_GUILESS_MAIN(DisplayTest)
#include "tst_display.moc"
