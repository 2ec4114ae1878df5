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

    // A finished row with a stored curve of n points (the force rising by
    // scale) and results with Pm shown at fFm; `more` adds or replaces columns.
    void insertTested(const QString &num, int32_t n, float scale, float fFm,
                      const std::map<QString, QString> &more = {})
    {
        recordCurve(n, scale);
        ANALYSISRESULT stored{};
        stored.fSo = 78.54f;
        stored.fLo = 50;
        stored.fFm = fFm;
        stored.bPmShown = true;
        std::map<QString, QString> values{{"Num", num},       {"试验状态", "已完成"},
                                          {"批号", "B1"},     {"面积", "78.54"},
                                          {"原始标距", "50"}, {"试验日期", "2007-03-01"}};
        for (const auto &[column, value] : more)
            values[column] = value;
        insertRow("Tension", values);
        exec("update \"Tension\" set \"curve\" = ?, \"analysis\" = ? where \"Num\" = ?",
             {curveBytes(n), AnalysisResultBytes(stored), num});
    }

    std::unique_ptr<TTensionTestData> tension;
};
