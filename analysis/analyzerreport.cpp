/*
 * Chooses the message for an analyzer run that left no table and attaches the run's last lines to
 * it. A missing exit status and a non-zero one both count as failed; status 0 does not.
 */
#include "analysis/analyzerreport.h"

#include <QCoreApplication>

#include "analysis/tablefile.h"

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AnalyzerReport", text);
}

} // namespace

AnalyzerReport analyzerEndReport(const RunEnd &end)
{
    // Tested first, as the two cases below dereference the status.
    if (!end.exitStatus)
        return {{tr("The analyzer was ended before it wrote %1.").arg(codeTableFileName), QString(),
                 end.lastLines},
                true};
    if (*end.exitStatus == 0)
        return {{tr("The analyzer ended without writing %1.").arg(codeTableFileName), QString(),
                 end.lastLines},
                false};
    return {{tr("The analyzer ended with exit status %1 and wrote no %2.")
                 .arg(QString::number(*end.exitStatus), codeTableFileName),
             QString(), end.lastLines},
            true};
}
