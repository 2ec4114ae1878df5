#pragma once
// A picture control holding the image the seven-segment painter draws on. The
// image keeps its own size; the control shows it stretched to its own.

#include <QImage>
#include <QWidget>

class LedImage : public QWidget
{
    Q_OBJECT
public:
    LedImage(int imageWidth, int imageHeight, QWidget *parent = nullptr);

    // The canvas of the painter. Call update() after drawing on it.
    QImage image;

protected:
    void paintEvent(QPaintEvent *event) override;
};
