// Seeing and undoing edits: changed media codes in bold, the list's restore menu and keys, and
// a selection that stays.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

#include "app/mainwindow.h"
#include "windowdriver.h"

using namespace Qt::StringLiterals;

namespace {

// Rows 0 to 3 in this order. Box n stands for bit n of the mask: 21 is 16 + 4 + 1, so boxes 4, 2
// and 0 are ticked; 6 is boxes 2 and 1. 0x23 has bits 0 and 1 plus bit 5, which has no box.
const QByteArray table = tableRecord("ORD21", "Ordinary 21       -R", '-', 21) +
                         tableRecord("PLUS6", "Plus 6          +R/W", '+', 6) +
                         tableRecord("HIGH", "High bits        -RW", ' ', 0x23) +
                         tableRecord("ORD1", "Ordinary 1       -RW", '-', 1);

using Clicks = QList<std::pair<int, int>>; // (row, box)

// What the list's context menu offers: each entry's text, '+' when it can be chosen.
using MenuEntries = QStringList;

// Whether each entry was last drawn in bold.
class PaintedMarks : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keyed by row. A row that was not drawn yet reads as false, the same as an entry without the
    // mark.
    QHash<int, bool> bold;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class must run first: it copies the model's font into the option, and the bold
        // flag read below comes from there.
        QStyledItemDelegate::initStyleOption(option, index);
        // The overridden method is const but has to record what it saw. The cast is valid because
        // the delegate itself is created as a non-const object.
        const_cast<PaintedMarks *>(this)->bold.insert(index.row(), option->font.bold());
    }
};

} // namespace

class EditMarksTest : public WindowTest {
    Q_OBJECT

protected:
    // Every test relies on these four codes being loaded and unedited, because the expected masks
    // are worked out from them.
    void arrange() override { ui->loadTable(table); }

private slots:
    // Changed means that the mask differs from the loaded one, not that a box was clicked. Box 1
    // twice takes row 0 from 21 to 23 and back to 21: no mark. Box 2 twice takes row 2 from 0x23
    // to 7 and then to 3, which is not 0x23: marked.
    void changedEntries_areBoldAndDescribedAsChanged_data()
    {
        QTest::addColumn<Clicks>("clicks");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("nothing edited") << Clicks{} << QList<int>{};
        QTest::newRow("one tick") << Clicks{{1, 2}} << QList<int>{1};
        QTest::newRow("tick and untick again") << Clicks{{0, 1}, {0, 1}} << QList<int>{};
        QTest::newRow("two codes") << Clicks{{0, 4}, {3, 0}} << QList<int>{0, 3};
        // The edit drops the unshown bit 5, so Patch writes the code: it is changed.
        QTest::newRow("unshown bits dropped") << Clicks{{2, 2}, {2, 2}} << QList<int>{2};
    }
    void changedEntries_areBoldAndDescribedAsChanged()
    {
        QFETCH(Clicks, clicks);
        QFETCH(QList<int>, changed);
        // Made before the clicks, so it counts one signal for each box click. Selecting an entry
        // must not add any.
        QSignalSpy repaints(ui->codes()->model(), &QAbstractItemModel::dataChanged);
        for (const auto &[row, box] : clicks) {
            ui->clickEntry(row);
            ui->box(box)->click();
        }
        QCOMPARE(repaints.size(), clicks.size()); // every click redraws its entry at once

        const QFont listFont = ui->codes()->font();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(ui->codes());
        QVERIFY(list);
        for (int row = 0; row < ui->state().rows.size(); ++row) {
            const QModelIndex index = ui->codes()->model()->index(row, 0);
            const bool isChanged = changed.contains(row);
            QCOMPARE(ui->state().rows.isChanged(row), isChanged);
            const QVariant font = index.data(Qt::FontRole);
            // An unchanged entry gives no font at all and leaves the choice to the list. A changed
            // one must give the list's own family and size, so that bold is the only difference.
            QCOMPARE(font.isValid(), isChanged);
            if (isChanged) {
                const QFont bold = font.value<QFont>();
                QVERIFY(bold.bold());
                QCOMPARE(bold.family(), listFont.family());
                QCOMPARE(bold.pointSizeF(), listFont.pointSizeF());
            }
            QAccessibleInterface *entry = list->child(row);
            QVERIFY(entry);
            // The description carries the mark to screen readers, which do not convey bold type.
            QCOMPARE(entry->text(QAccessible::Description), isChanged ? u"changed"_s : QString());
        }
    }

