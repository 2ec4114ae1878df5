#pragma once
// The data board of the tear strength test (test type 10) on table Tear: the
// thickness as the one dimension (red until confirmed with Enter), the tear
// strength from the maximum force, the maximum-force point shown again with a
// loaded row. Its set-up keeps placeholder rows.

#include "kovratest/testtypes/DataBoardFrame.h"

class QDateEdit;

class TTearTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TTearTestData(QWidget *parent = nullptr);
    ~TTearTestData() override;

    QDateEdit *DateTimePicker1_5;

protected:
    void QuickNewDone() override;
    void NewDone() override;
    void RefreshInputsAfterOpen() override;

private:
    // Enter in the thickness: confirmed, its text as typed in the status bar.
    void thicknessEntered();
    void recalculate();
    // The thickness text: red while not confirmed with Enter.
    void thicknessConfirmed(bool confirmed);
};

extern TTearTestData *TearTestData;
