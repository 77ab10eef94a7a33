// The file dialog layer: the filter in Qt's form and the real dialog as a person sees it.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "platform/dialogs/filedialog.h"
#include "waits.h"

using namespace Qt::StringLiterals;

namespace {

// The names that a file dialog lists in its current folder, once it has read it.
QStringList listedNames(QFileDialog *dialog)
{
    // These are the object names Qt gives the parts of its own dialog. A dialog without them
    // yields an empty list and no crash.
    auto *view = dialog->findChild<QListView *>(u"listView"_s);
    auto *model = dialog->findChild<QFileSystemModel *>();
    QStringList names;
    if (!view || !model)
        return names;
    // The model spans the whole file system, so only the rows below the view's root belong to the
    // current folder. It is filled in the background, and an early call can find fewer names than
    // there are.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    // Makes the result independent of the dialog's sort order. The comparison is by character
    // code, so capitals come before small letters.
    names.sort();
    return names;
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Only the last pair of parentheses is rewritten; the one inside the description stays as
    // people read it. Each letter becomes a bracket pair, "b" giving "[bB]", while digits,
    // underscores and wildcards stay. With true for plain patterns the filter comes back
    // unchanged.
    void nameFilter_keepsDescriptionAndMatchesAnyCase()
    {
        const QString firmwares = u"Firmwares (*.bin;*.exe) (*.bin *.exe)"_s;
        QCOMPARE(dialogNameFilter(firmwares, false),
                 u"Firmwares (*.bin;*.exe) (*.[bB][iI][nN] *.[eE][xX][eE])"_s);
        QCOMPARE(dialogNameFilter(u"A (*.a)"_s, false), u"A (*.[aA])"_s);
        QCOMPARE(caseInsensitivePattern(u"fw_1?.*"_s), u"[fF][wW]_1?.*"_s);
        QCOMPARE(dialogNameFilter(firmwares, true), firmwares);
    }

    // Windows' own dialog gets plain patterns, and Save never goes to it, for it would add a
    // suffix to the typed name.
    void dialogChoice_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("qtWidgetDialog");
        QTest::addColumn<bool>("plainPatterns");
        QTest::addColumn<bool>("programDriven");
        QTest::newRow("windows open") << true << false << false << true << false;
        QTest::newRow("windows save") << true << true << true << false << true;
        // Qt drives the system's dialog, which adds a document's suffix.
        QTest::newRow("windows document save") << true << true << false << true << false;
        QTest::newRow("elsewhere open") << false << false << false << false << false;
        QTest::newRow("elsewhere save") << false << true << false << false << false;
    }
    void dialogChoice()
    {
        QFETCH(bool, windows);
        QFETCH(bool, save);
        QFETCH(bool, qtWidgetDialog);
        QFETCH(bool, plainPatterns);
        QFETCH(bool, programDriven);
        const DialogChoice choice =
            ::dialogChoice(save ? FileQuestion::Save : FileQuestion::Open, windows,
                           QByteArrayView(QTest::currentDataTag()).contains("document"));
        QCOMPARE(choice.qtWidgetDialog, qtWidgetDialog);
        QCOMPARE(choice.plainPatterns, plainPatterns);
        QCOMPARE(choice.programDrivenSystemDialog, programDriven);
    }

