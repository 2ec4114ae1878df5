/*
 * Draws a plain white picture in memory and returns it encoded as PNG bytes.
 */
#include "platform/OfficeTestFiles.h"

#include <QBuffer>
#include <QImage>

QByteArray office_test::pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
