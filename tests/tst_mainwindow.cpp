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
#include "platform/files/programdir.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

// Tests that need a window build their own WindowDriver, so nothing done to one window is seen by
// the next test. NotStarted is passed where a test looks at the window before start-up or runs the
// start-up step itself; the plain constructor is used where commands are tried on a window that is
// ready for them.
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
};

// The geometry rows fit together: the list ends at 8 + 192 = 200, the right column starts 8
// further at 208 and ends at 272, and 8 more give the window width of 280. The speed boxes step
// down by 17 (8, 25, 42, 59, 76). Patch ends at 227 + 25 = 252, level with the list's bottom at 8
// + 244. Moving one control therefore means checking its neighbours' rows and the window size
// expected in tabOrder_followsTheLayout.
void MainWindowTest::controls_creationState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");

    // The list is neither a button nor a label, so its empty caption is not compared with
    // anything.
    QTest::newRow("codes") << u"codes"_s << QRect(8, 8, 192, 244) << QString() << true;
    QTest::newRow("spd0") << u"spd0"_s << QRect(208, 8, 64, 13) << u" 1x"_s << false;
    QTest::newRow("spd1") << u"spd1"_s << QRect(208, 25, 64, 13) << u" 2x"_s << false;
    QTest::newRow("spd2") << u"spd2"_s << QRect(208, 42, 64, 13) << u" 4x"_s << false;
    QTest::newRow("spd3") << u"spd3"_s << QRect(208, 59, 64, 13) << u" 6x"_s << false;
    QTest::newRow("spd4") << u"spd4"_s << QRect(208, 76, 64, 13) << u" 8x"_s << false;
    QTest::newRow("load") << u"load"_s << QRect(208, 198, 64, 25) << u"&Load"_s << true;
    QTest::newRow("patch") << u"patch"_s << QRect(208, 227, 64, 25) << u"&Patch"_s << false;
    // Empty here because the prompt is set by StartUp(), which these rows do not run.
    QTest::newRow("status") << u"status"_s << QRect(8, 260, 264, 13) << QString() << true;
}

void MainWindowTest::controls_creationState()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);

    const WindowDriver ui(WindowDriver::NotStarted);
    // The lookup goes by object name, so renaming a control breaks its row even when nothing
    // visible changes.
    QWidget *control = ui.window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isEnabled(), enabled);
    // The casts pick the checks that fit the control's type. For Load and Patch the unchecked test
    // holds trivially, since a button that is not checkable reports false; it matters for the
    // speed boxes.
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
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    }
}

void MainWindowTest::tabOrder_followsTheLayout()
{
    const WindowDriver ui(WindowDriver::NotStarted);
    const MainWindow &window = ui.window;
    QCOMPARE(window.windowTitle(), u"Quarnel Frontend"_s);
    QCOMPARE(window.size(), QSize(280, 281));
    // Equal minimum and maximum sizes are what make the window impossible to resize.
    QCOMPARE(window.minimumSize(), window.maximumSize());

    const QStringList expected{u"codes"_s, u"spd0"_s, u"spd1"_s, u"spd2"_s,
                               u"spd3"_s,  u"spd4"_s, u"load"_s, u"patch"_s};
    QStringList chain;
    QWidget *const first = ui.codes();
    // The focus chain is a ring, so the walk ends on coming back to the list. The isEmpty() part
    // lets the first round in, where w is still first; it relies on the list itself accepting Tab,
    // which puts a name in the chain at once.
    for (QWidget *w = first; chain.isEmpty() || w != first; w = w->nextInFocusChain()) {
        // The focus policy is tested, not the enabled state, so the boxes and Patch count although
        // they are disabled at creation.
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w->objectName());
    }
    QCOMPARE(chain, expected);
    // The timer has to exist from creation on, but must not run before there is work to follow.
    QVERIFY(ui.ticker());
    QVERIFY(!ui.ticker()->isActive());
}

