#pragma once
// The image store: a form that is never shown and holds the pictures of the
// control panels' image buttons and of the displacement board's direction
// symbol. Other forms copy a picture into their own image controls to show a
// state. Suffixes: Up released, Down pressed, UpGray released and unavailable.
// The pictures are drawn here with QPainter.

#include <QLabel>
#include <QPixmap>
#include <QWidget>

// An image control: shows a picture and reports a click, as the forms'
// picture buttons do.
class ImageControl : public QLabel
{
    Q_OBJECT
public:
    explicit ImageControl(QWidget *parent = nullptr);
    // Copies the picture and sizes the control to it when auto-size is on.
    void setPicture(const QPixmap &picture);
    QPixmap picture() const { return pixmap(); }
    void setAutoSize(bool on) { autoSize_ = on; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool autoSize_ = false;
    bool pressed_ = false;
};

class TRes : public QWidget
{
    Q_OBJECT
public:
    explicit TRes(QWidget *parent = nullptr);

    ImageControl *HandAdjustUpImage;
    ImageControl *HandAdjustDownImage;
    ImageControl *HandUpUpImage;
    ImageControl *HandUpUpGrayImage;
    ImageControl *HandUpDownImage;
    ImageControl *HandDownUpImage;
    ImageControl *HandDownUpGrayImage;
    ImageControl *HandDownDownImage;
    ImageControl *ResetUpImage;
    ImageControl *ResetUpGrayImage;
    ImageControl *ResetDownImage;
    ImageControl *TestRunUpImage;
    ImageControl *TestRunDownImage;
    ImageControl *TestStopUpImage;
    ImageControl *TestStopDownImage;
    ImageControl *RunUpImage;
    ImageControl *RunDownImage;
    ImageControl *TorsionSpringHandUpUpImage;
    ImageControl *TorsionSpringHandUpUpGrayImage;
    ImageControl *TorsionSpringHandUpDownImage;
    ImageControl *TorsionSpringHandDownUpImage;
    ImageControl *TorsionSpringHandDownUpGrayImage;
    ImageControl *TorsionSpringHandDownDownImage;
    ImageControl *TorsionSpringHandAdjustUpImage;
    ImageControl *TorsionSpringHandAdjustDownImage;
};

// The one instance, created at program start with the other forms (or by the
// first panel that needs it).
extern TRes *Res;
TRes *EnsureRes();

// Size of the panels' button pictures.
constexpr int ButtonPictureWidth = 50;
constexpr int ButtonPictureHeight = 56;

// The title strip of the panels' borderless windows.
QPixmap TitleStripPicture(int width, int height);
