#pragma once
// The results record of the current test: specimen inputs, characteristic
// points and results. Stored as 912 little-endian bytes (tmp.dat, the BLOB
// column `analysis`, the tail of an exported test-data file); the layout is
// a file format, so it is written and read field by field at fixed offsets.
// The struct's own layout is ours and never reaches a file.

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>

struct SYSPARA;

constexpr int32_t AnalysisResultSize = 912;

// A point's shown flag: one stored byte, kept as stored. The marks draw a
// point only for the byte 1 (MarkShown); code that sets a flag writes 1 or 0.
using ShownFlag = uint8_t;
inline bool MarkShown(ShownFlag flag)
{
    return flag == 1;
}

struct ANALYSISRESULT
{
    float fSo{};
    float fLo{};
    float fLe{};
    float fDim1{};
    float fDim2{};
    float fWidth{};
    float fThickness{};
    float fSu{};
    std::array<uint8_t, 12> reserved32{};
    float fLu{};
    float fZ{};
    float fSpan{};
    float fSupportSpan{};
    float fCoefficient{};
    float fPeelStart{};
    float fPeelEnd{};
    int32_t nPeelType{};
    float fTestSpeed{};
    float fFreeHeight{};
    std::array<uint8_t, 8> reserved84{};
    float fH0{};
    float fH1{};
    float fH2{};
    float fFm{};
    float fFeH{};
    float fFeL{};
    float fFp{};
    float fFp1{};
    float fFt{};
    float fFe{};
    float fF1{};
    float fF2{};
    float fElasticLineF1{};
    float fElasticLineF2{};
    float fFx{};
    float fFbreak{};
    float fFmax{};
    float fFmin{};
    float fFmean{};
    float fFinit{};
    float fFend{};
    float fInsertForce1{};
    float fPullForce1{};
    float fPullForce10{};
    float fLockPullForce{};
    float fConductorForce{};
    float fSheathInsertForce{};
    float fSheathHoldForce{};
    float fBrinellForce{};
    float fHardnessForce{};
    float fSpecStress{};
    float fStressAtSpecElong{};
    float fL1{};
    float fL2{};
    float fL3{};
    float fRatedForce[10]{};
    float fActualForce[10]{};
    float fTm{};
    float fTeH{};
    float fTeL{};
    float fTe{};
    float fTx{};
    float fTbreak{};
    std::array<uint8_t, 92> reserved336{};
    float fDm{};
    float fDeH{};
    float fDeL{};
    float fDp1{};
    float fDp{};
    float fDt{};
    float fDe{};
    float fD1{};
    float fD2{};
    float fPlasticDe{};
    float fElasticLineD1{};
    float fElasticLineD2{};
    float fDmax{};
    float fDmin{};
    std::array<uint8_t, 4> reserved484{};
    float fDinit{};
    float fDend{};
    float fDx{};
    float fDbreak{};
    float fBrinellDepth{};
    float fElongAtSpecStress{};
    float fSpecElong{};
    float fDelta1{};
    float fDelta2{};
    float fDelta3{};
    float fRatedDefor[10]{};
    float fActualDefor[10]{};
    std::array<uint8_t, 24> reserved608{};
    float fSbreak{};
    std::array<uint8_t, 12> reserved636{};
    float fRm{};
    float fReH{};
    float fReL{};
    float fRp{};
    float fRp1{};
    float fRt{};
    float fRe{};
    float fR1{};
    float fR2{};
    float fPeelMaxStrength{};
    float fPeelMinStrength{};
    float fPeelMeanStrength{};
    float fRbreak{};
    float fRx{};
    float fElasticLineR1{};
    float fElasticLineR2{};
    std::array<uint8_t, 4> reserved712{};
    float fConductorStrength{};
    float fEm{};
    float fEeH{};
    float fEeL{};
    float fEp1{};
    float fEp{};
    float fEt{};
    float fEe{};
    float fE1{};
    float fE2{};
    float fEx{};
    float fElasticLineE1{};
    float fElasticLineE2{};
    float fAe{};
    float fAg{};
    float fAgt{};
    float fA{};
    float fAbreak{};
    int32_t nPm{};
    int32_t nPeH{};
    int32_t nPeL{};
    int32_t nPp1{};
    int32_t nPp{};
    int32_t nPt{};
    int32_t nPe{};
    int32_t nP1{};
    int32_t nP2{};
    int32_t nPmax{};
    int32_t nPmin{};
    std::array<uint8_t, 4> reserved832{};
    int32_t nPinit{};
    int32_t nPend{};
    int32_t nPx{};
    std::array<uint8_t, 16> reserved848{};
    ShownFlag bPmShown{};
    ShownFlag bPeHShown{};
    ShownFlag bPeLShown{};
    std::array<uint8_t, 1> reserved867{};
    ShownFlag bPpShown{};
    ShownFlag bPtShown{};
    ShownFlag bPeShown{};
    ShownFlag bP1Shown{};
    ShownFlag bP2Shown{};
    ShownFlag bPmaxShown{};
    ShownFlag bPminShown{};
    std::array<uint8_t, 1> reserved875{};
    ShownFlag bPinitShown{};
    ShownFlag bPendShown{};
    ShownFlag bPxShown{};
    std::array<uint8_t, 1> reserved879{};
    float fElasticSlope{};
    float fAValue{};
    float fWO{};
    float fWU{};
    float fW{};
    float fC{};
    float fCres{};
    float fCrev{};
};

