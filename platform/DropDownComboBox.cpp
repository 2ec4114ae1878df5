/*
 * Overrides showPopup() to run the stored callback first; an empty one is skipped.
 */
#include "platform/DropDownComboBox.h"

DropDownComboBox::DropDownComboBox(QWidget *parent, std::function<void()> dropDown)
    : QComboBox(parent), onDropDown(std::move(dropDown))
{
}

void DropDownComboBox::showPopup()
{
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}
