// The file dialog layer: the filter in Qt's form and the real dialog as a person sees it.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/filedialog.h"

using namespace Qt::StringLiterals;

namespace {

// The names that a file dialog lists in its current folder, once it has read it.
QStringList listedNames(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QListView *>(u"listView"_s);
    auto *model = dialog->findChild<QFileSystemModel *>();
    QStringList names;
    if (!view || !model)
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    void nameFilter_keepsDescriptionAndMatchesAnyCase()
    {
        QCOMPARE(qtNameFilters(u"Firmwares (*.bin;*.exe)|*.bin;*.exe"_s),
                 u"Firmwares (*.bin;*.exe) (*.[bB][iI][nN] *.[eE][xX][eE])"_s);
        QCOMPARE(qtNameFilters(u"A|*.a|B|*.b"_s), u"A (*.[aA]);;B (*.[bB])"_s);
        QCOMPARE(caseInsensitivePattern(u"fw_1?.*"_s), u"[fF][wW]_1?.*"_s);
    }

    void realOpenDialog_listsFirmwaresOfAnyCase_andReturnsTheChoice()
    {
        QTemporaryDir dir;
        for (const QString &name :
             {u"FW123.BIN"_s, u"Mixed.Bin"_s, u"tool.exe"_s, u"notes.txt"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        CommonDialog dialog;
        dialog.setFilter(u"Firmwares (*.bin;*.exe)|*.bin;*.exe"_s);
        dialog.setFlags(CommonDialog::FileMustExist | CommonDialog::HideReadOnly);
        dialog.setDialogTitle(u"Select File to Patch"_s);
        dialog.setInitDir(dir.path());

        QStringList listed;
        QString shownFilter;
        QString title;
        QTimer::singleShot(0, this, [&] {
            auto *open = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!open)
                return;
            title = open->windowTitle();
            shownFilter = open->findChild<QComboBox *>(u"fileTypeCombo"_s)->currentText();
            QVERIFY(QTest::qWaitFor([&] { return listedNames(open).size() >= 3; }));
            listed = listedNames(open);
            open->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"Mixed.Bin"_s);
            QMetaObject::invokeMethod(open, "accept");
        });
        dialog.showOpen(nullptr);

        QCOMPARE(title, u"Select File to Patch"_s);
        QCOMPARE(shownFilter, u"Firmwares (*.bin;*.exe)"_s);
        QCOMPARE(listed, (QStringList{u"FW123.BIN"_s, u"Mixed.Bin"_s, u"tool.exe"_s}));
        QCOMPARE(dialog.fileName(), QDir::toNativeSeparators(dir.filePath(u"Mixed.Bin"_s)));
        QCOMPARE(dialog.fileTitle(), u"Mixed.Bin"_s);
    }

    void realDialog_cancelled_leavesAnEmptyName()
    {
        CommonDialog dialog;
        dialog.setFileName(u"stale"_s);
        QTimer::singleShot(0, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        dialog.showSave(nullptr);
        QVERIFY(dialog.fileName().isEmpty());
        QVERIFY(dialog.fileTitle().isEmpty());
    }

    void seam_answersInOrder_andRecordsWhatWasAsked()
    {
        FileDialogSeam::enable(true);
        FileDialogSeam::queueAnswer(u"/x/fw.bin"_s);
        FileDialogSeam::queueCancel();
        CommonDialog dialog;
        dialog.setFlags(6);
        dialog.setDialogTitle(u"Select Output File"_s);
        dialog.showSave(nullptr);
        QCOMPARE(dialog.fileName(), QDir::toNativeSeparators(u"/x/fw.bin"_s));
        QCOMPARE(dialog.fileTitle(), u"fw.bin"_s);
        dialog.showOpen(nullptr);
        QVERIFY(dialog.fileName().isEmpty());
        const auto requests = FileDialogSeam::takeRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].mode, CommonDialog::Mode::SaveAs);
        QCOMPARE(requests[0].flags, 6);
        QCOMPARE(requests[1].mode, CommonDialog::Mode::Open);
        FileDialogSeam::enable(false);
    }
};

QTEST_MAIN(FileDialogTest)
#include "tst_filedialog.moc"
