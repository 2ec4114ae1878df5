/*
 * Builds a small borderless window that is moved by dragging its body and closed from a
 * right-click menu. An event filter on the scroll area's viewport feeds presses, moves and
 * releases to three handlers. These share the window and pointer positions noted at the press, so
 * a move only has meaning after a press has set them. The latest instance is reachable through a
 * global pointer that the constructor sets and the destructor clears.
 */
#include "kovratest/office/XltPreviewForm.h"

#include "platform/NamedChild.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

TXltPreview *XltPreview = nullptr;

TXltPreview::TXltPreview(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("XltPreview"));
    setWindowTitle(QStringLiteral("XltPreview"));
    setFont(QFont(QStringLiteral("宋体")));
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Light));
    setPalette(p);
    setAutoFillBackground(true);
    resize(623, 128);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = NamedChild<QScrollArea>(this, QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setCursor(Qt::PointingHandCursor);
    ScrollBox1->verticalScrollBar()->setTracking(true);
    layout->addWidget(ScrollBox1);
    OleContainer = new QWidget;
    OleContainer->setObjectName(QStringLiteral("OleContainer"));
    // The fixed height of 577 exceeds the window's 128, so the scroll area scrolls the container
    // instead of shrinking it.
    OleContainer->setFixedSize(603, 577);
    OleContainer->setCursor(Qt::DragMoveCursor);
    QPalette white = OleContainer->palette();
    white.setColor(QPalette::Window, Qt::white);
    OleContainer->setPalette(white);
    OleContainer->setAutoFillBackground(true);
    OleContainer->setEnabled(false);
    ScrollBox1->setWidget(OleContainer);

    PopupMenu1 = NamedChild<QMenu>(this, QStringLiteral("PopupMenu1"));
    c1 = PopupMenu1->addAction(QStringLiteral("关闭"));
    c1->setObjectName(QStringLiteral("c1"));
    connect(c1, &QAction::triggered, this, &TXltPreview::c1Click);

    // The disabled container passes its mouse to the scroll box's viewport.
    ScrollBox1->viewport()->installEventFilter(this);
    XltPreview = this;
}

TXltPreview::~TXltPreview()
{
    // Clears the global only if it still points here; an instance built later keeps its
    // registration.
    if (XltPreview == this)
        XltPreview = nullptr;
}

void TXltPreview::OleContainerMouseDown(Qt::MouseButton button, const QPoint &clientPos)
{
    // The start points are noted for any button, but only the left one begins a drag. Another
    // button pressed during a drag re-bases it at the current position.
    startWindow_ = pos();
    // eventFilter made clientPos window-relative; mapping it back gives screen coordinates, the
    // same system the move handler receives.
    startPointer_ = mapToGlobal(clientPos);
    if (button == Qt::LeftButton)
        bDrag_ = true;
}

void TXltPreview::OleContainerMouseMove(const QPoint &screenPos)
{
    // Works from the press, not from the previous move, so rounding or skipped events cannot add
    // up. Window at (100, 50), press at (300, 80), pointer now at (310, 75): the window goes to
    // (110, 45).
    if (bDrag_)
        move(startWindow_ + (screenPos - startPointer_));
}

void TXltPreview::OleContainerMouseUp()
{
    bDrag_ = false;
}

void TXltPreview::c1Click()
{
    close();
}

bool TXltPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            OleContainerMouseDown(mouse->button(), mapFromGlobal(mouse->globalPosition().toPoint()));
            break;
        }
        case QEvent::MouseMove:
            OleContainerMouseMove(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            OleContainerMouseUp();
            break;
        case QEvent::ContextMenu:
            PopupMenu1->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            // Consumes the menu request. The mouse cases break instead and reach the base filter,
            // so the viewport still gets those events.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
