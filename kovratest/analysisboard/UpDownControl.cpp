/*
 * Two stacked arrow buttons step a number shown in a separate label. A click runs Step, which
 * prefers the label's number to the stored position, then SetPosition, which limits and shows the
 * result, and lastly emits Clicked.
 */
#include "kovratest/analysisboard/UpDownControl.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>

UpDownControl::UpDownControl(QWidget *parent) : QWidget(parent)
{
    UpButton = new QToolButton(this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setArrowType(Qt::UpArrow);
    DownButton = new QToolButton(this);
    DownButton->setObjectName(QStringLiteral("DownButton"));
    DownButton->setArrowType(Qt::DownArrow);
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(true); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(false); });
}

void UpDownControl::SetPosition(int position)
{
    // std::clamp needs a lower bound no greater than the upper one, so with Max below Min every
    // position becomes Min.
    position_ = std::clamp(position, Min, std::max(Min, Max));
    if (Buddy)
        Buddy->setText(QString::number(position_));
}

void UpDownControl::Step(bool up)
{
    if (Buddy) {
        bool ok = false;
        const int shown = Buddy->text().trimmed().toInt(&ok);
        if (ok)
            position_ = std::clamp(shown, Min, std::max(Min, Max));
    }
    int next = position_ + (up ? Increment : -Increment);
    // With 0..100 and an increment of 1, an up step from 100 gives 101, which becomes 0 with Wrap
    // and 100 without.
    if (next > Max)
        next = Wrap ? Min : Max;
    else if (next < Min)
        next = Wrap ? Max : Min;
    SetPosition(next);
    emit Clicked(up);
}

void UpDownControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    UpButton->setGeometry(0, 0, width(), half);
    DownButton->setGeometry(0, half, width(), height() - half);
}