    // Every change of a code's speeds redraws its entry with or without the mark, whether the
    // code is selected alone, among others, or not at all.
    void changedEntries_areRedrawnAtOnce()
    {
        // setItemDelegate() does not take ownership, so the list is made the parent and deletes
        // the delegate.
        auto *marks = new PaintedMarks(ui->codes());
        ui->codes()->setItemDelegate(marks);
        // Compares what was last drawn with the state, row by row. Painting happens later, from
        // the event loop, so the callers poll this instead of checking once.
        const auto drawnAsChanged = [&] {
            for (int row = 0; row < ui->state().rows.size(); ++row) {
                if (marks->bold.value(row) != ui->state().rows.isChanged(row))
                    return false;
            }
            return true;
        };
        ui->clickEntry(1);
        ui->box(2)->click();
        QUARNEL_TRY_VERIFY(drawnAsChanged());
        // Selects every code, so the next box click edits several entries at once and all of them
        // need a redraw.
        QTest::keyClick(ui->codes(), Qt::Key_A, Qt::ControlModifier);
        ui->box(4)->click();
        QUARNEL_TRY_VERIFY(drawnAsChanged());
        // Leaves one code selected, so restoring all must also redraw entries outside the
        // selection.
        ui->clickEntry(3);
        chooseFromMenu(u"Restore all loaded speeds"_s);
        QUARNEL_TRY_VERIFY(drawnAsChanged());
        // The loaded masks must come back whole, including bit 5 of row 2, which no box shows.
        QCOMPARE(ui->speedMasks(), ui->loadedMasks());
    }

    void menu_offersWhatCanBeRestored_data()
    {
        QTest::addColumn<Clicks>("clicks");
        QTest::addColumn<int>("selected");
        QTest::addColumn<MenuEntries>("entries");
        // Saving needs an edit; applying needs a table.
        QTest::newRow("nothing edited")
            << Clicks{} << 0
            << MenuEntries{u"-Restore loaded speeds"_s, u"-Restore all loaded speeds"_s,
                           u"-Save Edits As\u2026"_s, u"+Apply Edits from File\u2026"_s,
                           u"+Show Back-End Output"_s};
        QTest::newRow("the selected code edited")
            << Clicks{{1, 2}} << 1
            << MenuEntries{u"+Restore loaded speeds"_s, u"+Restore all loaded speeds"_s,
                           u"+Save Edits As\u2026"_s, u"+Apply Edits from File\u2026"_s,
                           u"+Show Back-End Output"_s};
        // The same edit as in the row before with another code selected: the first entry follows
        // the selection, the others do not.
        QTest::newRow("another code edited")
            << Clicks{{1, 2}} << 3
            << MenuEntries{u"-Restore loaded speeds"_s, u"+Restore all loaded speeds"_s,
                           u"+Save Edits As\u2026"_s, u"+Apply Edits from File\u2026"_s,
                           u"+Show Back-End Output"_s};
    }
    void menu_offersWhatCanBeRestored()
    {
        QFETCH(Clicks, clicks);
        QFETCH(int, selected);
        QFETCH(MenuEntries, entries);
        for (const auto &[row, box] : clicks) {
            ui->clickEntry(row);
            ui->box(box)->click();
        }
        // Clicking the boxes moved the selection to the edited rows, so the row under test is
        // selected again last.
        ui->clickEntry(selected);
        // An empty choice matches no entry, so the menu is read and closed without running
        // anything.
        QCOMPARE(chooseFromMenu(QString()), entries);
        // Asked for by the menu key, it opens below the selected entry.
        const QRect entry = ui->codes()->visualRect(ui->codes()->model()->index(selected, 0));
        // The event sent by chooseFromMenu() carries the centre of the list as its position, so
        // this passes only if the window works out the place from the selected entry.
        QCOMPARE(menuAt, ui->codes()->viewport()->mapToGlobal(entry.bottomLeft()));
    }

