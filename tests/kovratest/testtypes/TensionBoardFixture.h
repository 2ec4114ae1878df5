#pragma once
// The tension board on the data boards' fixture.

#include "DataBoardFixture.h"
#include "kovratest/testtypes/TensionTestDataForm.h"

class TensionBoardFixture : public DataBoardFixture
{
protected:
    void SetUp() override
    {
        DataBoardFixture::SetUp();
        tension = std::make_unique<TTensionTestData>();
    }

    void TearDown() override
    {
        tension.reset();
        DataBoardFixture::TearDown();
    }

    // The board shown as a switch shows it, its posted messages handled.
    TTensionTestData &shown()
    {
        tension->show();
        settle();
        return *tension;
    }

    std::unique_ptr<TTensionTestData> tension;
};
