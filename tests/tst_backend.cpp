// Starting the back ends: command lines for both platforms and real starts through /bin/sh.
#include <QTest>

#include "platform/backend.h"
#include "programdirfixture.h"

using namespace Qt::StringLiterals;

class BackendTest : public QObject {
    Q_OBJECT

private slots:
    void scriptNames()
    {
        QCOMPARE(backendScriptName(Backend::Analyzer, OsFamily::Windows), u"analyze.bat"_s);
        QCOMPARE(backendScriptName(Backend::Patcher, OsFamily::Windows), u"quarnel.bat"_s);
        QCOMPARE(backendScriptName(Backend::Analyzer, OsFamily::Unix), u"analyze.sh"_s);
        QCOMPARE(backendScriptName(Backend::Patcher, OsFamily::Unix), u"quarnel.sh"_s);
    }

    void windowsCommandLine_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("nativeArguments"); // empty: refused
        QTest::newRow("analyzer") << QStringList{u"C:\\fw\\FW123.BIN"_s}
                                  << uR"(/d /v:off /s /c "analyze.bat "C:\fw\FW123.BIN"")"_s;
        QTest::newRow("spaces and shell characters stay inside the quotes")
            << QStringList{u"C:\\My Files\\a&b (1)^.bin"_s}
            << uR"(/d /v:off /s /c "analyze.bat "C:\My Files\a&b (1)^.bin"")"_s;
        QTest::newRow("percent signs are not expanded")
            << QStringList{u"C:\\%PATH%\\fw.bin"_s}
            << uR"(/d /v:off /s /c "analyze.bat "C:\%%cd:~,%PATH%%cd:~,%\fw.bin"")"_s;
        QTest::newRow("line break refused") << QStringList{u"C:\\a\nb.bin"_s} << QString();
        QTest::newRow("quote refused") << QStringList{u"C:\\a\"b.bin"_s} << QString();
    }
    void windowsCommandLine()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, nativeArguments);
        const auto plan =
            launchPlan(Backend::Analyzer, paths, OsFamily::Windows, u"C:\\Fe\\"_s, {});
        QCOMPARE(plan.has_value(), !nativeArguments.isEmpty());
        if (!plan)
            return;
        QCOMPARE(plan->program, u"cmd.exe"_s);
        QVERIFY(plan->arguments.isEmpty());
        QCOMPARE(plan->nativeArguments, nativeArguments);
    }

    void windowsPatcherLine()
    {
        const auto line =
            batchCommandLine(u"quarnel.bat"_s, {u"C:\\in.bin"_s, u"D:\\out put.bin"_s});
        QCOMPARE(*line, uR"(quarnel.bat "C:\in.bin" "D:\out put.bin")"_s);
    }

    void unixPlan_data()
    {
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<bool>("needsE");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        const QStringList command{u"/bin/sh"_s, u"/fe/quarnel.sh"_s, u"/a b"_s, u"$(x)"_s};
        QTest::newRow("no terminal") << QString() << false << u"/bin/sh"_s << command.mid(1);
        QTest::newRow("xdg-terminal-exec") << u"/usr/bin/xdg-terminal-exec"_s << false
                                           << u"/usr/bin/xdg-terminal-exec"_s << command;
        QTest::newRow("x-terminal-emulator")
            << u"/usr/bin/x-terminal-emulator"_s << true << u"/usr/bin/x-terminal-emulator"_s
            << QStringList{u"-e"_s} + command;
    }
    void unixPlan()
    {
        QFETCH(QString, terminal);
        QFETCH(bool, needsE);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const auto plan = launchPlan(Backend::Patcher, {u"/a b"_s, u"$(x)"_s}, OsFamily::Unix,
                                     u"/fe/"_s, {terminal, needsE});
        QVERIFY(plan);
        QCOMPARE(plan->program, program);
        QCOMPARE(plan->arguments, arguments);
    }

    void realStart_passesEveryCharacterWhole()
    {
        ProgramDirFixture dir;
        dir.writeBackend(u"quarnel.sh"_s, "pwd > where.txt\n");
        const QStringList paths{u"/tmp/with space/fw \"q\" 'a'.bin"_s,
                                u"/tmp/$(touch pwned) `touch pwned2` ;|&.bin"_s,
                                u"/tmp/line\nbreak.bin"_s};
        QCOMPARE(startBackend(Backend::Patcher, paths).has_value(), false);
        QTRY_COMPARE(dir.backendStarts(u"quarnel.sh"_s).size(), 1);
        QCOMPARE(dir.backendStarts(u"quarnel.sh"_s).first(), paths);
        QTRY_VERIFY(!dir.read(u"where.txt"_s).isEmpty());
        QCOMPARE(QDir(QString::fromLocal8Bit(dir.read(u"where.txt"_s).trimmed())).canonicalPath(),
                 QDir(dir.path()).canonicalPath());
        QVERIFY(!QFile::exists(dir.file(u"pwned"_s)) && !QFile::exists(dir.file(u"pwned2"_s)));
    }

    void missingBackend_isReportedBeforeStarting()
    {
        ProgramDirFixture dir;
        QDir().mkpath(dir.file(u"analyze.sh"_s)); // a directory of that name is no back end
        const auto failure = startBackend(Backend::Analyzer, {u"/fw.bin"_s});
        QVERIFY(failure);
        QCOMPARE(failure->what, u"Could not start analyze.sh."_s);
        QVERIFY(failure->reason.contains(dir.path()));
    }
};

QTEST_MAIN(BackendTest)
#include "tst_backend.moc"