    // Both edits leave a mask of 5. Restoring the selected code brings row 3 back to 1 and leaves
    // row 0 at 5; restoring every code also brings row 0 back to 21.
    void restore_setsTheBoxesAndMarksAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<qint16>>("masks");
        // Rows 0 and 3 edited, row 3 selected.
        QTest::newRow("menu: the selected code")
            << u"Restore loaded speeds"_s << QList<qint16>{5, 6, 0x23, 1};
        QTest::newRow("Ctrl+Z: the selected code") << u"Ctrl+Z"_s << QList<qint16>{5, 6, 0x23, 1};
        QTest::newRow("Ctrl+Z while a box has the focus")
            << u"Ctrl+Z in a box"_s << QList<qint16>{5, 6, 0x23, 1};
        QTest::newRow("menu: every code")
            << u"Restore all loaded speeds"_s << QList<qint16>{21, 6, 0x23, 1};
        QTest::newRow("Ctrl+Shift+Z while a box has the focus: every code")
            << u"Ctrl+Shift+Z in a box"_s << QList<qint16>{21, 6, 0x23, 1};
    }
    void restore_setsTheBoxesAndMarksAtOnce()
    {
        QFETCH(QString, how);
        QFETCH(QList<qint16>, masks);
        ui->clickEntry(0);
        ui->box(4)->click(); // 21 -> 5
        ui->clickEntry(3);
        ui->box(2)->click(); // 1 -> 5
        // One character for each box, box 0 first: 5 is bits 0 and 2, hence "10100".
        QCOMPARE(ui->boxes(&QCheckBox::isChecked), u"10100"_s);

        if (how.startsWith(u"Ctrl+"_s)) {
            // Keyboard focus and shortcuts need an active window, and activation may take a while.
            ui->window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&ui->window, backendWaitMs));
            // Plain "Ctrl+Z" is typed in the list, and both "in a box" variants in box 3. The cast
            // gives the two branches one common type.
            QWidget *focus = how == u"Ctrl+Z"_s ? static_cast<QWidget *>(ui->codes()) : ui->box(3);
            focus->setFocus();
            const Qt::KeyboardModifiers shift =
                how.startsWith(u"Ctrl+Shift"_s) ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | shift);
        } else {
            chooseFromMenu(how);
        }
        QCOMPARE(ui->speedMasks(), masks);
        // Row 3 is selected in every case and is back at mask 1, so box 0 alone is ticked
        // whichever way was used.
        QCOMPARE(ui->boxes(&QCheckBox::isChecked), u"10000"_s);
        QVERIFY(ui->boxes(&QCheckBox::isEnabled) == u"11111"_s);
        // The mark must stay exactly where a mask still differs from the loaded one: on row 0
        // after a single restore, nowhere after restoring all.
        for (int row = 0; row < masks.size(); ++row)
            QCOMPARE(ui->codes()->model()->index(row, 0).data(Qt::FontRole).isValid(),
                     masks[row] != ui->state().rows.loadedMask(row));
        // A restored code is edited as before.
        ui->box(1)->click();
        // Ticking box 1 adds 2 to the restored mask 1. A leftover of the earlier edit to 5 would
        // give 7.
        QCOMPARE(ui->state().rows.mask(3), qint16(3));
    }

    // The last runs in a plain text window of the list's font, which follows a later run.
    void showBackEndOutput_showsTheLastRunsAsText()
    {
        chooseFromMenu(u"Show Back-End Output"_s);
        // The output window is looked up by object name among the children of the main window, so
        // renaming either object breaks this test.
        auto *window = ui->window.findChild<QWidget *>(u"outputWindow"_s);
        QVERIFY(window && window->isVisible());
        auto *text = window->findChild<QPlainTextEdit *>(u"output"_s);
        QVERIFY(text->isReadOnly());
        QVERIFY(QFontInfo(text->font()).fixedPitch());
        QVERIFY(
            text->toPlainText().startsWith(ProgramDirFixture::analyzer() + u"\nCommand line: "_s));
        // Polled, since the text may be filled in after the window has opened.
        QUARNEL_TRY_VERIFY(text->toPlainText().contains(u"Exit status: 0\n"_s));
        QVERIFY(text->toPlainText().endsWith(ProgramDirFixture::patcher() +
                                             u"\nIt has not run yet.\n"_s));
        // The patcher is replaced by one that exits with 6, a status that cannot be mistaken for
        // the analyzer's 0. The window stays open, and the same text widget must show the new run.
        ui->dir.writeBackend(ProgramDirFixture::patcher(), ProgramDirFixture::exitWith(6));
        ui->clickPatch(ui->dir.file(u"out.bin"_s));
        QUARNEL_TRY_VERIFY(
            text->toPlainText().contains(ProgramDirFixture::patcher() + u"\nCommand line: "_s));
        QUARNEL_TRY_VERIFY(text->toPlainText().contains(u"Exit status: 6\n"_s));
        window->close();
    }

    // Shift+F10 opens the menu below the selected entry, as the menu key does, and every
    // command in it shows the key that runs it anywhere in the window.
    void menuCommands_showTheirKeys()
    {
        ui->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ui->window, backendWaitMs));
        ui->clickEntry(2);
        chooseFromMenu(QString(), ShiftF10);
        const QRect entry = ui->codes()->visualRect(ui->codes()->model()->index(2, 0));
        QCOMPARE(menuAt, ui->codes()->viewport()->mapToGlobal(entry.bottomLeft()));
        // In menu order. toString() gives the portable form, so the names are the same on every
        // platform.
        QCOMPARE(menuKeys, (QStringList{u"Ctrl+Z"_s, u"Ctrl+Shift+Z"_s, u"Ctrl+S"_s, u"Ctrl+I"_s,
                                        u"Ctrl+B"_s}));

        // The menu may have taken the activation, so it is asked for again. The focus then goes to
        // a box, which shows that the key works outside the list.
        ui->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ui->window, backendWaitMs));
        ui->box(3)->setFocus();
        QTest::keyClick(ui->box(3), Qt::Key_B, Qt::ControlModifier);
        auto *output = ui->window.findChild<QWidget *>(u"outputWindow"_s);
        QVERIFY(output && output->isVisible());
        output->close();
    }

    // The list keeps the keys through a click on a box; Tab still reaches the boxes.
    void boxClick_leavesTheKeysWithTheList()
    {
        ui->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ui->window, backendWaitMs));
        ui->clickEntry(0);
        // A real mouse click, because QAbstractButton::click() does not touch the focus and would
        // prove nothing here.
        QTest::mouseClick(ui->box(2), Qt::LeftButton, {}, ui->box(2)->rect().center());
        // Box 2 was ticked in 21, so the click takes off 4: 21 - 4 = 17.
        QCOMPARE(ui->state().rows.mask(0), qint16(17));
        QCOMPARE(QApplication::focusWidget(), ui->codes());
        // The arrow key goes to the list and moves the selection from row 0 to row 1, the plus
        // code.
        QTest::keyClick(ui->codes(), Qt::Key_Down);
        QCOMPARE(ui->codes()->selectionModel()->selectedRows().first().row(), 1);
        QTest::keyClick(ui->codes(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ui->box(1)); // the 1x box is off for plus codes
    }

    void selection_staysThroughClicksThatWouldClearIt_data()
    {
        QTest::addColumn<bool>("belowTheEntries");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("click below the last entry") << true << Qt::KeyboardModifiers{};
        QTest::newRow("Ctrl+click below the last entry")
            << true << Qt::KeyboardModifiers{Qt::ControlModifier};
        QTest::newRow("Ctrl+click on the selected entry")
            << false << Qt::KeyboardModifiers{Qt::ControlModifier};
    }
    void selection_staysThroughClicksThatWouldClearIt()
    {
        QFETCH(bool, belowTheEntries);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ui->clickEntry(1);
        const QRect last = ui->codes()->visualRect(ui->codes()->model()->index(3, 0));
        // 20 pixels below the last entry is empty space in the list, where a click would normally
        // clear the selection.
        const QPoint at = belowTheEntries
                              ? QPoint(last.center().x(), last.bottom() + 20)
                              : ui->codes()->visualRect(ui->codes()->model()->index(1, 0)).center();
        QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, modifiers, at);
        QCOMPARE(ui->selectedRows(), QList<int>{1});
        // Row 1 is a plus code, whose box 0 is disabled. "01111" thus shows that the boxes still
        // belong to that row.
        QCOMPARE(ui->boxes(&QCheckBox::isEnabled), u"01111"_s);

        // Another entry is still selected by a click; with Ctrl it joins the selection.
        QTest::mouseClick(ui->codes()->viewport(), Qt::LeftButton, modifiers,
                          ui->codes()->visualRect(ui->codes()->model()->index(0, 0)).center());
        // A plain click replaces the selection and Ctrl adds to it. Row 0 is not a plus code, so
        // either way all five boxes are enabled.
        QCOMPARE(ui->selectedRows(), (modifiers ? QList<int>{0, 1} : QList<int>{0}));
        QCOMPARE(ui->boxes(&QCheckBox::isEnabled), u"11111"_s);
    }

