#include "analysis/tablereader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#include <array>

#include "analysis/codetable.h"
#include "platform/files/userfile.h"

namespace {

class TableReader {
    Q_DECLARE_TR_FUNCTIONS(TableReader)
};

} // namespace

TableRead readCodeTable(QIODevice &device, const QString &name)
{
    // Unbuffered: the bytes go from the file straight into the rows.
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {Failure{TableReader::tr("Could not open %1.").arg(name), device.errorString()}, {}};
    // The length is taken once: the analyzer lets the file exist only once it is complete.
    const qint64 length = device.size();
    if (length / CodeTable::recordSize > CodeTable::maxRecords)
        return {Failure{TableReader::tr("%1 holds %2 media codes; at most %3 are supported.")
                            .arg(name)
                            .arg(length / CodeTable::recordSize)
                            .arg(CodeTable::maxRecords),
                        QString()},
                {}};
    const auto shorter = [&device, &name] {
        const auto *file = qobject_cast<const QFileDevice *>(&device);
        return TableRead{
            Failure{TableReader::tr("Could not read %1.").arg(name),
                    file && file->error() != QFileDevice::NoError
                        ? file->errorString()
                        : TableReader::tr("The file became shorter while it was read.")},
            {}};
    };

    // The whole records are read straight into the rows' own bytes, in one piece.
    const qint64 wholeBytes = length - length % CodeTable::recordSize;
    const qint64 leftover = length - wholeBytes;
    QByteArray records(wholeBytes, Qt::Uninitialized);
    if (device.read(records.data(), wholeBytes) != wholeBytes)
        return shorter();
    // The incomplete record is read as well, so that a file that became shorter is noticed.
    std::array<char, CodeTable::recordSize> rest;
    if (leftover > 0 && device.read(rest.data(), leftover) != leftover)
        return shorter();
    CodeRows rows(std::move(records));
    return {std::nullopt, std::move(rows), leftover};
}

TableRead readCodeTableFile(const QString &path, const QString &name)
{
    QFile file(path);
    if (const std::optional<QString> reason = openUserFile(file, QIODevice::Unbuffered))
        return {Failure{TableReader::tr("Could not open %1.").arg(name), *reason}, {}};
    return readCodeTable(file, name);
}

QString leftoverWarning(const QString &fileName, qint64 leftoverBytes)
{
    return TableReader::tr("%1 ends in an incomplete record of %2 bytes; it was ignored.")
        .arg(fileName)
        .arg(leftoverBytes);
}
