#pragma once
// A drop-down list that tells before its list drops down, so that its owner
// can fill it afresh each time.

#include <QComboBox>

#include <functional>

class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DropDownComboBox(QWidget *parent = nullptr, std::function<void()> dropDown = {});

    std::function<void()> onDropDown;
    void showPopup() override;
};