    // The last parentheses hold the patterns and what comes before is the description, even if it
    // ends in parentheses of its own. Without any, the whole text is the description and the list
    // is empty.
    void nameFilterParts_splitsDescriptionAndPatterns_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("patterns");
        QTest::newRow("the program's")
            << u"Firmwares (*.bin;*.exe) (*.bin *.exe)"_s << u"Firmwares (*.bin;*.exe)"_s
            << QStringList{u"*.bin"_s, u"*.exe"_s};
        QTest::newRow("one pattern") << u"Edits (*.pl)"_s << u"Edits"_s << QStringList{u"*.pl"_s};
        QTest::newRow("no patterns") << u"Anything"_s << u"Anything"_s << QStringList{};
    }
    void nameFilterParts_splitsDescriptionAndPatterns()
    {
        QFETCH(QString, filter);
        const NameFilterParts parts = nameFilterParts(filter);
        // QTEST compares with the column of that name in the current row, so these two need no
        // QFETCH.
        QTEST(parts.description, "description");
        QTEST(parts.patterns, "patterns");
    }

    void realOpenDialog_listsFirmwaresOfAnyCase_andReturnsTheChoice()
    {
        QTemporaryDir dir;
        for (const QString &name :
             {u"FW123.BIN"_s, u"Mixed.Bin"_s, u"tool.exe"_s, u"notes.txt"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList listed;
        QString shownFilter;
        QString title;
        QTimer::singleShot(0, this, [&] {
            auto *open = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *types = open ? open->findChild<QComboBox *>(u"fileTypeCombo"_s) : nullptr;
            if (!types)
                return;
            title = open->windowTitle();
            shownFilter = types->currentText();
            QVERIFY(QTest::qWaitFor([&] { return listedNames(open).size() >= 3; }, backendWaitMs));
            listed = listedNames(open);
            open->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"Mixed.Bin"_s);
            QMetaObject::invokeMethod(open, "accept");
        });
        const QString chosen = askOpenFile(nullptr, u"Select File to Patch"_s, dir.path(),
                                           u"Firmwares (*.bin;*.exe) (*.bin *.exe)"_s);
        if (title.isEmpty())
            QSKIP("the system's own dialog opened, whose widgets are not Qt's to drive");

        QCOMPARE(title, u"Select File to Patch"_s);
        QCOMPARE(shownFilter, u"Firmwares (*.bin;*.exe)"_s);
        QCOMPARE(listed, (QStringList{u"FW123.BIN"_s, u"Mixed.Bin"_s, u"tool.exe"_s}));
        QCOMPARE(chosen, QDir::toNativeSeparators(dir.filePath(u"Mixed.Bin"_s)));
    }

    // Qt's dialog splits a typed name at '"'; the whole name must come back, and the question
    // before replacing a file must name that file. A name without suffix gets none.
    void typedDoubleQuote_givesTheWholeName_data()
    {
        // Each row gives the typed name, the path expected back and the text of the box that comes
        // up on the way. An empty "chosen" also means that the dialog must still be open after
        // Return.
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");  // below the dialog's folder; "" for none
        QTest::addColumn<QString>("warning"); // the box that comes up first, if any

        QTest::newRow("save, new file in a subfolder")
            << true << u"outdir/my \"best\" fw.bin"_s << u"outdir/my \"best\" fw.bin"_s
            << QString();
        QTest::newRow("save, existing file asks about it")
            << true << u"my \"best\" fw.bin"_s << u"my \"best\" fw.bin"_s
            << u"my \"best\" fw.bin already exists.\nDo you want to replace it?"_s;
        QTest::newRow("save, no suffix is added")
            << true << u"patched"_s << u"patched"_s << QString();
        QTest::newRow("save, a lone quote") << true << u"fw\".bin"_s << u"fw\".bin"_s << QString();
        // Qt's dialog itself would stay open without a word.
#ifdef Q_OS_WIN
        const QString tooLongText = u"The name is too long: a file name in this folder can "
                                    "have at most 255 characters, and this one has %1."_s;
#else
        // The limit here counts bytes, not characters, which is why the text explains letters
        // outside ASCII.
        const QString tooLongText =
            u"The name is too long: a file name in this folder can have at most 255 bytes, "
            "and this one has %1 (a letter outside ASCII takes two or more)."_s;
#endif
        // 296 letters and the four of ".bin" make the 300 that the message must name.
        const QString tooLong = u"a"_s.repeated(296) + u".bin"_s;
        QTest::newRow("save, a name longer than the folder takes")
            << true << tooLong << QString() << tooLongText.arg(300);
#ifndef Q_OS_WIN
        // Short enough in characters for Qt, too long in the system's bytes.
        const QString tooManyBytes = QString(130, QChar(0x0444)) + u".bin"_s;
        // 130 Cyrillic letters take two bytes each in UTF-8, so with ".bin" the name has 134
        // characters but 264 bytes. A check that counted characters would let it through.
        QTest::newRow("save, a name of too many bytes")
            << true << tooManyBytes << QString() << tooLongText.arg(264);
#endif
        QTest::newRow("open, existing file")
            << false << u"my \"best\" fw.bin"_s << u"my \"best\" fw.bin"_s << QString();
        QTest::newRow("open, quotes around a name")
            << false << u"\"quoted\".bin"_s << u"\"quoted\".bin"_s << QString();
        QTest::newRow("open, missing file is refused")
            << false << u"no \"such\" fw.bin"_s << QString()
            << u"no \"such\" fw.bin\nFile not found.\nPlease verify the correct file name was "
               "given."_s;
    }
    // Types the name into the real dialog, presses Return, answers a box if one comes up, and
    // compares what was typed, shown and returned. The dialog is closed in every case, or the
    // asking call would never end.
    void typedDoubleQuote_givesTheWholeName()
    {
        QFETCH(bool, save);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, warning);
#ifdef Q_OS_WIN
        if (save)
            QSKIP("the system's own Save dialog asks there; the Windows road drives it");
        if (typed.contains(u'"'))
            QSKIP("a Windows file name cannot hold a double quote");
#endif
        QTemporaryDir dir;
        // The first row saves into this subfolder, which has to exist for the name to be accepted.
        QVERIFY(QDir(dir.path()).mkpath(u"outdir"_s));
        // "best" is the part between the quotes of the first name. A dialog that split the name
        // there would find an existing file, so the mistake shows up as a wrong answer and not
        // just as a missing file.
        for (const QString &name : {u"my \"best\" fw.bin"_s, u"\"quoted\".bin"_s, u"best"_s}) {
#ifdef Q_OS_WIN
            if (name.contains(u'"'))
                continue;
#endif
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString shownWarning;
        QString typedText;
        bool stayedOpen = false;
        QTimer::singleShot(0, this, [&] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!fileDialog)
                return;
            auto *edit = fileDialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            // Typed as a person does, into the focused field.
            QApplication::setActiveWindow(fileDialog);
            edit->setFocus();
            // Long names and letters that QtTest cannot type go in as pasted.
            if (typed.size() < 64 &&
                std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 128; }))
                QTest::keyClicks(edit, typed);
            else
                edit->insert(typed);
            // Read back to make sure that the field took every character; otherwise a wrong answer
            // could come from the typing.
            typedText = edit->text();
            // The answer to a box: replace the file, or acknowledge the missing one.
            QTimer::singleShot(0, this, [&] {
                // Queued before Return is pressed, because a box blocks that key press until it is
                // answered. If no box appears, the cast gives null and nothing happens.
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    shownWarning = box->text();
                    // The question about replacing a file has a Yes button; the other boxes are
                    // closed with Ok.
                    box->button(box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)
                        ->click();
                }
            });
            QTest::keyClick(edit, Qt::Key_Return);
            // An accepted dialog is hidden by now. One still visible has refused the name, and has
            // to be rejected so that the asking call can return.
            stayedOpen = fileDialog->isVisible();
            if (stayedOpen)
                fileDialog->reject();
        });
        const QString filter = u"Firmwares (*.bin;*.exe) (*.bin *.exe)"_s;
        const QString answer = save ? askSaveFile(nullptr, QString(), dir.path(), filter)
                                    : askOpenFile(nullptr, QString(), dir.path(), filter);

        QCOMPARE(typedText, typed);
        QCOMPARE(shownWarning, warning);
        QCOMPARE(stayedOpen, chosen.isEmpty());
        // The answer is the full path with the system's separators, so the expected one is built
        // the same way from the dialog's folder.
        QCOMPARE(answer,
                 chosen.isEmpty() ? QString() : QDir::toNativeSeparators(dir.filePath(chosen)));
    }

    // A document's Save proposes its name, adds the default suffix to a name typed without
    // one and asks nothing about an existing file, which its caller asks about.
    void realDocumentDialog_proposesAndAddsTheSuffix_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the proposed name is taken
        QTest::addColumn<QString>("chosen");
        QTest::newRow("the proposed name") << QString() << u"FW123.pl"_s;
        QTest::newRow("typed without a suffix") << u"my edits"_s << u"my edits.pl"_s;
        QTest::newRow("typed with another suffix") << u"edits.txt"_s << u"edits.txt"_s;
        QTest::newRow("an existing file, not asked about") << u"old"_s << u"old.pl"_s;
        QTest::newRow("a quote, without a suffix") << u"my \"best\""_s << u"my \"best\".pl"_s;
    }
    void realDocumentDialog_proposesAndAddsTheSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
