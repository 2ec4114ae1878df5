#pragma once
// The shared parameter records of the machine, the analysis and the reports,
// and the rules that derive the working copies from the sensor slots.
//
// Fresh records hold zero, false and empty text in every field: the settings
// reader supplies the defaults, never the constructor. The reader uses the
// current content of LoadFullScale and DeforFullScale as defaults of the two
// range full scales before it derives them, so a zero start is what it expects.

#include "platform/PortIo.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

struct PIDPARA
{
    double P{};
    double I{};
    double D{};
    double IOff{};
    double IFull{};
};

struct LOADSENSOR
{
    double MaxLoad{};
    int32_t Amplify{};
    int32_t SelRange{};
    std::array<int32_t, 6> UpAdjust{};
    std::array<int32_t, 6> DownAdjust{};
    int32_t FilterData{};
    bool AddSymbol{};
};

struct DEFORSENSOR
{
    double MaxDefor{};
    double Range{};
    int32_t Amplify{};
    int32_t SelRange{};
    std::array<int32_t, 4> Adjust{};
    int32_t FilterData{};
    bool AddSymbol{};
};

struct SYSPARA
{
    // Machine block
    double CurMaxLoad{};
    double LoadFullScale{};
    double DeforFullScale{};
    double MaxLargeDefor{};
    double CurGaugeLength{};
    double MaxStroke{};
    double StressFullScale{};
    double StrainFullScale{};
    double StrokeRepair{};
    double InitialStroke{};
    double StrokePerPulse{};
    double StrokeRateSoftwareAdjust{};
    int32_t MotorType{};
    int32_t CurLoadAmplify{};
    int32_t CurLoadSelRange{};
    bool SaveLoadRange{};
    int32_t SaveLoadRangeIndex{};
    std::array<int32_t, 6> CurUpAdjust{};
    std::array<int32_t, 6> CurDownAdjust{};
    int32_t TensionHardwareZero{};
    int32_t CompressHardwareZero{};
    std::array<int32_t, 6> TensionSoftwareZero{};
    std::array<int32_t, 6> CompressSoftwareZero{};
    int32_t CurLoadFilter{};
    int32_t CurDeforAmplify{};
    int32_t CurDeforSelRange{};
    bool SaveDeforRange{};
    int32_t SaveDeforRangeIndex{};
    std::array<int32_t, 4> CurDeforAdjust{};
    int32_t DeforHardwareZero{};
    std::array<int32_t, 4> DeforSoftwareZero{};
    int32_t CurDeforFilter{};
    int32_t DA1{};
    int32_t DA2{};
    int32_t MachineType{};
    int32_t CardType{};
    QString Title;
    QString DebugPassword;
    int32_t CtrlMode{};
    uint8_t AdReadOrder{};
    int32_t PulseMode{};
    int32_t LargeDeforType{};
    double LargeDeforOnePerPulse{};
    double LargeDeforTwoPerPulse{};
    int32_t LargeDeforStrokeAdjust{};
    int32_t LoadSensorIndex{};
    std::array<LOADSENSOR, 4> LoadSensor{};
    int32_t DeforSensorIndex{};
    std::array<DEFORSENSOR, 4> DeforSensor{};

