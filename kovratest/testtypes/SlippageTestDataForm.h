#pragma once
// The data board of the slip test (test type 15, table Slippage): the two
// loads P1 and P2 the operator sets, the slips found on the curve where the
// force first reaches them, and the maximum load.

#include "kovratest/testtypes/DataBoardFrame.h"

class QDateEdit;

class TSlippageTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TSlippageTestData(QWidget *parent = nullptr);
    ~TSlippageTestData() override;

    QDateEdit *DateTimePicker1_5;

    // A load into the results record (fRatedForce 0 and 1), 0 for an empty
    // text; throws EConvertError on a text that is no number.
    void DBEdit1_8Change();
    void DBEdit1_9Change();
    // Enter in a load: the slip at that load found and written.
    void DBEdit1_8Enter();
    void DBEdit1_9Enter();

protected:
    void ReadSpecimenInputs() override;
    void ReadNewRowInputs() override;

private:
    void loadChanged(int load);
    void loadEntered(int load);
};

extern TSlippageTestData *SlippageTestData;
