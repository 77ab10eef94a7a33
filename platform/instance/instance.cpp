#include "platform/instance/instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "model/programinfo.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView requestTag = "quarnel-frontend/1 ";
constexpr QByteArrayView raiseWord = "raise";
constexpr QByteArrayView openWord = "open ";
constexpr QByteArrayView presenceWord = "who";

} // namespace

QString instanceServerName(const QString &programDir, const QString &userKey)
{
    const QFileInfo folder(programDir);
    QString canonical = folder.canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(folder.absoluteFilePath());
#ifdef Q_OS_WIN
    // The same folder in another case is the same folder there.
    canonical = canonical.toLower();
#endif
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(canonical.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(userKey.toUtf8());
    return u"quarnel-frontend-"_s + QString::fromLatin1(hash.result().toHex().left(24));
}

QByteArray handOverMessage(const HandOver &handOver)
{
    // Base64 keeps any name, line breaks and spaces included, on one line.
    if (handOver.firmware.isEmpty())
        return requestTag.toByteArray() + raiseWord.toByteArray() + '\n';
    return requestTag.toByteArray() + openWord.toByteArray() +
           handOver.firmware.toUtf8().toBase64() + '\n';
}

std::optional<HandOver> parseHandOver(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (!line.startsWith(requestTag))
        return std::nullopt;
    line = line.sliced(requestTag.size());
    if (line == raiseWord)
        return HandOver{};
    if (!line.startsWith(openWord))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(line.sliced(openWord.size()).toByteArray(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    // A start sends its firmware's absolute path: a relative one would name a file of the
    // program folder, whatever folder it meant.
    const QString firmware = QString::fromUtf8(decoded.decoded);
    if (!QDir::isAbsolutePath(firmware))
        return std::nullopt;
    return HandOver{firmware};
}

QByteArray handOverAnswer()
{
    return requestTag.toByteArray() + "taken\n";
}

QByteArray presenceQuestion()
{
    return requestTag.toByteArray() + presenceWord.toByteArray() + '\n';
}

bool isPresenceQuestion(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    return line.startsWith(requestTag) && line.sliced(requestTag.size()) == presenceWord;
}

QByteArray windowPresentAnswer()
{
    return requestTag.toByteArray() + "window\n";
}

QByteArray commandLineRunAnswer()
{
    return requestTag.toByteArray() + "command-line\n";
}

QString commandLineRunText()
{
    return QCoreApplication::translate("Instance",
                                       "A command-line patch is running in this program folder.");
}

QString notAnsweredText()
{
    return QCoreApplication::translate(
               "Instance",
               "%1 already runs from this program folder, but it did not answer within %2 "
               "seconds.")
        .arg(programName(), QString::number(instanceAnswerTimeoutMs / 1000));
}

QString onlyOneAtATimeText()
{
    return QCoreApplication::translate(
               "Instance", "Only one %1 at a time can use the program folder. Wait until the "
                           "running one answers, or end it, then start again.")
        .arg(programName());
}

QString cannotRunOnlyOnceText()
{
    return QCoreApplication::translate(
               "Instance", "%1 cannot make sure that it runs only once from this program folder.")
        .arg(programName());
}

QString strangerListensText(const QString &address)
{
    return QCoreApplication::translate("Instance", "A program of another user listens at %1, "
                                                   "where only yours may. It was told nothing.")
        .arg(QDir::toNativeSeparators(address));
}

QString somethingInTheWayText(const QString &address)
{
    return QCoreApplication::translate("Instance", "Something that is not a running %1 is in "
                                                   "the way at %2. Remove it, then start again.")
        .arg(programName(), QDir::toNativeSeparators(address));
}