    // Settings block
    double RangeSettleTime{};
    double AutoRangeThreshold{};
    double LoadRangeFullScale{};
    int32_t LoadRangeIndex{};
    bool LoadAutoRange{};
    int32_t LoadDecimals{};
    bool LoadDecimalsAuto{};
    double DeforRangeFullScale{};
    int32_t DeforRangeIndex{};
    bool DeforAutoRange{};
    int32_t DeforDecimals{};
    bool DeforDecimalsAuto{};
    int32_t LargeDeforPrecision{};
    int32_t StrokeDecimals{};
    bool StrokeDecimalsAuto{};
    double RuptureStart{};
    int32_t RuptureMode{};
    double RuptureValue{};
    double RuptureValueTo{};
    double RuptureScale{};
    double OverloadFactor{};
    double fRunLoadValue{};
    bool bRunLoadValue{};
    double ftmpLoadTarget{};
    bool btmpLoadTarget{};
    double fUnloadRate{};
    bool bUnloadRate{};
    bool RuptureCheck{};
    int32_t LoadDirection{};
    int32_t CurrentTestType{};
    bool AutoZeroStroke{};
    bool UpDownReverse{};
    bool RightsManagement{};
    bool bOldTensionStandard{};
    bool bSimpleTensionStandard{};
    bool bReHeTensionStandard{};
    bool bPaperboxCompressStandard{};
    bool NumericRounding{};
    bool AllowModifyData{};
    bool StrokeToDefor{};
    bool UseLargeDefor{};
    bool MaxDeforToLu{};
    double ProLoadToLu{};
    float SysErrorToLu{};
    float StrokeToDeforValue{};
    bool AxisAutoFit{};
    int32_t AxisAutoFitMode{};
    bool DoubleSpace{};
    bool bAutoRunByValue{};
    float fAutoRunByValue{};
    bool bShiftToNext{};
    bool bShiftToDataPanel{};
    bool bHaveDrawCurveLoad{};
    float fDrawCurveLoad{};
    bool StressStrainCurve{};
    bool CompressDefor{};
    bool CompressZeroLoad{};
    bool RuptureToStop{};
    double MinStrokeSpeed{};
    int32_t StrokeSpeedSteps{};
    double MaxStrokeSpeed{};
    double MinLoadSpeed{};
    int32_t LoadSpeedSteps{};
    double MaxLoadSpeed{};
    double MinDeforSpeed{};
    int32_t DeforSpeedSteps{};
    double MaxDeforSpeed{};
    QString CurrentProgram;
    bool bAreaEffective{};
    int32_t nAeraPrecision{};
    int32_t nAreaEffectiveNumber{};
    float SpringProLoadRate{};
    bool bCurveCutSpine{};
    bool bCurveSlipMean{};
    bool bCurveInter{};
    bool bTelecontrol{};
    bool SlippageStroke{};
    int32_t nTensionSampleFormTypeIndex{};
    int32_t nCompressionSampleFormTypeIndex{};
    int32_t ModePageIndex{};
    float AdjustToStroke{};
    float AdjustToSpeed{};
    bool CuppingAdjustPending{};
    float AdjustZeroDelta{};
    int32_t Type{};
    bool LockInterfaceForTest{};
    bool LockInterfaceForUpDownReset{};
    bool bSendNetData{};
    QString strIPAddr;

    // Timing and control
    int32_t SamplePeriod{};
    int32_t DisplayPeriod{};
    int32_t CurvePeriod{};
    int32_t CurveFastPeriod{};
    int32_t CurveMaxTime{};
    int32_t nCtrlPeriod{};
    PIDPARA StrokePID{};
    PIDPARA LoadPID{};
    PIDPARA DeforPID{};
    std::array<double, 3> StepPID{};

    // Test methods offered in the test-type menu (TestMethodFlags lists them)
    bool Tension{};
    bool OldTension{};
    bool Compress{};
    bool Bend{};
    bool Shear{};
    bool WheelCompress{};
    bool Peel{};
    bool SteelStrand{};
    bool SteelWireStrand{};
    bool VehicleWire{};
    bool SimpleTension{};
    bool Tear{};
    bool RubberTension{};
    bool AdhesiveShear{};
    bool MetalScaffolding{};
    bool SteelBars{};
    bool HuiTan{};
    bool Spring{};
    bool Slippage{};
    bool MetalsCupping{};
    bool PressboardPresspaper{};
    bool ReHe{};
    bool PaperboxCompress{};
};

struct ANALYSISPARA
{
    int32_t YieldStartPercent{};
    int32_t MaxForcePercent{};
    double ReHThreshold{};
    int32_t ModulusMethod{};
    int32_t ModulusPoint1{};
    int32_t ModulusPoint2{};
    double Rp{};
    double Rp1{};
    double Rt{};
    double AInterval{};
    double AEndPercent{};
};

