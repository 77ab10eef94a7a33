#include "analysis/tablereader.h"

#include <QCoreApplication>
#include <QFile>

#include "analysis/codetable.h"

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("TableReader", text);
}

} // namespace

TableRead readCodeTable(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {Failure{tr("Could not open %1.").arg(fileName), file.errorString()}, {}};
    // The length is taken once: the analyzer lets the file exist only once it is complete.
    const qint64 length = file.size();
    if (length / CodeTable::recordSize > CodeTable::maxRecords)
        return {Failure{tr("%1 holds %2 media codes; at most %3 are supported.")
                            .arg(fileName)
                            .arg(length / CodeTable::recordSize)
                            .arg(CodeTable::maxRecords),
                        QString()},
                {}};
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        return {Failure{tr("Could not read %1.").arg(fileName),
                        file.error() != QFileDevice::NoError
                            ? file.errorString()
                            : tr("The file became shorter while it was read.")},
                {}};
    file.close();

    CodeTable::Parsed table = CodeTable::parse(bytes);
    return {std::nullopt, std::move(table.rows), table.leftoverBytes};
}

QString leftoverWarning(const QString &fileName, qint64 leftoverBytes)
{
    return tr("%1 ends in an incomplete record of %2 bytes; it was ignored.")
        .arg(fileName)
        .arg(leftoverBytes);
}
