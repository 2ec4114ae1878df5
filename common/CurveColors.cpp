#include "common/CurveColors.h"

#include <array>

QColor CurveColorOf(int i)
{
    static constexpr std::array<QRgb, 16> colours{{
        qRgb(255, 0, 0),     // red
        qRgb(0, 0, 255),     // blue
        qRgb(128, 0, 0),     // maroon
        qRgb(0, 128, 0),     // green
        qRgb(255, 255, 0),   // yellow
        qRgb(0, 0, 128),     // navy
        qRgb(255, 0, 255),   // fuchsia
        qRgb(0, 255, 255),   // aqua
        qRgb(128, 0, 128),   // purple
        qRgb(0, 255, 0),     // lime
        qRgb(128, 128, 0),   // olive
        qRgb(0, 128, 128),   // teal
        qRgb(128, 128, 128), // gray
        qRgb(0, 102, 204),   // hot-tracked items
        qRgb(192, 192, 192), // silver
        qRgb(0, 78, 152),    // desktop
    }};
    if (i < 0 || i >= int(colours.size()))
        return QColor(Qt::black);
    return QColor::fromRgb(colours[size_t(i)]);
}
