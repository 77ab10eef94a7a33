// The window as it stands after start-up, before any command.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/mainwindow.h"
#include "platform/programdir.h"
#include "testsupport.h"

using namespace Qt::StringLiterals;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void controls_creationState_data();
    void controls_creationState();
    void tabOrder_followsTheLayout();
    void fonts_areMonospacedInTheList();
    void startUp_setsStatusFilterAndGuard();
    void startUp_fromAnotherDirectory_makesProgramDirCurrent();
    void startUp_unreachableProgramDir_reportsAndFails();
    void disabledControls_ignoreClicksAndAccessKeys();
    void accessKeyL_opensTheLoadDialog();
    void failureReport_isAModalBoxTitledWithTheProgram();

private:
    static void showWindow(MainWindow &window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

void MainWindowTest::controls_creationState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("codes") << u"codes"_s << QRect(8, 8, 192, 244) << QString() << true;
    QTest::newRow("spd0") << u"spd0"_s << QRect(208, 8, 64, 13) << u" 1x"_s << false;
    QTest::newRow("spd1") << u"spd1"_s << QRect(208, 25, 64, 13) << u" 2x"_s << false;
    QTest::newRow("spd2") << u"spd2"_s << QRect(208, 42, 64, 13) << u" 4x"_s << false;
    QTest::newRow("spd3") << u"spd3"_s << QRect(208, 59, 64, 13) << u" 6x"_s << false;
    QTest::newRow("spd4") << u"spd4"_s << QRect(208, 76, 64, 13) << u" 8x"_s << false;
    QTest::newRow("load") << u"load"_s << QRect(208, 198, 64, 25) << u"&Load"_s << true;
    QTest::newRow("patch") << u"patch"_s << QRect(208, 227, 64, 25) << u"&Patch"_s << false;
    QTest::newRow("status") << u"status"_s << QRect(8, 260, 264, 13) << QString() << true;
}

void MainWindowTest::controls_creationState()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);

    MainWindow window;
    QWidget *control = widget<QWidget>(&window, name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isEnabled(), enabled);
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isChecked());
    }
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    if (auto *list = qobject_cast<QListView *>(control)) {
        QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
}

void MainWindowTest::tabOrder_followsTheLayout()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), u"Quarnel Frontend"_s);
    QCOMPARE(window.size(), QSize(280, 281));
    QCOMPARE(window.minimumSize(), window.maximumSize());

    const QStringList expected{u"codes"_s, u"spd0"_s, u"spd1"_s, u"spd2"_s,
                               u"spd3"_s,  u"spd4"_s, u"load"_s, u"patch"_s};
    QStringList chain;
    QWidget *const first = widget<QWidget>(&window, u"codes"_s);
    for (QWidget *w = first; chain.isEmpty() || w != first; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w->objectName());
    }
    QCOMPARE(chain, expected);
    const auto *ticker = window.findChild<QTimer *>(u"ticker"_s);
    QVERIFY(ticker);
    QVERIFY(!ticker->isActive());
}

void MainWindowTest::fonts_areMonospacedInTheList()
{
    MainWindow window;
    const QFontInfo list(widget<QWidget>(&window, u"codes"_s)->font());
    QVERIFY2(list.fixedPitch(), qPrintable(list.family()));
    QCOMPARE(QFontInfo(window.font()).pointSizeF(), 8.25);
    QCOMPARE(list.pointSizeF(), 9.75);
}

void MainWindowTest::startUp_setsStatusFilterAndGuard()
{
    ProgramDirFixture dir;
    MainWindow window;
    QVERIFY(window.StartUp());
    QCOMPARE(widget<QLabel>(&window, u"status"_s)->text(), u"Click 'Load' to select a firmware."_s);
    QCOMPARE(window.fileDialog().filter(), u"Firmwares (*.bin;*.exe)|*.bin;*.exe"_s);
    QVERIFY(!window.state().editReady);
    QCOMPARE(window.state().codeCount, 0);
    QVERIFY(window.state().records.isEmpty());
    QVERIFY(window.state().firmwarePath.isEmpty());
    QVERIFY(dir.messages.isEmpty());
}

void MainWindowTest::startUp_fromAnotherDirectory_makesProgramDirCurrent()
{
    ProgramDirFixture dir;
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    MainWindow window;
    QVERIFY(window.StartUp());
    QCOMPARE(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
}

void MainWindowTest::startUp_unreachableProgramDir_reportsAndFails()
{
    ProgramDirFixture dir;
    QTemporaryDir gone;
    const QString path = gone.path();
    gone.remove();
    setProgramDirForTesting(path);
    MainWindow window;
    QVERIFY(!window.StartUp());
    QCOMPARE(dir.messages.size(), 1);
    QVERIFY(dir.messages.first().isError);
    QVERIFY(dir.messages.first().text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(!dir.messages.first().reason.isEmpty());
}

void MainWindowTest::disabledControls_ignoreClicksAndAccessKeys()
{
    ProgramDirFixture dir;
    MainWindow window;
    QVERIFY(window.StartUp());
    showWindow(window);
    auto *spd0 = widget<QCheckBox>(&window, u"spd0"_s);
    QTest::mouseClick(spd0, Qt::LeftButton);
    QTest::mouseClick(widget<QPushButton>(&window, u"patch"_s), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    QTest::qWait(200); // access keys click after a short animation
    QVERIFY(!spd0->isChecked());
    QVERIFY(FileDialogSeam::takeRequests().isEmpty()); // Patch would have asked for a file
    QCOMPARE(widget<QLabel>(&window, u"status"_s)->text(), u"Click 'Load' to select a firmware."_s);
}

void MainWindowTest::accessKeyL_opensTheLoadDialog()
{
    ProgramDirFixture dir;
    MainWindow window;
    QVERIFY(window.StartUp());
    showWindow(window);
    FileDialogSeam::queueCancel();
    QTest::keyClick(&window, Qt::Key_L, Qt::AltModifier);
    QList<FileDialogSeam::Request> requests;
    QTRY_COMPARE((requests += FileDialogSeam::takeRequests()).size(), 1);
    QCOMPARE(requests.first().title, u"Select File to Patch"_s);
    QCOMPARE(widget<QLabel>(&window, u"status"_s)->text(), u"Click 'Load' to select a firmware."_s);
}

void MainWindowTest::failureReport_isAModalBoxTitledWithTheProgram()
{
    QString title, text, reason;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        reason = box->informativeText();
        box->button(QMessageBox::Ok)->click();
    });
    reportFailure(nullptr, {u"Could not delete <b>fe_input.dat</b>."_s, u"Permission denied"_s});
    QCOMPARE(title, u"Quarnel Frontend"_s);
    QCOMPARE(text, u"Could not delete <b>fe_input.dat</b>."_s);
    QVERIFY(reason.contains(u"Permission denied"_s));
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
