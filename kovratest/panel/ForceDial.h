#pragma once
// The force dial of the control panels, drawn with QPainter. It takes the
// inputs the panels always gave their dial movie: the movie path (kept, not
// played), one "_level0.Name=value" assignment per FlashVars call (scale texts
// TextField0..TextField4, MaxTextField, UnitTextField), the background colour
// and the frame number that places the needle.

#include <QMap>
#include <QString>
#include <QWidget>

// The scale of the dial as its assignments left it.
struct DialScale
{
    QMap<QString, QString> vars; // by name without "_level0."

    // Takes one assignment; a text without "=" is ignored. Later assignments of
    // a name replace earlier ones, others stay.
    void assign(const QString &assignment);
    QString value(const QString &name) const { return vars.value(name); }
};

class ForceDial : public QWidget
{
    Q_OBJECT
public:
    // Frames of the needle's sweep: frame 0 points at 0, the last at the full scale.
    static constexpr int FrameCount = 100;

    explicit ForceDial(QWidget *parent = nullptr);

    void setMovie(const QString &path) { movie_ = path; }
    QString Movie() const { return movie_; }
    void setFlashVars(const QString &assignment);
    QString FlashVars() const { return lastVars_; }
    const DialScale &scale() const { return scale_; }
    // 0x00BBGGRR, as the panels give it.
    void setBackgroundColor(int color);
    int BackgroundColor() const { return background_; }
    void setFrameNum(int frame);
    int FrameNum() const { return frame_; }
    int TotalFrames() const { return FrameCount; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString movie_;
    QString lastVars_;
    DialScale scale_;
    int background_ = 0xC0C0C0;
    int frame_ = 0;
};

class QFrame;
class QLabel;
class QToolButton;
struct SYSPARA;

// The dial panel of both control panels: silver ClockPanel with the dial,
// the black Panel5 with the loading-rate texts, and the "其他设置..." button.
struct DialPanel
{
    QFrame *ClockPanel;
    ForceDial *LoadShockwaveFlash;
    QFrame *Panel5;
    QLabel *LoadRateHintLabel;
    QLabel *LoadRateLabel;
    QToolButton *AutoTakeDeforSpeedBtn;
};
DialPanel BuildDialPanel(QWidget *parent, const QRect &geometry, const QString &rateText);
// Loads a control panel's dial: the movie of the installation folder, the
// scale texts of the force full scale and unit, silver, frame 0; and the
// rate label's unit.
void LoadPanelDial(ForceDial &dial, QLabel &rateHint, const SYSPARA &sp);
