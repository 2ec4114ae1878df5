#pragma once
// The title-strip drag of the borderless panels and boards: the hit test over
// the strip, and the window following the mouse while the strip is held.

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// Answers of the hit test.
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
// The strip ends at this row whatever the title picture's height.
constexpr int TitleStripBottom = 20;

// Nowhere while the boards are locked; the caption over the rectangle from the
// title picture's left and top to its width and row 20; the client elsewhere.
int TitleStripHitTest(const QWidget &window, const QWidget &titleImage, const QPoint &screenPoint,
                      bool locked);

// Watches the window's own mouse events (the title picture lets them through):
// a left press where the hit test answers the caption drags the window until
// the button is released.
class TitleStripDrag : public QObject
{
public:
    using HitTest = std::function<int(const QPoint &screenPoint)>;
    TitleStripDrag(QWidget *window, HitTest hitTest);

    bool dragging() const { return dragging_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    HitTest hitTest_;
    bool dragging_ = false;
    QPoint offset_;
};
