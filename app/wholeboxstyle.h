#pragma once

#include <QProxyStyle>

// The speed boxes are 13 pixels high, and Qt's Linux styles draw a 14-pixel indicator that
// loses its bottom line in them. This style sizes a check box's indicator to fit its box and
// draws everything else as the style it wraps.
class WholeBoxStyle : public QProxyStyle {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WholeBoxStyle)

public:
    // Wraps a fresh instance of the style named key, or the application's when key is empty.
    explicit WholeBoxStyle(const QString &key = QString());

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
