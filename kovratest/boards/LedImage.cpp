/*
 * Holds a picture that starts black and keeps its content between paint events.
 */
#include "kovratest/boards/LedImage.h"

#include <QPainter>

LedImage::LedImage(int imageWidth, int imageHeight, QWidget *parent)
    : QWidget(parent), image(imageWidth, imageHeight, QImage::Format_RGB32)
{
    image.fill(Qt::black);
    // Qt no longer clears the background, so paintEvent must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(rect(), image);
}
