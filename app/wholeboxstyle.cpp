/*
 * Asks the wrapped style for each metric and lowers only a check box's indicator.
 */
#include "app/wholeboxstyle.h"

#include <QCheckBox>

WholeBoxStyle::WholeBoxStyle(const QString &key)
    : QProxyStyle(key)
{
}

int WholeBoxStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                               const QWidget *widget) const
{
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    // The width is capped by the height too: 14 by 14 becomes 13 by 13 in a 13-pixel box.
    if ((metric == PM_IndicatorHeight || metric == PM_IndicatorWidth) &&
        qobject_cast<const QCheckBox *>(widget))
        return qMin(size, widget->height());
    return size;
}
