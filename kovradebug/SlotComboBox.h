#pragma once
// A drop-down list that tells its owner before it drops down, so the owner
// can refill it first.

#include <QComboBox>

#include <functional>

class SlotComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    std::function<void()> aboutToDropDown;

    void showPopup() override
    {
        if (aboutToDropDown)
            aboutToDropDown();
        QComboBox::showPopup();
    }
};
