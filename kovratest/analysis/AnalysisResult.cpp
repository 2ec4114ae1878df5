/*
 * Owns the program's single results record and moves it between memory, a fixed-size byte image,
 * the results file and the tail of an export. Encoding and decoding both walk the fields through
 * VisitResultFields, so one layout serves both directions. CreateAnalysisResult has to succeed
 * before the global pointer can be used, and ReleaseAnalysisResult makes it null again. Results
 * and specimen inputs are cleared by separate functions, so one group can be reset while the other
 * stays. Three fields shared with the tick are read and written here through atomic access.
 */
#include "kovratest/analysis/AnalysisResult.h"

#include "kovratest/analysis/ResultLayout.h"

#include "common/InstallDir.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/tick/Acquisition.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/WholeFile.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <iterator>
#include <memory>
#include <new>

ANALYSISRESULT *AnalysisResult = nullptr;

namespace {

// Holds the ownership; AnalysisResult is only a plain pointer to the same object, so the two must
// change together.
std::unique_ptr<ANALYSISRESULT> ownedRecord;

// Stores the lowest byte first by shifting, whatever the host's byte order: 100.0f has the bits
// 0x42C80000 and is written as 00 00 C8 42. The array must already reach offset + 3.
void putU32(QByteArray &out, int32_t offset, uint32_t v)
{
    for (int b = 0; b < 4; ++b)
        out[offset + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
}

uint32_t getU32(const QByteArray &in, int32_t offset)
{
    uint32_t v = 0;
    // The step through uint8_t stops a byte of 0x80 or more from being sign-extended and setting
    // all the higher bits.
    for (int b = 0; b < 4; ++b)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(in[offset + b])) << (8 * b);
    return v;
}

// Writes each field at its offset; the fields shared with the tick are read atomically.
struct Encoder
{
    QByteArray &out;
    const ANALYSISRESULT &r;
    void operator()(int32_t offset, const float &f)
    {
        // The shared fields are recognised by address, so the visitor has to be run over the very
        // record that r refers to, not a copy.
        const bool shared = &f == &r.fSo || &f == &r.fLo || &f == &r.fFreeHeight;
        const float v = shared ? LoadShared(f) : f;
        putU32(out, offset, std::bit_cast<uint32_t>(v));
    }
    void operator()(int32_t offset, const int32_t &n) { putU32(out, offset, static_cast<uint32_t>(n)); }
    void operator()(int32_t offset, const ShownFlag &b) { out[offset] = static_cast<char>(b); }
    template <size_t N> void operator()(int32_t offset, const std::array<uint8_t, N> &raw)
    {
        // Raw bytes are carried over unchanged, so the reserved ranges of a loaded record survive
        // the next save.
        for (size_t k = 0; k < N; ++k)
            out[offset + static_cast<int32_t>(k)] = static_cast<char>(raw[k]);
    }
};

struct Decoder
{
    const QByteArray &in;
    ANALYSISRESULT &r;
    void operator()(int32_t offset, float &f)
    {
        const float v = std::bit_cast<float>(getU32(in, offset));
        // Same address test as in Encoder: r must be the record being visited, or the shared
        // fields would be written without the atomic store.
        if (&f == &r.fSo || &f == &r.fLo || &f == &r.fFreeHeight)
            StoreShared(f, v);
        else
            f = v;
    }
    void operator()(int32_t offset, int32_t &n) { n = static_cast<int32_t>(getU32(in, offset)); }
    void operator()(int32_t offset, ShownFlag &b) { b = static_cast<ShownFlag>(in[offset]); }
    template <size_t N> void operator()(int32_t offset, std::array<uint8_t, N> &raw)
    {
        for (size_t k = 0; k < N; ++k)
            raw[k] = static_cast<uint8_t>(in[offset + static_cast<int32_t>(k)]);
    }
};

} // namespace

