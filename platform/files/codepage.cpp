#include "platform/files/codepage.h"

#include <QStringDecoder>

namespace {

QStringDecoder makeDecoder()
{
#ifdef Q_OS_WIN
    return QStringDecoder(QStringConverter::System);
#else
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid())
        return decoder;
    // A Qt built without ICU has no Windows-1252; Latin-1 agrees with it outside 0x80-0x9F.
    return QStringDecoder(QStringConverter::Latin1);
#endif
}

} // namespace

QString decodeSystem8Bit(QByteArrayView bytes)
{
    // The decoder is stateless for single-byte code pages, so one instance serves every call.
    static QStringDecoder decoder = makeDecoder();
    return decoder.decode(bytes);
}
