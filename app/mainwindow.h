#pragma once

#include <QWidget>

#include <array>

#include "app/statusline.h"
#include "model/appstate.h"
#include "model/speedmask.h"
#include "platform/filedialog.h"

class CodeLabelModel;
class FirmwareAnalysis;
class Patcher;
class QAction;
struct Failure;
struct PatchReport;
struct RunEnd;
class QCheckBox;
class QListView;
class QPushButton;

// The program's one window. Its routines are the program's operations; each runs to its end
// on the user-interface thread before the next notification is handled.
class MainWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Runs once before the window is first shown; false when the program cannot run.
    bool StartUp();

    const AppState &state() const { return m_state; }
    const CommonDialog &fileDialog() const { return dialog; }

    // Loads a firmware named outside the Open dialog (the command line, a drop) as if it had
    // been chosen there; one that cannot be read is reported and nothing changes.
    void openFirmware(const QString &path);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The speed editor (speededitor.cpp).
    void ShowSelectedCode();
    void StoreSpeedSelection(int index);
    // The Load command and its table (loadcommand.cpp).
    void LoadFirmware();
    void loadChosenFirmware(const QString &path);
    void PollAnalysis();
    void ReadCodeTable();
    void ReportAnalyzerEnd(const RunEnd &end);
    void ReportAnalyzerNotStarted(const Failure &failure);
    void replaceTable(QList<CodeRow> rows);
    // The Patch command (patchcommand.cpp).
    void PatchFirmware();
    bool WritePatchConfig();
    void ReportPatchResult(const PatchReport &report);
    // Undoing edits (restorecommand.cpp).
    void restoreSelectedCode();
    void restoreAllCodes();
    void showCodeMenu(const QPoint &globalPos);

    // The selected entry of codes, -1 while none is.
    int ListIndex() const;

    AppState m_state;

    CodeLabelModel *labels = nullptr;
    QListView *codes = nullptr;
    std::array<QCheckBox *, SpeedMask::boxCount> spd{};
    QPushButton *load = nullptr;
    QPushButton *patch = nullptr;
    StatusLine *status = nullptr;
    QAction *restoreOne = nullptr;
    QAction *restoreAll = nullptr;
    FirmwareAnalysis *analysis = nullptr;
    Patcher *patcher = nullptr;
    CommonDialog dialog;
};
