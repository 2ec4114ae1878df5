#pragma once
// The title-strip drag of the borderless panels and boards: the hit test over
// the strip, and the window following the mouse while the strip is held.

#include <QPoint>

class QMouseEvent;
class QWidget;

// Answers of the hit test.
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
// The strip ends at this row whatever the title picture's height.
constexpr int TitleStripBottom = 20;

// Nowhere while the boards are locked; the caption over the rectangle from the
// title picture's left and top to its width and row 20; the client elsewhere.
int TitleStripHitTest(const QWidget &window, const QWidget &titleImage, const QPoint &screenPoint, bool locked);

class TitleStripDrag
{
public:
    // A left press where the hit test answered the caption starts a drag;
    // true when the press was taken.
    bool press(QWidget &window, QMouseEvent *event, int hit);
    // Moves the window while a drag runs; true when the move was taken.
    bool move(QWidget &window, QMouseEvent *event);
    void release() { dragging_ = false; }
    bool dragging() const { return dragging_; }

private:
    bool dragging_ = false;
    QPoint offset_;
};
