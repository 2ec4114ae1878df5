#pragma once
// The data board of the compression rebound test (test type 16, table HuiTan):
// thirteen plain edits, and the two compression ratios and the deformation
// zero that the automatic analysis of this test type reads.

#include "kovratest/testtypes/DataBoardFrame.h"

#include <optional>

class QDateEdit;

class THuiTanTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit THuiTanTestData(QWidget *parent = nullptr);
    ~THuiTanTestData() override;

    QDateEdit *DateTimePicker1_5;

    // The compression ratios P1 and P2 in %, unset until something computes
    // them: the analysis writes a column only from a ratio that was set, so
    // what the operator typed there stays.
    std::optional<float> fRatioP1;
    std::optional<float> fRatioP2;
    // Deformation zero, mm: the force-deformation chart of this test is drawn
    // against |deformation - fDeforZero|.
    float fDeforZero = 0;
};

extern THuiTanTestData *HuiTanTestData;
