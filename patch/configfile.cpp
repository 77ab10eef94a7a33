#include "patch/configfile.h"

#include <QCoreApplication>
#include <QSaveFile>

#include "patch/patchconfig.h"
#include "platform/codepage.h"

std::optional<Failure> savePatchConfig(const AppState &state)
{
    const QString couldNotWrite =
        QCoreApplication::translate("PatchConfig", "Could not write %1.").arg(patchConfigFileName);
    if (const qsizetype broken = firstUnwritableChange(state); broken >= 0) {
        return Failure{couldNotWrite,
                       QCoreApplication::translate("PatchConfig",
                                                   "The media code \"%1\" holds a control "
                                                   "character, which would break the file's "
                                                   "lines.")
                           .arg(decodeSystem8Bit(state.rows.at(broken).record.label).trimmed())};
    }
    // Replaced whole or not at all: a patcher still running from an earlier Patch never reads
    // a half-written file, and a failed write keeps the previous one. commit() may report
    // success although its last flush failed (a full disk), so the data is flushed and checked
    // first; an unfinished file is then discarded with the QSaveFile.
    QSaveFile file(patchConfigFileName);
    const QByteArray text = patchConfigText(state);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() ||
        !file.commit())
        return Failure{couldNotWrite, file.errorString()};
    return std::nullopt;
}
