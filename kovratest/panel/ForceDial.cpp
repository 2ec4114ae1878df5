/*
 * Draws a round gauge with QPainter and builds the panel around it. The setters store the scale
 * texts, colour and needle frame and ask for a repaint; paintEvent then draws everything afresh
 * from that state. All positions on the dial come from OnCircle, which turns a fraction of the
 * scale into a point, so ticks, texts and needle stay aligned. BuildDialPanel creates the widgets,
 * and LoadPanelDial fills the dial and the rate hint from the system parameters.
 */
#include "kovratest/panel/ForceDial.h"

#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "kovratest/panel/PanelPages.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

// "_level0.MaxTextField=100" is stored as "MaxTextField" with value "100". The split is at the
// first "=", so a value may itself contain one. The name is trimmed, the value is kept as it
// stands.
void DialScale::assign(const QString &assignment)
{
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;
    QString name = assignment.left(equals).trimmed();
    const QString prefix = QStringLiteral("_level0.");
    if (name.startsWith(prefix))
        name = name.mid(prefix.size());
    vars.insert(name, assignment.mid(equals + 1));
}

ForceDial::ForceDial(QWidget *parent) : QWidget(parent) {}

void ForceDial::setFlashVars(const QString &assignment)
{
    // Keeps only the latest raw text for FlashVars(), while scale_ gathers all assignments so far.
    lastVars_ = assignment;
    scale_.assign(assignment);
    update();
}

void ForceDial::setBackgroundColor(int color)
{
    background_ = color;
    update();
}

void ForceDial::setFrameNum(int frame)
{
    // An unchanged frame costs no repaint. The number is stored as given; its range is enforced
    // only when the needle is drawn.
    if (frame == frame_)
        return;
    frame_ = frame;
    update();
}

namespace {

QColor FromBgr(int color)
{
    // Red sits in the lowest byte, the reverse of Qt's own 0xRRGGBB order: 0x0000FF gives pure
    // red.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The sweep runs clockwise through 270 degrees, from lower left to lower right.
constexpr double StartAngle = 225.0;
constexpr double Sweep = 270.0;

// Fraction 0 lies at 225 degrees, 0.5 at 90 (straight up) and 1 at -45. The sine is subtracted
// because widget y grows downwards.
QPointF OnCircle(QPointF centre, double radius, double fraction)
{
    const double angle = qDegreesToRadians(StartAngle - Sweep * fraction);
    return {centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle)};
}

} // namespace

void ForceDial::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), FromBgr(background_));

    // The 8 pixels taken off here and the shift of 4 below leave the gap at the top. At 273 x 251
    // the radius is 121.5 and the centre y 129.5, so the dial reaches from y 8 to the bottom edge
    // at 251.
    const double side = std::min(width(), height()) - 8.0;
    const QPointF centre(width() / 2.0, height() / 2.0 + 4);
    const double radius = side / 2.0;

    // Bezel and face.
    QRadialGradient bezel(centre, radius);
    // The face drawn next covers everything inside 0.90, so the gradient shows only in the outer
    // ring.
    bezel.setColorAt(0.90, QColor(70, 70, 70));
    bezel.setColorAt(0.96, QColor(150, 150, 150));
    bezel.setColorAt(1.00, QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(250, 250, 244));
    p.drawEllipse(centre, radius * 0.9, radius * 0.9);

    // Coloured band of the upper fifth of the scale.
    const double bandRadius = radius * 0.80;
    QPen band(QColor(205, 40, 40), radius * 0.05, Qt::SolidLine, Qt::FlatCap);
    p.setPen(band);
    p.setBrush(Qt::NoBrush);
    const QRectF bandRect(centre.x() - bandRadius, centre.y() - bandRadius, 2 * bandRadius, 2 * bandRadius);
    // drawArc counts in sixteenths of a degree, and a negative span runs clockwise. The band
    // starts at 225 - 216 = 9 degrees (144) and spans -54 degrees (-864), ending at the scale's
    // end.
    p.drawArc(bandRect, qRound((StartAngle - Sweep * 0.8) * 16), qRound(-Sweep * 0.2 * 16));

    // Ticks: majors at the six scale texts, four minors between.
    for (int i = 0; i <= 25; ++i) {
        const double fraction = i / 25.0;
        const bool major = i % 5 == 0;
        p.setPen(QPen(QColor(20, 20, 20), major ? 2.5 : 1.0));
        p.drawLine(OnCircle(centre, radius * (major ? 0.70 : 0.76), fraction),
                   OnCircle(centre, radius * 0.85, fraction));
    }

    // Scale texts.
    QFont font = p.font();
    font.setFamily(QStringLiteral("Arial"));
    // The lower limit keeps the texts from vanishing on a small dial.
    font.setPixelSize(std::max(9, qRound(radius * 0.12)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    const QString names[6] = {QStringLiteral("TextField0"), QStringLiteral("TextField1"),
                              QStringLiteral("TextField2"), QStringLiteral("TextField3"),
                              QStringLiteral("TextField4"), QStringLiteral("MaxTextField")};
    for (int i = 0; i < 6; ++i) {
        // Text i belongs to major tick 5 * i: text 2 sits at 0.4, as does tick 10. A name never
        // assigned gives an empty string, so its place stays blank.
        const QPointF at = OnCircle(centre, radius * 0.55, i / 5.0);
        const QRectF box(at.x() - radius * 0.3, at.y() - radius * 0.09, radius * 0.6, radius * 0.18);
        p.drawText(box, Qt::AlignCenter, scale_.value(names[i]));
    }

    // Unit.
    font.setPixelSize(std::max(10, qRound(radius * 0.14)));
    p.setFont(font);
    p.setPen(QColor(40, 40, 120));
    p.drawText(QRectF(centre.x() - radius * 0.4, centre.y() + radius * 0.35, radius * 0.8, radius * 0.2),
               Qt::AlignCenter, scale_.value(QStringLiteral("UnitTextField")));

    // Needle.
    const double fraction = std::clamp(frame_, 0, FrameCount) / double(FrameCount);
    const QPointF tip = OnCircle(centre, radius * 0.78, fraction);
    // OnCircle takes fractions of the sweep, not of a full turn, so half a turn is 0.5 * 360 / 270
    // = 0.667. The tail thus points opposite the tip, and the sides, a quarter turn off at 0.333,
    // give the needle its width.
    const QPointF tail = OnCircle(centre, radius * 0.14, fraction + 0.5 * 360.0 / Sweep);
    const QPointF side1 = OnCircle(centre, radius * 0.035, fraction + 0.25 * 360.0 / Sweep);
    const QPointF side2 = OnCircle(centre, radius * 0.035, fraction - 0.25 * 360.0 / Sweep);
    QPainterPath needle;
    needle.moveTo(tip);
    needle.lineTo(side1);
    needle.lineTo(tail);
    needle.lineTo(side2);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 20));
    p.drawPath(needle);
    // The hub comes last so that it covers the middle of the needle.
    p.setBrush(QColor(50, 50, 50));
    p.drawEllipse(centre, radius * 0.07, radius * 0.07);
}