bool CreateAnalysisResult()
{
    if (!AnalysisResult) {
        // The nothrow form turns a lack of memory into a null pointer, which can be reported here
        // instead of ending in an exception.
        ownedRecord.reset(new (std::nothrow) ANALYSISRESULT{});
        if (!ownedRecord) {
            MessageBox(QString::fromUtf8("内存不够！试验结果\r\n关闭无用程序!"), QString::fromUtf8("警告"),
                       MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
        AnalysisResult = ownedRecord.get();
    }
    // Runs on repeated calls too, so the tick is hooked up and the followers are told again even
    // when the record already existed.
    SetSpecimenFields(&AnalysisResult->fSo, &AnalysisResult->fLo, &AnalysisResult->fFreeHeight);
    emit Analysis()->recordReplaced();
    return true;
}

void ReleaseAnalysisResult()
{
    SetSpecimenFields(nullptr, nullptr, nullptr);
    AnalysisResult = nullptr;
    emit Analysis()->recordReplaced();
    // Freed last: while the signal is being handled the old memory still exists, and followers
    // reading AnalysisResult already see null.
    ownedRecord.reset();
}

void ClearResults(ANALYSISRESULT &r)
{
    r.bPmShown = r.bPeHShown = r.bPeLShown = r.bPpShown = false;
    r.bPtShown = r.bPeShown = r.bP1Shown = r.bP2Shown = false;
    r.nPm = r.nPeH = r.nPeL = r.nPp = r.nPt = r.nPe = r.nP1 = r.nP2 = 0;
    r.fFm = r.fFeH = r.fFeL = r.fFp = r.fFt = r.fFe = r.fF1 = r.fF2 = 0;
    r.fDm = r.fDeH = r.fDeL = r.fDp = r.fDt = r.fDe = r.fD1 = r.fD2 = 0;
    r.fTm = r.fTeH = r.fTeL = 0;
    r.fRm = r.fReH = r.fReL = r.fRp = r.fRt = r.fRe = r.fR1 = r.fR2 = 0;
    r.fAe = r.fAg = r.fAgt = r.fA = 0;
    // The second proof point, Pe's time, the reduction of area and the
    // modulus are results of a row as well: none may reach the next row's columns.
    r.nPp1 = 0;
    r.fFp1 = r.fDp1 = r.fRp1 = r.fEp1 = 0;
    r.fTe = 0;
    r.fZ = 0;
    r.fElasticSlope = 0;
    // Whatever test type the record held before: the strains at the points,
    // Px, the peel points and strengths, the break and the specified point
    // of a rubber test, the measured values of a spring evaluation or slips.
    r.fEm = r.fEeH = r.fEeL = r.fEp = r.fEt = r.fEe = r.fE1 = r.fE2 = 0;
    r.bPxShown = false;
    r.nPx = 0;
    r.fFx = r.fDx = r.fTx = r.fRx = r.fEx = 0;
    r.bPmaxShown = r.bPminShown = r.bPinitShown = r.bPendShown = false;
    r.nPmax = r.nPmin = r.nPinit = r.nPend = 0;
    r.fFmax = r.fFmin = r.fFmean = r.fFinit = r.fFend = 0;
    r.fDmax = r.fDmin = r.fDinit = r.fDend = 0;
    r.fPeelMaxStrength = r.fPeelMinStrength = r.fPeelMeanStrength = 0;
    r.fFbreak = r.fDbreak = r.fTbreak = r.fRbreak = r.fAbreak = r.fSbreak = 0;
    r.fStressAtSpecElong = r.fElongAtSpecStress = 0;
    // Only the measured arrays are results; the rated forces and deformations beside them are
    // inputs and fall to ClearSpecimenInputs.
    std::fill(std::begin(r.fActualForce), std::end(r.fActualForce), 0.0f);
    std::fill(std::begin(r.fActualDefor), std::end(r.fActualDefor), 0.0f);
    // Pe's plastic deformation, the A value, the elastic line's ends and the
    // wood hardness test's force and depth belong to the test that gave them.
    r.fPlasticDe = 0;
    r.fAValue = 0;
    r.fElasticLineF1 = r.fElasticLineF2 = r.fElasticLineD1 = r.fElasticLineD2 = 0;
    r.fElasticLineR1 = r.fElasticLineR2 = r.fElasticLineE1 = r.fElasticLineE2 = 0;
    r.fBrinellForce = r.fBrinellDepth = r.fHardnessForce = 0;
}

// Take this copy before ClearResults, which zeroes all three values, and hand it to
// PutBackMeasured afterwards.
RunMeasurements MeasuredByRun(const ANALYSISRESULT &r)
{
    return {r.fBrinellForce, r.fBrinellDepth, r.fHardnessForce};
}

void PutBackMeasured(ANALYSISRESULT &r, const RunMeasurements &measured)
{
    r.fBrinellForce = measured.fBrinellForce;
    r.fBrinellDepth = measured.fBrinellDepth;
    r.fHardnessForce = measured.fHardnessForce;
}

void ClearSpecimenInputs(ANALYSISRESULT &r)
{
    // The tick may be using these three fields at the same moment, so they are not part of the
    // plain assignments below.
    StoreShared(r.fSo, 0);
    StoreShared(r.fLo, 0);
    StoreShared(r.fFreeHeight, 0);
    r.fDim1 = r.fDim2 = r.fWidth = r.fThickness = 0;
    r.fSu = r.fLu = 0;
    r.fSpan = r.fSupportSpan = r.fCoefficient = 0;
    r.fPeelStart = r.fPeelEnd = 0;
    r.fTestSpeed = 0;
    r.fH0 = r.fH1 = r.fH2 = 0;
    r.fC = r.fCres = r.fCrev = 0;
    r.fL1 = r.fL2 = r.fL3 = 0;
    r.fDelta1 = r.fDelta2 = r.fDelta3 = 0;
    r.fConductorForce = r.fConductorStrength = 0;
    r.fInsertForce1 = r.fPullForce1 = r.fPullForce10 = r.fLockPullForce = 0;
    r.fSheathInsertForce = r.fSheathHoldForce = 0;
    r.fW = r.fWO = r.fWU = 0;
    // The specified values are inputs; the stress and elongation found at them are results and are
    // zeroed in ClearResults.
    r.fSpecStress = r.fSpecElong = 0;
    std::fill(std::begin(r.fRatedForce), std::end(r.fRatedForce), 0.0f);
    std::fill(std::begin(r.fRatedDefor), std::end(r.fRatedDefor), 0.0f);
}

// Inputs other than the three set here keep their values, because ClearResults does not touch
// them.
void ResetResultsAtMainShow(ANALYSISRESULT &r, const SYSPARA &sys)
{
    ClearResults(r);
    StoreShared(r.fSo, 100);
    StoreShared(r.fLo, 50);
    r.fLe = static_cast<float>(sys.CurGaugeLength);
}

QByteArray AnalysisResultBytes(const ANALYSISRESULT &r)
{
    // Sized in full beforehand because the encoder stores by index and never appends. Any byte
    // that no field covers stays zero.
    QByteArray out(AnalysisResultSize, '\0');
    Encoder encoder{out, r};
    VisitResultFields(r, encoder);
    return out;
}

bool SetAnalysisResultBytes(ANALYSISRESULT &r, const QByteArray &bytes)
{
    // Checked before the first field is decoded, so a short input cannot leave the record half
    // replaced. Bytes beyond the fixed size are ignored.
    if (bytes.size() < AnalysisResultSize)
        return false;
    Decoder decoder{bytes, r};
    VisitResultFields(r, decoder);
    return true;
}

QString ResultsFilePath()
{
    return InstallPath(QStringLiteral("tmp.dat"));
}

bool WriteResultsFile(const QByteArray &bytes)
{
    // Replaced whole, never truncated in place: a save cut short leaves the old file.
    return WriteWholeFile(ResultsFilePath(), bytes);
}

QByteArray ReadResultsFile()
{
    QFile file(ResultsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

namespace {

void reportResultsFileFailure()
{
    MessageBox(QString::fromUtf8("无法写入结果文件") + ResultsFilePath() + QString::fromUtf8("!"),
               QString::fromUtf8("警告"), MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace

QByteArray SaveResultsForRecord(const ANALYSISRESULT &r)
{
    // Encoded once, so the file and the returned bytes agree even if the tick changes a shared
    // field in between.
    const QByteArray bytes = AnalysisResultBytes(r);
    if (!WriteResultsFile(bytes))
        reportResultsFileFailure();
    return bytes;
}

bool LoadResultsFromRecord(ANALYSISRESULT &r, const QByteArray &blob)
{
    // The file is written before the length is checked, so an empty or short blob also replaces
    // tmp.dat while the record keeps its values.
    if (!WriteResultsFile(blob))
        reportResultsFileFailure();
    return SetAnalysisResultBytes(r, blob);
}

const char *const AnalysisExportMarker = "\n=========================分析信息==========================\n";

QByteArray AnalysisExportTail(const ANALYSISRESULT &r)
{
    // The marker goes through the same conversion here and in ReadAnalysisExportTail, which is
    // what lets the reader find it by comparing bytes.
    return toGbk(QString::fromUtf8(AnalysisExportMarker)) + AnalysisResultBytes(r);
}

bool ReadAnalysisExportTail(ANALYSISRESULT &r, const QByteArray &fileBytes)
{
    const QByteArray marker = toGbk(QString::fromUtf8(AnalysisExportMarker));
    // The last position where a marker can start and still leave a full record behind it. For a
    // 2000-byte file and a marker of 60 bytes that would be 2000 - 912 - 60 = 1028. A negative
    // result means the file is too short, and lastIndexOf would take it as counted from the end.
    qsizetype from = fileBytes.size() - AnalysisResultSize - marker.size();
    if (from < 0)
        return false;
    // The search runs backwards from that position, so marker bytes that happen to occur later,
    // inside the record, are not picked.
    const qsizetype at = fileBytes.lastIndexOf(marker, from);
    if (at < 0)
        return false;
    // The slice is exactly one record long, so anything after it in the file is left out.
    return SetAnalysisResultBytes(r, fileBytes.mid(at + marker.size(), AnalysisResultSize));
}
