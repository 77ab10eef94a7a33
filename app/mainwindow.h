#pragma once

#include <QWidget>

#include <array>

#include "app/appstate.h"
#include "app/speedmask.h"
#include "platform/filedialog.h"

class CodeLabelModel;
class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QTimer;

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

private:
    void ShowSelectedCode();
    void StoreSpeedSelection(int index);
    void LoadFirmware();
    void PollAnalysis();
    void ReadCodeTable();
    bool WritePatchConfig();
    void PatchFirmware();

    // The selected entry of codes, -1 while none is.
    int ListIndex() const;
    void showCodeTableUnreadable();

    AppState m_state;

    CodeLabelModel *labels = nullptr;
    QListView *codes = nullptr;
    std::array<QCheckBox *, SpeedMask::boxCount> spd{};
    QPushButton *load = nullptr;
    QPushButton *patch = nullptr;
    QLabel *status = nullptr;
    QTimer *ticker = nullptr;
    CommonDialog dialog;
};
