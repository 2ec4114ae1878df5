/*
 * Sets up a board's window and builds its title strip, panels and headers at fixed pixel
 * positions. Apart from the window set-up, which works on an existing widget, the builders create
 * children of the widget passed in, so the parent owns what they hand back. No layout is used, so
 * creation order decides which of two overlapping siblings lies on top.
 */
#include "kovratest/boards/BoardParts.h"

#include "kovratest/panel/ResForm.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

void SetUpBoardWindow(QWidget *board, const char *name, int width, int height)
{
    board->setObjectName(QString::fromLatin1(name));
    board->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    board->setFont(font);
    board->setFixedSize(width, height);
}

void BuildTitleStrip(QWidget *board, int pictureWidth, int height, const QString &title, ImageControl *&image,
                     QLabel *&label)
{
    image = Named(new ImageControl(board), "TitleImage");
    image->setGeometry(0, 0, pictureWidth, height);
    image->setScaledContents(true);
    image->setPicture(TitleStripPicture(pictureWidth, height));
    // Created after the picture, so the white title is drawn over it.
    label = Named(new QLabel(title, board), "FrontMainLabel");
    label->setGeometry(6, 0, 240, height);
    label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFrame *BlackPanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *panel = Named(new QFrame(parent), name);
    panel->setGeometry(geometry);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A child widget does not fill its background by default, and without this the black palette
    // colour would not show.
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::black);
    panel->setPalette(p);
    return panel;
}

QPushButton *HeaderButton(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *button = Named(new QPushButton(parent), name);
    button->setEnabled(false);
    button->setGeometry(geometry);
    return button;
}

// When the text and its button share a parent, the text has to be created second to lie above it.
QLabel *HeaderText(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
