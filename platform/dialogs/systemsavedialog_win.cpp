#include "platform/dialogs/systemsavedialog.h"

#include <QDir>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QWidget>

#include <windows.h>

#include <shobjidl.h>

namespace {

// What the dialog was set up with, for whoever drives it from outside.
Q_LOGGING_CATEGORY(lcSaveDialog, "quarnel.savedialog", QtWarningMsg)

// Releases a COM interface when it goes out of scope.
template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    ~ComPtr()
    {
        if (m_p)
            m_p->Release();
    }
    T **out() { return &m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T *get() const { return m_p; }

private:
    T *m_p = nullptr;
};

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

} // namespace

std::optional<QString> askSystemSaveFile(QWidget *parent, const QString &title,
                                         const QString &folder, const QString &description,
                                         const QStringList &patterns)
{
    // The dialog needs COM on this thread; Qt's GUI thread has it already as an apartment.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool ownsCom = SUCCEEDED(init);
    const auto uninit = qScopeGuard([ownsCom] {
        if (ownsCom)
            CoUninitialize();
    });

    ComPtr<IFileSaveDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.out()))))
        return std::nullopt;

    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The system asks before a file is replaced; no default extension is set, so none is added.
    // A read-only file may be chosen, as Qt's own dialog allows: the patcher that cannot write
    // it says why.
    options |= FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR;
    options &= ~FILEOPENDIALOGOPTIONS(FOS_NOREADONLYRETURN);
    options &= ~FILEOPENDIALOGOPTIONS(FOS_STRICTFILETYPES);
    dialog->SetOptions(options);

    const std::wstring name = wide(description);
    const std::wstring patternList = wide(patterns.join(u';'));
    const COMDLG_FILTERSPEC types[] = {{name.c_str(), patternList.c_str()}};
    dialog->SetFileTypes(1, types);
    dialog->SetTitle(wide(title).c_str());
    if (!folder.isEmpty()) {
        ComPtr<IShellItem> item;
        if (SUCCEEDED(SHCreateItemFromParsingName(wide(QDir::toNativeSeparators(folder)).c_str(),
                                                  nullptr, IID_PPV_ARGS(item.out()))))
            dialog->SetFolder(item.get());
    }

    qCInfo(lcSaveDialog, "the system's Save dialog, with no default extension, options %#lx",
           static_cast<unsigned long>(options));
    const HWND owner = parent ? HWND(parent->window()->winId()) : nullptr;
    const HRESULT shown = dialog->Show(owner);
    // The window that asked takes the keyboard again, as after Qt's own dialogs.
    if (parent)
        parent->window()->activateWindow();
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return QString();
    if (FAILED(shown))
        return std::nullopt;

    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.out())))
        return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return std::nullopt;
    const QString chosen = QString::fromWCharArray(path);
    CoTaskMemFree(path);
    return chosen;
}
