#include "kovratest/panel/TitleStripDrag.h"

#include <QMouseEvent>
#include <QRect>
#include <QWidget>

int TitleStripHitTest(const QWidget &window, const QWidget &titleImage, const QPoint &screenPoint, bool locked)
{
    if (locked)
        return HTNOWHERE;
    const QPoint p = window.mapFromGlobal(screenPoint);
    const QRect strip(titleImage.x(), titleImage.y(), titleImage.width() - titleImage.x(),
                      TitleStripBottom - titleImage.y());
    return strip.contains(p) ? HTCAPTION : HTCLIENT;
}

bool TitleStripDrag::press(QWidget &window, QMouseEvent *event, int hit)
{
    if (event->button() != Qt::LeftButton || hit != HTCAPTION)
        return false;
    dragging_ = true;
    offset_ = event->globalPosition().toPoint() - window.frameGeometry().topLeft();
    return true;
}

bool TitleStripDrag::move(QWidget &window, QMouseEvent *event)
{
    if (!dragging_)
        return false;
    window.move(event->globalPosition().toPoint() - offset_);
    return true;
}
