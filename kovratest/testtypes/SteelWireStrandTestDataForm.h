#pragma once
// The data board of the prestressing steel wire test (test type 8, table
// SteelWireStrand): the specimen panel with the after-fracture area and its
// dialog button.

#include "kovratest/testtypes/SteelBoard.h"

class QToolButton;

class TSteelWireStrandTestData : public TPrestressingSteelBoard
{
    Q_OBJECT
public:
    explicit TSteelWireStrandTestData(QWidget *parent = nullptr);
    ~TSteelWireStrandTestData() override;

    QToolButton *CalculateSuSpeedBtn;

    // The after-fracture cross-section dialog, only with an open set.
    void CalculateSuSpeedBtnClick();
};

extern TSteelWireStrandTestData *SteelWireStrandTestData;
