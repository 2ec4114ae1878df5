#pragma once
// A frameless, always-on-top window with an empty document container that
// the operator moves by dragging it. Made at start-up and never shown by any
// command; it keeps its place in the start-up list.

#include <QPoint>
#include <QWidget>

class QMenu;
class QAction;
class QScrollArea;

class TXltPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TXltPreview(QWidget *parent = nullptr);
    ~TXltPreview() override;

    QScrollArea *ScrollBox1;
    QWidget *OleContainer; // empty and disabled: nothing is ever placed in it
    QMenu *PopupMenu1;
    QAction *c1; // 关闭

    // The drag, shared by the scroll box and the container. Positions are in
    // the window's client coordinates, as the mouse events give them.
    void OleContainerMouseDown(Qt::MouseButton button, const QPoint &clientPos);
    void OleContainerMouseMove(const QPoint &screenPos);
    void OleContainerMouseUp();
    void c1Click();

    bool dragging() const { return bDrag_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool bDrag_ = false;
    QPoint startWindow_;
    QPoint startPointer_;
};

extern TXltPreview *XltPreview;