// The one record of the program (null until CreateAnalysisResult).
extern ANALYSISRESULT *AnalysisResult;

// Allocates the record zero-filled (once; later calls keep the record), points
// the tick's specimen fields at it and tells the session's followers (the
// control panel takes its specimen fields from it). When the
// memory is not there it shows "内存不够！试验结果\r\n关闭无用程序!" ("警告") and
// returns false: the start-up must end, since every board needs the record.
bool CreateAnalysisResult();
// Unhooks the tick, tells the session's followers, then frees the record. The tick must be
// stopped or unable to reach the record by then.
void ReleaseAnalysisResult();

// fSo, fLo and fFreeHeight are shared with the 2 ms tick, which reads the
// first two and writes the third while a test runs; every access on either
// side goes through these.
inline float LoadShared(const float &field)
{
    return std::atomic_ref<float>(const_cast<float &>(field)).load(std::memory_order_relaxed);
}
inline void StoreShared(float &field, float value)
{
    std::atomic_ref<float>(field).store(value, std::memory_order_relaxed);
}

// Resets the results of every test type, the specimen inputs left as they
// are: the shown flags, indices, forces, deformations, times, stresses and
// strains of the board points (Pm, PeH, PeL, Pp, Pp1, Pt, Pe, P1, P2, Px),
// Ae, Ag, Agt, A, Z and the modulus; the peel points and strengths; the
// rubber break and specified-point results; the measured values of a spring
// evaluation (and the slips); Pe's plastic deformation, the A value, the
// elastic line's ends and the wood hardness results.
void ClearResults(ANALYSISRESULT &r);

// What a test's run measured rather than an analysis found: the wood
// hardness run's force and depth, or its force. They belong to the test and
// go wherever it goes, past the clears of its results.
struct RunMeasurements
{
    float fBrinellForce = 0;
    float fBrinellDepth = 0;
    float fHardnessForce = 0;
    bool operator==(const RunMeasurements &) const = default;
};
RunMeasurements MeasuredByRun(const ANALYSISRESULT &r);
void PutBackMeasured(ANALYSISRESULT &r, const RunMeasurements &measured);

// Zeroes every value an input of some board gives: the area and gauge
// length, the dimensions, the lengths and area after fracture, the spans and
// the wood coefficient, the peel range, the test speed, the free height and
// the rated forces and deformations, the pressboard's heights and C values,
// the scaffolding loads and deformations, the vehicle wire's forces, the
// wheel loads and the rubber's specified stress and elongation. Le, which
// boards read in their own ways, and the peel type stay.
void ClearSpecimenInputs(ANALYSISRESULT &r);

// What the main window does with the record when it is shown: clear it, then
// a 100 mm² area, a 50 mm gauge length and the selected extensometer's gauge
// length as Le.
void ResetResultsAtMainShow(ANALYSISRESULT &r, const SYSPARA &sys);

// The 912 stored bytes of the record.
QByteArray AnalysisResultBytes(const ANALYSISRESULT &r);
// Takes the first 912 bytes into the record. Fewer bytes (an empty BLOB, a
// cut file) leave the record unchanged and give false.
bool SetAnalysisResultBytes(ANALYSISRESULT &r, const QByteArray &bytes);

// tmp.dat in the installation folder.
QString ResultsFilePath();
// Writes the bytes as tmp.dat (a temporary file renamed over the old one).
// False when the file could not be written completely; the old file is then
// left as it was and the caller keeps using the bytes it has in memory.
bool WriteResultsFile(const QByteArray &bytes);
// Reads tmp.dat whole; empty when it cannot be read.
QByteArray ReadResultsFile();

// A data board's save: the record's bytes go to tmp.dat and are returned for
// the BLOB column `analysis`. The BLOB always gets these bytes, never an older
// file's: a tmp.dat that cannot be written is reported ("警告") and skipped.
QByteArray SaveResultsForRecord(const ANALYSISRESULT &r);
// A data board's record display: the BLOB goes to tmp.dat as before, and the
// record is read from the BLOB's own bytes. An empty or short BLOB leaves the
// record unchanged (false).
bool LoadResultsFromRecord(ANALYSISRESULT &r, const QByteArray &blob);

// The line before the record at the end of an exported test-data file.
extern const char *const AnalysisExportMarker; // UTF-8; GBK in the file
// Marker line (GBK) and the 912 bytes, as the export appends them.
QByteArray AnalysisExportTail(const ANALYSISRESULT &r);
// Finds the last marker followed by at least 912 bytes and takes those into
// the record. False, and the record unchanged, when there is none.
bool ReadAnalysisExportTail(ANALYSISRESULT &r, const QByteArray &fileBytes);

// A point index read from the record (which came from a BLOB, an import or a
// former curve) used to read the sample buffers: true when it names a sample
// of a curve of `count` samples.
inline bool IndexInCurve(int32_t index, int32_t count)
{
    return index >= 0 && index < count;
}
