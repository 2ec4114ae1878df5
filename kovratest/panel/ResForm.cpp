/*
 * Draws the panel's button pictures at run time with QPainter and provides the clickable label
 * that carries them. The TRes constructor gets each picture from ButtonPicture or SymbolPicture
 * and wraps it in an ImageControl named like its member. ButtonPicture paints body, glyph and
 * caption in that order and leaves arrows and rotations to DrawArrow and DrawRotation. Res stays
 * null until EnsureRes creates the shared object, so code that needs the pictures has to call that
 * first. Widgets and pixmaps need a QApplication, so the first call must come after it is
 * constructed.
 */
#include "kovratest/panel/ResForm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

TRes *Res = nullptr;

ImageControl::ImageControl(QWidget *parent) : QLabel(parent)
{
    // Centring shows when the control is larger than its picture, as it can be with autoSize_ off.
    setAlignment(Qt::AlignCenter);
}

void ImageControl::setPicture(const QPixmap &picture)
{
    setPixmap(picture);
    // With autoSize_ off the control keeps its size and just changes the picture.
    if (autoSize_)
        resize(picture.size());
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button clears the flag, so a right press during a held left press cancels
    // the click.
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // The release has to fall inside the control, so dragging out before letting go cancels the
    // click.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal goes out, and no member is touched after it, so a slot finds the
    // control back in its idle state.
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

namespace {

enum class Glyph {
    HandAdjust,
    TorsionHandAdjust,
    ArrowUp,
    ArrowDown,
    RotateLeft,
    RotateRight,
    Reset,
    Run,
    Stop
};
// Down darkens the body and moves glyph and caption. UpGray keeps the released body and takes the
// colour out of the glyph and caption.
enum class State { Up, Down, UpGray };

QColor Grey(const QColor &c)
{
    // Squeezes the brightness into the pale range 160 to 223, so a disabled glyph stays faint
    // whatever its colour. The jog colour (40, 110, 200) has grey value 100 and becomes 185 in the
    // three channels.
    const int g = qGray(c.rgb());
    return QColor(160 + g / 4, 160 + g / 4, 160 + g / 4);
}

void DrawArrow(QPainter &p, QPointF centre, double size, bool up)
{
    // Screen y grows downwards, so -1 puts the tip above the centre. With centre y 20 and size 13
    // an up arrow runs from y 7 at the tip to 33 at the tail, 26 wide at the head and 10.4 at the
    // shaft. Pen and brush are the caller's.
    const double s = up ? -1 : 1;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() + s * size);
    path.lineTo(centre.x() + size, centre.y());
    path.lineTo(centre.x() + size * 0.4, centre.y());
    path.lineTo(centre.x() + size * 0.4, centre.y() - s * size);
    path.lineTo(centre.x() - size * 0.4, centre.y() - s * size);
    path.lineTo(centre.x() - size * 0.4, centre.y());
    path.lineTo(centre.x() - size, centre.y());
    path.closeSubpath();
    p.drawPath(path);
}

void DrawRotation(QPainter &p, QPointF centre, double radius, bool left, const QColor &colour)
{
    // Flat caps end the stroke exactly at the arc's angles; other caps would reach into the gap.
    // Radius 10 gives a stroke 3.5 wide.
    QPen pen(colour, radius * 0.35, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
    // from 60 to 330 degrees and leaves a gap of 90, and the arrow head is placed at one of these
    // two ends.
    p.drawArc(r, 60 * 16, 270 * 16);
    // Arrow head at the end of the arc that shows the turning sense.
    const double endDeg = left ? 60.0 : 330.0;
    const double a = qDegreesToRadians(endDeg);
    // The sine is subtracted because screen y grows downwards: at 60 degrees and radius 10 this
    // point lies 5 right of the centre and about 8.7 above it.
    const QPointF tip(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
    const double dir = left ? -1.0 : 1.0; // tangent direction along the arc
    const QPointF tangent(-std::sin(a) * dir, -std::cos(a) * dir);
    const QPointF normal(std::cos(a), -std::sin(a));
    const double h = radius * 0.55;
    QPainterPath head;
    // Despite its name, tip is the middle of the head's base, and the point lies h further along
    // the tangent. Radius 10 gives a head 5.5 long and 8.8 wide.
    head.moveTo(tip + tangent * h);
    head.lineTo(tip + normal * h * 0.8);
    head.lineTo(tip - normal * h * 0.8);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

QPixmap ButtonPicture(Glyph glyph, const QString &caption, QColor colour, State state)
{
    const int w = ButtonPictureWidth;
    const int h = ButtonPictureHeight;
    QPixmap pixmap(w, h);
    // A new QPixmap has undefined content, so the corners outside the rounded body must be cleared
    // first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Replaced before any drawing, so the fill and the outline derived from it turn grey together.
    if (state == State::UpGray)
        colour = Grey(colour);

    // Body with a bevel: light above left when released, dark when pressed.
    const QRectF body(1.5, 1.5, w - 3, h - 3);
    QLinearGradient face(body.topLeft(), body.bottomLeft());
    if (state == State::Down) {
        face.setColorAt(0, QColor(150, 156, 166));
        face.setColorAt(1, QColor(196, 200, 208));
    } else {
        face.setColorAt(0, QColor(246, 247, 250));
        face.setColorAt(1, QColor(200, 204, 212));
    }
    p.setPen(QPen(state == State::Down ? QColor(60, 60, 70) : QColor(110, 114, 124), 1.2));
    p.setBrush(face);
    p.drawRoundedRect(body, 6, 6);

    // Glyph and caption share this offset while the body stays put, which makes the button look
    // pushed in.
    const double shift = state == State::Down ? 1.5 : 0;
    const QPointF centre(w / 2.0 + shift, 20 + shift);
    p.setPen(QPen(colour.darker(160), 1.2));
    p.setBrush(colour);
    switch (glyph) {
    case Glyph::ArrowUp:
        DrawArrow(p, centre, 13, true);
        break;
    case Glyph::ArrowDown:
        DrawArrow(p, centre, 13, false);
        break;
    case Glyph::RotateLeft:
        DrawRotation(p, centre, 10, true, colour);
        break;
    case Glyph::RotateRight:
        DrawRotation(p, centre, 10, false, colour);
        break;
    case Glyph::Run: {
        QPainterPath tri;
        tri.moveTo(centre.x() - 9, centre.y() - 12);
        tri.lineTo(centre.x() + 13, centre.y());
        tri.lineTo(centre.x() - 9, centre.y() + 12);
        tri.closeSubpath();
        p.drawPath(tri);
        break;
    }
    case Glyph::Stop:
        p.drawRoundedRect(QRectF(centre.x() - 11, centre.y() - 11, 22, 22), 3, 3);
        break;
    case Glyph::Reset: {
        // A bar with an arrow back to it: the crosshead returns to where it started.
        p.drawRect(QRectF(centre.x() - 13, centre.y() - 13, 26, 4));
        // In the released picture the bar covers y 7 to 11 and the arrow runs from 10 to 32, so
        // its tip just meets the bar.
        DrawArrow(p, QPointF(centre.x(), centre.y() + 1), 11, true);
        break;
    }
    case Glyph::HandAdjust: {
        // The up arrow spans y 7 to 21 and the down arrow 19 to 33 when released, so their tails
        // overlap and form one double-headed arrow.
        DrawArrow(p, QPointF(centre.x(), centre.y() - 6), 7, true);
        DrawArrow(p, QPointF(centre.x(), centre.y() + 6), 7, false);
        break;
    }
    case Glyph::TorsionHandAdjust:
        DrawRotation(p, centre, 9, true, colour);
        break;
    }

    QFont font;
    // Families are tried in order, so the second provides the Chinese characters where the first
    // is not installed.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    p.setFont(font);
    // Must follow the glyph: DrawRotation leaves the painter with no pen, and the caption would
    // not be drawn.
    p.setPen(state == State::UpGray ? QColor(130, 130, 130) : QColor(20, 20, 30));
    p.drawText(QRectF(shift, 36 + shift, w, 16), Qt::AlignCenter, caption);
    return pixmap;
}

QPixmap SymbolPicture(bool up)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Body and caption are left out here; the arrow spans y 2 to 22 of the 24, which leaves room
    // for its outline.
    p.setPen(QPen(QColor(0, 90, 0), 1));
    p.setBrush(QColor(30, 190, 60));
    DrawArrow(p, QPointF(12, 12), 10, up);
    return pixmap;
}

} // namespace

QPixmap TitleStripPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(10, 36, 106));
    g.setColorAt(1, QColor(166, 202, 240));
    // The gradient covers the full rectangle, so the pixmap needs no clearing beforehand. Both
    // dimensions must be above zero, since a null pixmap cannot be painted on.
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

TRes *EnsureRes()
{
    // Later calls return the same object. It is created without a parent, so no other widget
    // deletes it.
    if (!Res)
        Res = new TRes;
    return Res;
}

TRes::TRes(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Res"));
    auto image = [this](const char *name, const QPixmap &picture) {
        // The TRes object owns the control as its parent, so the member pointers last as long as
        // it does.
        auto *control = new ImageControl(this);
        control->setObjectName(QString::fromLatin1(name));
        // Has to come before setPicture, which resizes the control only if the flag is already
        // set.
        control->setAutoSize(true);
        control->setPicture(picture);
        return control;
    };
    const QColor jog(40, 110, 200);
    const QColor reset(200, 140, 20);
    const QColor run(30, 160, 60);
    const QColor stop(210, 40, 40);
    const QColor hand(90, 90, 150);
    const QString up = QStringLiteral("上升"), down = QStringLiteral("下降");
    const QString left = QStringLiteral("左旋"), right = QStringLiteral("右旋");
    const QString handText = QStringLiteral("手动");

    // Hand, run and stop pictures come as Up and Down; the jog and return buttons also have an
    // UpGray form.
    HandAdjustUpImage =
        image("HandAdjustUpImage", ButtonPicture(Glyph::HandAdjust, handText, hand, State::Up));
    HandAdjustDownImage =
        image("HandAdjustDownImage", ButtonPicture(Glyph::HandAdjust, handText, hand, State::Down));
    HandUpUpImage = image("HandUpUpImage", ButtonPicture(Glyph::ArrowUp, up, jog, State::Up));
    HandUpUpGrayImage = image("HandUpUpGrayImage", ButtonPicture(Glyph::ArrowUp, up, jog, State::UpGray));
    HandUpDownImage = image("HandUpDownImage", ButtonPicture(Glyph::ArrowUp, up, jog, State::Down));
    HandDownUpImage = image("HandDownUpImage", ButtonPicture(Glyph::ArrowDown, down, jog, State::Up));
    HandDownUpGrayImage =
        image("HandDownUpGrayImage", ButtonPicture(Glyph::ArrowDown, down, jog, State::UpGray));
    HandDownDownImage = image("HandDownDownImage", ButtonPicture(Glyph::ArrowDown, down, jog, State::Down));
    const QString back = QStringLiteral("返回");
    ResetUpImage = image("ResetUpImage", ButtonPicture(Glyph::Reset, back, reset, State::Up));
    ResetUpGrayImage = image("ResetUpGrayImage", ButtonPicture(Glyph::Reset, back, reset, State::UpGray));
    ResetDownImage = image("ResetDownImage", ButtonPicture(Glyph::Reset, back, reset, State::Down));
    const QString start = QStringLiteral("开始"), halt = QStringLiteral("停止");
    TestRunUpImage = image("TestRunUpImage", ButtonPicture(Glyph::Run, start, run, State::Up));
    TestRunDownImage = image("TestRunDownImage", ButtonPicture(Glyph::Run, start, run, State::Down));
    TestStopUpImage = image("TestStopUpImage", ButtonPicture(Glyph::Stop, halt, stop, State::Up));
    TestStopDownImage = image("TestStopDownImage", ButtonPicture(Glyph::Stop, halt, stop, State::Down));
    RunUpImage = image("RunUpImage", SymbolPicture(true));
    RunDownImage = image("RunDownImage", SymbolPicture(false));
    // The torsion pictures follow the naming of the linear ones, with HandUp as 左旋 and HandDown as
    // 右旋, in the same colours and states.
    TorsionSpringHandUpUpImage =
        image("TorsionSpringHandUpUpImage", ButtonPicture(Glyph::RotateLeft, left, jog, State::Up));
    TorsionSpringHandUpUpGrayImage =
        image("TorsionSpringHandUpUpGrayImage", ButtonPicture(Glyph::RotateLeft, left, jog, State::UpGray));
    TorsionSpringHandUpDownImage =
        image("TorsionSpringHandUpDownImage", ButtonPicture(Glyph::RotateLeft, left, jog, State::Down));
    TorsionSpringHandDownUpImage =
        image("TorsionSpringHandDownUpImage", ButtonPicture(Glyph::RotateRight, right, jog, State::Up));
    TorsionSpringHandDownUpGrayImage = image("TorsionSpringHandDownUpGrayImage",
                                             ButtonPicture(Glyph::RotateRight, right, jog, State::UpGray));
    TorsionSpringHandDownDownImage =
        image("TorsionSpringHandDownDownImage", ButtonPicture(Glyph::RotateRight, right, jog, State::Down));
    TorsionSpringHandAdjustUpImage = image(
        "TorsionSpringHandAdjustUpImage", ButtonPicture(Glyph::TorsionHandAdjust, handText, hand, State::Up));
    TorsionSpringHandAdjustDownImage =
        image("TorsionSpringHandAdjustDownImage",
              ButtonPicture(Glyph::TorsionHandAdjust, handText, hand, State::Down));
}
