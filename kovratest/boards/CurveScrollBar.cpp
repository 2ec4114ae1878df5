#include "kovratest/boards/CurveScrollBar.h"

#include <algorithm>

CurveScrollBar::CurveScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    showPosition();
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        if (showing_)
            return;
        position_ = value;
        if (OnChange)
            OnChange();
    });
    // A click beside the thumb moves by the large change, not by the page.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderPageStepAdd)
            setSliderPosition(std::min(value() + largeChange_, maximum()));
        else if (action == QAbstractSlider::SliderPageStepSub)
            setSliderPosition(std::max(value() - largeChange_, minimum()));
    });
}

void CurveScrollBar::SetPosition(int position)
{
    position = std::clamp(position, Minimum, Maximum);
    if (position == position_)
        return;
    position_ = position;
    showPosition();
    if (OnChange)
        OnChange();
}

void CurveScrollBar::SetParams(int pageSize, int smallChange, int largeChange)
{
    pageSize_ = std::clamp(pageSize, 1, Maximum);
    smallChange_ = smallChange;
    largeChange_ = largeChange;
    showPosition();
}

void CurveScrollBar::showPosition()
{
    // The shown bar follows the kept values; its own change signals are not
    // a move of the position.
    showing_ = true;
    setRange(Minimum, Maximum - pageSize_);
    setPageStep(pageSize_);
    setSingleStep(smallChange_);
    setValue(std::min(position_, Maximum - pageSize_));
    showing_ = false;
}