private:
    enum Opener { MenuKey, ShiftF10 };
    // Opens the list's context menu as the menu key (or Shift+F10) does and chooses the entry
    // of that text (none: closes it). Returns the entries it offered.
    MenuEntries chooseFromMenu(const QString &choice, Opener opener = MenuKey)
    {
        MenuEntries offered;
        menuKeys.clear();
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                // Drops the mark of the mnemonic letter, so the texts compare as the user reads
                // them.
                const QString text = action->text().remove(u'&');
                offered.append((action->isEnabled() ? u"+"_s : u"-"_s) + text);
                menuKeys.append(action->shortcut().toString());
                if (text == choice)
                    chosen = action;
            }
            // Read before the menu closes. A popup is a window of its own, so its position is in
            // screen coordinates.
            menuAt = menu->pos();
            // Closed before the command is triggered, so the command does not run with the popup
            // still open.
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        QWidget *viewport = ui->codes()->viewport();
        if (opener == ShiftF10) {
            QTest::keyClick(ui->codes(), Qt::Key_F10, Qt::ShiftModifier);
        } else {
            // Marked as coming from the keyboard, with the centre of the list as its position, and
            // sent straight to the viewport without needing the focus.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, viewport->rect().center(),
                                    viewport->mapToGlobal(viewport->rect().center()));
            QApplication::sendEvent(viewport, &event);
        }
        // QVERIFY2 returns without a value, which this function cannot do, so it sits in a lambda.
        // A failure is recorded, but the caller goes on with an empty list.
        [&] {
            QVERIFY2(!offered.isEmpty(), "no context menu opened");
        }();
        return offered;
    }

    // Both fields describe the latest call of chooseFromMenu(), so a test must read them before it
    // opens another menu.
    QPoint menuAt;        // where the last menu opened
    QStringList menuKeys; // the key of each of its commands, in its order
};

QTEST_MAIN(EditMarksTest)
#include "tst_editmarks.moc"
