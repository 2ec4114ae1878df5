/*
 * Opens the dialog with its clock and program-end hooks replaced before it is shown, and fills its
 * inputs by name.
 */
#pragma once
// The new-specimen dialog as the board shows it, on a fixed clock, with its
// way out only counted.

#include "SpecimenFixture.h"
#include "kovratest/specimens/NewTableForm.h"

#include <QComboBox>
#include <QLineEdit>

#include <memory>

// Single-digit parts expose missing zero padding: with row counter 0 the identifier reads
// 2007359470.
inline const QDateTime FixedClock(QDate(2007, 3, 5), QTime(9, 4, 7));

class NewTableFixture : public SpecimenFixture
{
protected:
    std::unique_ptr<TNewTable> openDialog()
    {
        auto dialog = std::make_unique<TNewTable>();
        dialog->clock = [] { return FixedClock; };
        // Captures the fixture, so the dialog must not outlive it.
        dialog->requestProgramEnd = [this] { ++programEnds; };
        dialog->show();
        return dialog;
    }

    void setText(TNewTable &dialog, const QString &input, const QString &text)
    {
        // An unknown name fails the test without stopping it; a non-editable combo ignores the
        // text.
        if (QLineEdit *edit = dialog.EditNamed(input))
            edit->setText(text);
        else if (QComboBox *combo = dialog.ComboNamed(input))
            combo->setEditText(text);
        else
            ADD_FAILURE() << "no input " << input.toStdString();
    }

    int programEnds = 0;
};