void MainWindowTest::fonts_areMonospacedInTheList()
{
    WindowDriver ui(WindowDriver::NotStarted);
    ui.window.finishStartUp();
    // QFontInfo describes the font that the system really matched, while QFont would only repeat
    // what was asked for. A proportional substitute is caught this way, and its family is named in
    // the failure text.
    const QFontInfo list(ui.codes()->font());
    QVERIFY2(list.fixedPitch(), qPrintable(list.family()));
    // At 96 dots per inch, 8.25 points are 11 pixels and 9.75 points are 13.
    QCOMPARE(QFontInfo(ui.window.font()).pointSizeF(), 8.25);
    QCOMPARE(list.pointSizeF(), 9.75);
}

void MainWindowTest::startUp_setsStatusFilterAndGuard()
{
    WindowDriver ui(WindowDriver::NotStarted);
    QVERIFY(ui.window.StartUp());
    QCOMPARE(ui.status(), u"Click 'Load' to select a firmware."_s);
    QVERIFY(!ui.window.isEditReady());
    QVERIFY(ui.state().rows.isEmpty());
    QVERIFY(ui.state().firmwarePath.isEmpty());
    QVERIFY(ui.messages.isEmpty());
}

void MainWindowTest::startUp_fromAnotherDirectory_makesProgramDirCurrent()
{
    WindowDriver ui(WindowDriver::NotStarted);
    QTemporaryDir elsewhere;
    // Moving away first is what gives the test its force: had the program folder been current
    // already, a StartUp() that left the current folder alone would pass too.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    QVERIFY(ui.window.StartUp());
    // Canonical paths are compared because the temporary folder may itself be reached through a
    // link.
    QCOMPARE(QDir::current().canonicalPath(), QDir(ui.dir.path()).canonicalPath());
}

void MainWindowTest::startUp_unreachableProgramDir_reportsAndFails()
{
    WindowDriver ui(WindowDriver::NotStarted);
    QTemporaryDir gone;
    // The path is noted before the folder is deleted. The override must then be in place before
    // StartUp(), which is to meet a folder that no longer exists.
    const QString path = gone.path();
    gone.remove();
    setProgramDirForTesting(path);
    QVERIFY(!ui.window.StartUp());
    const QList<MessageSeam::Shown> &messages = ui.messages;
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().isError);
    // The message spells the path with the platform's own separators, so the expected text is
    // converted as well.
    QVERIFY(messages.first().text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(!messages.first().reason.isEmpty());
}

void MainWindowTest::disabledControls_ignoreClicksAndAccessKeys()
{
    WindowDriver ui;
    QTest::mouseClick(ui.box(0), Qt::LeftButton);
    QTest::mouseClick(ui.patch(), Qt::LeftButton);
    QTest::keyClick(&ui.window, Qt::Key_P, Qt::AltModifier);
    // Access keys click after a short animation: Load's, pressed next, asks only after the
    // moment that Patch's would have asked.
    FileDialogSeam::queueCancel();
    QTest::keyClick(&ui.window, Qt::Key_L, Qt::AltModifier);
    QList<FileDialogSeam::Request> requests;
    QUARNEL_TRY_COMPARE((requests += FileDialogSeam::takeRequests()).size(), 1);
    QCOMPARE(requests.first().question, FileQuestion::Open); // Patch would have asked first
    QVERIFY(!ui.box(0)->isChecked());
    QCOMPARE(ui.status(), u"Click 'Load' to select a firmware."_s);
}

void MainWindowTest::accessKeyL_opensTheLoadDialog()
{
    WindowDriver ui;
    FileDialogSeam::queueCancel();
    QTest::keyClick(&ui.window, Qt::Key_L, Qt::AltModifier);
    QList<FileDialogSeam::Request> requests;
    QUARNEL_TRY_COMPARE((requests += FileDialogSeam::takeRequests()).size(), 1);
    QCOMPARE(requests.first().title, u"Select File to Patch"_s);
    QCOMPARE(ui.status(), u"Click 'Load' to select a firmware."_s);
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
    // Shown as plain text; only invisible chances for a line break are added.
    QCOMPARE(text.remove(QChar(0x200B)).remove(QChar(0x2060)),
             u"Could not delete <b>fe_input.dat</b>."_s);
    QVERIFY(reason.contains(u"Permission denied"_s));
    QUARNEL_TRY_VERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
