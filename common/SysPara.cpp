/*
 * Holds the shared parameter records and derives the working copies from the selected sensor
 * slots. Applying a slot bounds the stored index, copies the slot's values and sets the full
 * scale; the range full scales are computed from that, so the slot must be applied first.
 * Calibration factors go back the other way, and must do so before another slot is applied, since
 * that overwrites the working copies.
 */
#include "common/SysPara.h"

#include <algorithm>
#include <new>

float fXAxisInterval = 0;
float fYAxisInterval = 0;
int32_t TypeForSingle = 0;
int32_t TypeForTestData = 0;

SYSPARA *SysPara = nullptr;
ANALYSISPARA *AnalysisPara = nullptr;
REPORTPARA *ReportPara = nullptr;

bool AllocateSharedRecords()
{
    // A record that already exists is reused with its content, so a repeated call resets nothing.
    auto *sys = SysPara ? SysPara : new (std::nothrow) SYSPARA{};
    auto *analysis = AnalysisPara ? AnalysisPara : new (std::nothrow) ANALYSISPARA{};
    auto *report = ReportPara ? ReportPara : new (std::nothrow) REPORTPARA{};
    if (!sys || !analysis || !report) {
        // A pointer that differs from its global was created by this call; only those are freed,
        // and the globals keep their old values.
        if (sys != SysPara)
            delete sys;
        if (analysis != AnalysisPara)
            delete analysis;
        if (report != ReportPara)
            delete report;
        return false;
    }
    SysPara = sys;
    AnalysisPara = analysis;
    ReportPara = report;
    return true;
}

void ReleaseSharedRecords()
{
    delete SysPara;
    delete AnalysisPara;
    delete ReportPara;
    SysPara = nullptr;
    AnalysisPara = nullptr;
    ReportPara = nullptr;
}

int32_t BoundedSensorSlot(int32_t index)
{
    return std::clamp<int32_t>(index, 0, SensorSlotCount - 1);
}
int32_t BoundedLoadRange(int32_t range)
{
    return std::clamp<int32_t>(range, 1, LoadRangeCount);
}
int32_t BoundedDeforRange(int32_t range)
{
    return std::clamp<int32_t>(range, 1, DeforRangeCount);
}

bool ForceInKiloNewton(double curMaxLoad)
{
    return curMaxLoad > 5;
}

double ForceUnitPerNewton(double curMaxLoad)
{
    return ForceInKiloNewton(curMaxLoad) ? 0.001 : 1.0;
}

double LoadFullScaleFor(double curMaxLoad)
{
    // The capacity is given in kN: 10 stays 10 kN, while 2 becomes 2000 N.
    return ForceInKiloNewton(curMaxLoad) ? curMaxLoad : curMaxLoad * 1000;
}

void ApplyLoadSensor(SYSPARA &para)
{
    para.LoadSensorIndex = BoundedSensorSlot(para.LoadSensorIndex);
    const LOADSENSOR &s = para.LoadSensor[para.LoadSensorIndex];
    para.CurMaxLoad = s.MaxLoad;
    para.LoadFullScale = LoadFullScaleFor(para.CurMaxLoad);
    para.CurLoadFilter = s.FilterData;
    para.CurLoadAmplify = s.Amplify;
    para.CurLoadSelRange = s.SelRange;
    para.CurUpAdjust = s.UpAdjust;
    para.CurDownAdjust = s.DownAdjust;
}

void ApplyDeforSensor(SYSPARA &para)
{
    para.DeforSensorIndex = BoundedSensorSlot(para.DeforSensorIndex);
    const DEFORSENSOR &d = para.DeforSensor[para.DeforSensorIndex];
    // Only the full scale switches to the large-deformation value; the fields below still come
    // from the slot.
    para.DeforFullScale = para.UseLargeDefor ? para.MaxLargeDefor : d.MaxDefor;
    para.CurGaugeLength = d.Range;
    para.CurDeforFilter = d.FilterData;
    para.CurDeforAmplify = d.Amplify;
    para.CurDeforSelRange = d.SelRange;
    para.CurDeforAdjust = d.Adjust;
}

void KeepSelectionOnSlotInUse(int32_t &index, int slotNumber, bool inUse)
{
    if (slotNumber < 2 || slotNumber > SensorSlotCount || inUse)
        return;
    // With slot 3 not in use, index 2 or 3 becomes 1, while 0 or 1 stays.
    if (index >= slotNumber - 1)
        index = slotNumber - 2;
}

double LoadRangeFullScaleFor(const SYSPARA &para, int range)
{
    // Range 3 of a 10 kN sensor gives 10 * 0.2 = 2 kN.
    return para.LoadFullScale * LoadRangeFactors[BoundedLoadRange(range) - 1];
}

double DeforRangeFullScaleFor(const SYSPARA &para, int range)
{
    return para.DeforFullScale * DeforRangeFactors[BoundedDeforRange(range) - 1];
}

void CopyBackCalibration(SYSPARA &para)
{
    // The index is bounded for this access only; the stored one is left as it is.
    LOADSENSOR &s = para.LoadSensor[BoundedSensorSlot(para.LoadSensorIndex)];
    s.UpAdjust = para.CurUpAdjust;
    s.DownAdjust = para.CurDownAdjust;
    para.DeforSensor[BoundedSensorSlot(para.DeforSensorIndex)].Adjust = para.CurDeforAdjust;
}
