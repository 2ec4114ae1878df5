/*
 * Lets a borderless window be dragged by a strip over its title picture. A left press goes to the
 * hit test given at construction; when that answers the caption, the grab offset is kept, and
 * later moves place the window by it until a button is released.
 */
#include "kovratest/panel/TitleStripDrag.h"

#include <QMouseEvent>
#include <QRect>
#include <QWidget>

int TitleStripHitTest(const QWidget &window, const QWidget &titleImage, const QPoint &screenPoint,
                      bool locked)
{
    if (locked)
        return HTNOWHERE;
    const QPoint p = window.mapFromGlobal(screenPoint);
    // A picture at (4, 2), 300 wide, gives a strip 296 wide and 18 high: columns 4 to 299, rows 2
    // to 19.
    const QRect strip(titleImage.x(), titleImage.y(), titleImage.width() - titleImage.x(),
                      TitleStripBottom - titleImage.y());
    return strip.contains(p) ? HTCAPTION : HTCLIENT;
}

TitleStripDrag::TitleStripDrag(QWidget *window, HitTest hitTest)
    : QObject(window), window_(window), hitTest_(std::move(hitTest))
{
    window->installEventFilter(this);
}

bool TitleStripDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (mouse->button() != Qt::LeftButton || hitTest_(global) != HTCAPTION)
            return false;
        dragging_ = true;
        // Pressed at (130, 60) with the frame at (100, 50), the offset is (30, 10); a move to
        // (200, 100) then puts the frame at (170, 90).
        offset_ = global - window_->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (!dragging_)
            return false;
        window_->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - offset_);
        return true;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return false;
    default:
        return false;
    }
}