void LoadPanelDial(ForceDial &dial, QLabel &rateHint, const SYSPARA &sp)
{
    dial.setMovie(InstallPath(QStringLiteral("Clock.swf")));
    // Each call replaces only its own name, so one call per assignment builds up the whole scale.
    for (const QString &assignment : DialFlashVars(sp.LoadFullScale, sp.CurMaxLoad))
        dial.setFlashVars(assignment);
    rateHint.setText(LoadRateHintText(sp.CurMaxLoad));
    dial.setBackgroundColor(12632256); // silver
    dial.setFrameNum(0);
}

namespace {

// Returns the pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename W> W *dialPart(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void fill(QWidget *w, const QColor &color)
{
    // A plain child widget does not paint its palette's Window colour unless this is on.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

} // namespace

// The returned pointers do not own anything: ClockPanel belongs to parent and the other parts to
// ClockPanel or Panel5. Their geometry is relative to those owners, so only the geometry argument
// places the whole panel.
DialPanel BuildDialPanel(QWidget *parent, const QRect &geometry, const QString &rateText)
{
    DialPanel d;
    d.ClockPanel = dialPart(new QFrame(parent), "ClockPanel");
    d.ClockPanel->setGeometry(geometry);
    fill(d.ClockPanel, QColor(192, 192, 192));
    d.LoadShockwaveFlash = dialPart(new ForceDial(d.ClockPanel), "LoadShockwaveFlash");
    d.LoadShockwaveFlash->setGeometry(2, 2, 273, 251);

    d.Panel5 = dialPart(new QFrame(d.ClockPanel), "Panel5");
    d.Panel5->setGeometry(2, 256, 273, 40);
    fill(d.Panel5, Qt::black);
    d.LoadRateHintLabel =
        dialPart(new QLabel(QStringLiteral("加载速度  (kN/s)"), d.Panel5), "LoadRateHintLabel");
    d.LoadRateHintLabel->setGeometry(6, 0, 110, 40);
    d.LoadRateHintLabel->setStyleSheet(QStringLiteral("color: white;"));
    d.LoadRateLabel = dialPart(new QLabel(rateText, d.Panel5), "LoadRateLabel");
    d.LoadRateLabel->setGeometry(116, 0, 150, 40);
    d.LoadRateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont rateFont(QStringLiteral("Arial"));
    rateFont.setPixelSize(24);
    d.LoadRateLabel->setFont(rateFont);
    d.LoadRateLabel->setStyleSheet(QStringLiteral("color: aqua;"));

    d.AutoTakeDeforSpeedBtn = dialPart(new QToolButton(d.ClockPanel), "AutoTakeDeforSpeedBtn");
    d.AutoTakeDeforSpeedBtn->setText(QStringLiteral("其他设置..."));
    d.AutoTakeDeforSpeedBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    d.AutoTakeDeforSpeedBtn->setGeometry(196, 228, 76, 22);
    // The button lies within the dial's rectangle (y 228 to 250 against 2 to 253), so it must be
    // above the dial to be seen and clicked.
    d.AutoTakeDeforSpeedBtn->raise();
    return d;
}