struct REPORTPARA
{
    int32_t Left{};
    int32_t Top{};
    int32_t Width{};
    int32_t Height{};
    QString ReportTitle;
    QString ReportSubTitle;
    bool Pm{};
    bool PeH{};
    bool PeL{};
    bool Pp{};
    bool Pt{};
    bool E{};
    bool A{};
    bool Z{};
    int32_t CurvePrint{};
    bool OfficePrintCurve{};
};

// Report settings kept beside REPORTPARA.
extern float fXAxisInterval;
extern float fYAxisInterval;
extern int32_t TypeForSingle;
extern int32_t TypeForTestData;

// The one instance of each record; null until AllocateSharedRecords().
extern SYSPARA *SysPara;
extern ANALYSISPARA *AnalysisPara;
extern REPORTPARA *ReportPara;

// Creates the three records (fresh, all zero) where they do not exist yet.
// Returns false, with nothing allocated, when memory runs out.
bool AllocateSharedRecords();
// Frees the three records and sets the pointers back to null.
void ReleaseSharedRecords();

// --- Sensor selection and ranges ---------------------------------------------

constexpr int SensorSlotCount = 4;
constexpr int LoadRangeCount = 6;
constexpr int DeforRangeCount = 4;

// Full scale of range r (1-based) as a fraction of range 1.
constexpr std::array<double, LoadRangeCount> LoadRangeFactors{1, 0.5, 0.2, 0.1, 0.05, 0.02};
constexpr std::array<double, DeforRangeCount> DeforRangeFactors{1, 0.5, 0.2, 0.1};

// Slot indices and range numbers come from the settings file; these bound them
// to the slots and ranges that exist (0..3, 1..6, 1..4) before anything indexes.
int32_t BoundedSensorSlot(int32_t index);
int32_t BoundedLoadRange(int32_t range);
int32_t BoundedDeforRange(int32_t range);

// Forces are in kN above a sensor capacity of 5 kN, otherwise in N; a 5 kN
// sensor works in N with a full scale of 5000.
bool ForceInKiloNewton(double curMaxLoad);
// A force in newtons times this is in the force unit: 0.001 on a kN sensor.
double ForceUnitPerNewton(double curMaxLoad);
double LoadFullScaleFor(double curMaxLoad);

// Copies the selected load sensor slot into the working copies and sets
// LoadFullScale. An index outside the slots is bounded first (and stored so).
void ApplyLoadSensor(SYSPARA &para);
// Copies the selected extensometer slot into the working copies; the
// deformation full scale is MaxLargeDefor while UseLargeDefor is on.
void ApplyDeforSensor(SYSPARA &para);

// Run right after the in-use flag of slot slotNumber (1-based) has been read,
// for slots 2, 3, 4 in this order: the selection never rests on or beyond the
// first slot not in use. Slot 1 is never checked.
void KeepSelectionOnSlotInUse(int32_t &index, int slotNumber, bool inUse);

// Full scale of load range 1..6 / deformation range 1..4 (bounded).
double LoadRangeFullScaleFor(const SYSPARA &para, int range);
double DeforRangeFullScaleFor(const SYSPARA &para, int range);

// Returns the working calibration factors into the selected slots, each to the
// range it came from, before the settings are written or exported.
void CopyBackCalibration(SYSPARA &para);

// The calibration the sampling tick converts with (the force and deformation
// gains, StrokePerPulse, StrokeRateSoftwareAdjust) changes under the
// calibration dialogs while the tick runs: both sides reach those fields
// through these, so each read sees a whole value.
// A set of calibration fields (full scales, range indices, software zeros,
// gains, coefficients) changes as a whole under the card lock, and the tick
// converts its readings under the same lock: a conversion sees the set before
// or after the change, never part of it.
struct CalibrationLock : PortIoLock
{
    CalibrationLock() : PortIoLock(portIoMutex()) {}
};

template <typename T> T SharedValue(const T &field)
{
    return std::atomic_ref<T>(const_cast<T &>(field)).load(std::memory_order_relaxed);
}
template <typename T> void SetSharedValue(T &field, T value)
{
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
