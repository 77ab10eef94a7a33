#include "patch/configfile.h"

#include <QCoreApplication>

#include "patch/patchconfig.h"
#include "platform/files/codepage.h"
#include "platform/files/replacefile.h"

std::optional<Failure> savePatchConfig(const AppState &state, const QString &filePath,
                                       const QString &shownName)
{
    const QString couldNotWrite =
        QCoreApplication::translate("PatchConfig", "Could not write %1.").arg(shownName);
    const CheckedPatchConfig config = checkedPatchConfigText(state);
    if (const qsizetype broken = config.firstUnwritable; broken >= 0) {
        // The line break itself is shown as \r or \n, so that the message names the code on
        // one line.
        const QString code = decodeSystem8Bit(codeText(state.rows.record(broken).code))
                                 .replace(u'\r', QStringLiteral("\\r"))
                                 .replace(u'\n', QStringLiteral("\\n"));
        return Failure{couldNotWrite,
                       QCoreApplication::translate("PatchConfig",
                                                   "The media code \"%1\" holds a line break, "
                                                   "which would break the lines of the file.")
                           .arg(code)};
    }
    // Replaced whole or not at all: a patcher still running from an earlier Patch never reads
    // a half-written file, and a failed write keeps the previous one. A config.pl that is a
    // symbolic link is replaced itself: what it points to is not the program's to write.
    if (const auto reason = replaceFile(filePath, config.text))
        return Failure{couldNotWrite, *reason};
    return std::nullopt;
}
