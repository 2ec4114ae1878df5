#pragma once
// The data board of the prestressing steel bar test (test type 14, table
// SteelBars).

#include "kovratest/testtypes/SteelBoard.h"

class TSteelBarsTestData : public TPrestressingSteelBoard
{
    Q_OBJECT
public:
    explicit TSteelBarsTestData(QWidget *parent = nullptr);
    ~TSteelBarsTestData() override;
};

extern TSteelBarsTestData *SteelBarsTestData;
