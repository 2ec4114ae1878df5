/*
 * Builds the preview window directly and checks its look, its popup menu and its dragging. The
 * mouse handlers are called by hand rather than through Qt events, in the order press, move,
 * release, with the press in window coordinates and the moves in screen coordinates.
 */
#include "kovratest/office/XltPreviewForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QScrollArea>

TEST(XltPreview, FramelessOnTopWithAnEmptyDisabledContainer)
{
    TXltPreview window;
    // Constructing a window sets the global XltPreview to it.
    EXPECT_EQ(XltPreview, &window);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window.windowTitle(), "XltPreview");
    EXPECT_EQ(window.size(), QSize(623, 128));
    EXPECT_FALSE(window.OleContainer->isEnabled());
    EXPECT_EQ(window.OleContainer->size(), QSize(603, 577));
    EXPECT_TRUE(window.OleContainer->children().isEmpty());
    EXPECT_EQ(window.ScrollBox1->widget(), window.OleContainer);
    ASSERT_EQ(window.PopupMenu1->actions().size(), 1);
    EXPECT_EQ(window.c1->text(), "关闭");
    EXPECT_FALSE(window.isVisible());
}

TEST(XltPreview, TheLeftButtonDragsTheWindowAndAnyReleaseEndsIt)
{
    TXltPreview window;
    window.move(100, 50);
    const QPoint press(20, 30);
    const QPoint pressScreen = window.mapToGlobal(press);
    window.OleContainerMouseDown(Qt::LeftButton, press);
    EXPECT_TRUE(window.dragging());
    // A move places the window at the screen point less the press offset: 100 + 15 = 115 and 50 -
    // 7 = 43.
    window.OleContainerMouseMove(pressScreen + QPoint(15, -7));
    EXPECT_EQ(window.pos(), QPoint(115, 43));
    // The distance counts from the press, not from the previous move: 100 - 40 = 60 and 50 + 60 =
    // 110.
    window.OleContainerMouseMove(pressScreen + QPoint(-40, 60));
    EXPECT_EQ(window.pos(), QPoint(60, 110));
    window.OleContainerMouseUp();
    EXPECT_FALSE(window.dragging());
    window.OleContainerMouseMove(pressScreen + QPoint(300, 300));
    EXPECT_EQ(window.pos(), QPoint(60, 110));

    // The right button opens the menu and starts no drag.
    window.OleContainerMouseDown(Qt::RightButton, press);
    EXPECT_FALSE(window.dragging());
    window.OleContainerMouseMove(pressScreen + QPoint(5, 5));
    EXPECT_EQ(window.pos(), QPoint(60, 110));

    window.show();
    EXPECT_TRUE(window.isVisible());
    window.c1->trigger();
    EXPECT_FALSE(window.isVisible());
}