#ifdef Q_OS_WIN
        QSKIP("the system's own Save dialog asks there; the Windows road drives it");
#endif
        QTemporaryDir dir;
        QFile old(dir.filePath(u"old.pl"_s));
        QVERIFY(old.open(QIODevice::WriteOnly));
        QString proposed;
        QStringList filters;
        QString box;
        QTimer::singleShot(0, this, [&] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!fileDialog)
                return;
            auto *edit = fileDialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            proposed = edit->text();
            filters = fileDialog->nameFilters();
            if (!typed.isEmpty())
                edit->setText(typed);
            QTimer::singleShot(0, this, [&] {
                if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    box = shown->text();
                    shown->reject();
                }
            });
            QMetaObject::invokeMethod(fileDialog, "accept");
            if (fileDialog->isVisible())
                fileDialog->reject();
        });
        const QString answer = askSaveDocument(nullptr, u"Save Edits As"_s, dir.path(),
                                               u"FW123.pl"_s, u"Edits (*.pl) (*.pl)"_s, u"pl"_s);
        QCOMPARE(proposed, u"FW123.pl"_s);
        QCOMPARE(filters, QStringList{u"Edits (*.pl) (*.[pP][lL])"_s});
        QCOMPARE(box, QString());
        QCOMPARE(answer, QDir::toNativeSeparators(dir.filePath(chosen)));
    }

    // Several filters joined by ";;" are offered one by one, each as its description reads,
    // the first chosen.
    void realOpenDialog_offersEachFilter()
    {
        QStringList shown;
        QString current;
        QTimer::singleShot(0, this, [&] {
            auto *open = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *types = open ? open->findChild<QComboBox *>(u"fileTypeCombo"_s) : nullptr;
            if (!types)
                return;
            for (int i = 0; i < types->count(); ++i)
                shown.append(types->itemText(i));
            current = types->currentText();
            open->reject();
        });
        QVERIFY(
            askOpenFile(nullptr, QString(), QString(), u"Edits (*.pl) (*.pl);;All files (*) (*)"_s)
                .isEmpty());
        if (shown.isEmpty())
            QSKIP("the system's own dialog opened, whose widgets are not Qt's to drive");
        QCOMPARE(shown, (QStringList{u"Edits (*.pl)"_s, u"All files (*)"_s}));
        QCOMPARE(current, shown.first());
    }

    void realDialog_cancelled_leavesAnEmptyName()
    {
#ifdef Q_OS_WIN
        QSKIP("the system's own Save dialog asks there; the Windows road drives it");
#endif
        // Closing the window counts as cancelling, and the caller sees that as an empty name.
        QTimer::singleShot(0, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        QVERIFY(askSaveFile(nullptr, QString(), QString(), QString()).isEmpty());
    }

    // With the seam on, no dialog opens: each call takes the next queued answer, and a queued
    // cancel gives an empty name. Questions are recorded in the order they were asked.
    void seam_answersInOrder_andRecordsWhatWasAsked()
    {
        FileDialogSeam::enable(true);
        FileDialogSeam::queueAnswer(u"/x/fw.bin"_s);
        FileDialogSeam::queueCancel();
        // A queued answer goes through the same change of separators as a real choice.
        QCOMPARE(askSaveFile(nullptr, u"Select Output File"_s, u"/fw"_s, u"All (*)"_s),
                 QDir::toNativeSeparators(u"/x/fw.bin"_s));
        QVERIFY(askOpenFile(nullptr, u"Select File to Patch"_s, QString(), QString()).isEmpty());
        const auto requests = FileDialogSeam::takeRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].question, FileQuestion::Save);
        QCOMPARE(requests[0].title, u"Select Output File"_s);
        QCOMPARE(requests[0].folder, u"/fw"_s);
        QCOMPARE(requests[0].filter, u"All (*)"_s);
        QCOMPARE(requests[1].question, FileQuestion::Open);
        // The switch outlives this test, so it is turned off again for whatever asks next in the
        // same process.
        FileDialogSeam::enable(false);
    }
};

// The dialogs are widgets, so the tests need a full application and its event loop.
QTEST_MAIN(FileDialogTest)
#include "tst_filedialog.moc"
