#include <QTest>

#include "platform/programdir.h"

using namespace Qt::StringLiterals;

class ProgramDirTest : public QObject {
    Q_OBJECT

private slots:
    void trailingSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows root stays") << u"C:\\"_s << QChar(u'\\') << u"C:\\"_s;
        QTest::newRow("windows folder gets one")
            << u"C:\\Tools\\Fe"_s << QChar(u'\\') << u"C:\\Tools\\Fe\\"_s;
        QTest::newRow("unix root stays") << u"/"_s << QChar(u'/') << u"/"_s;
        QTest::newRow("unix folder gets one") << u"/opt/fe"_s << QChar(u'/') << u"/opt/fe/"_s;
    }
    void trailingSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(withTrailingSeparator(path, separator), expected);
    }

    void programDir_isTheExecutablesFolder()
    {
        const QString dir = ProgramDir();
        QVERIFY(dir.endsWith(QDir::separator()));
        QVERIFY(!dir.endsWith(QString(2, QDir::separator())));
        QCOMPARE(QDir(dir).canonicalPath(),
                 QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    }
};

QTEST_GUILESS_MAIN(ProgramDirTest)
#include "tst_programdir.moc"
