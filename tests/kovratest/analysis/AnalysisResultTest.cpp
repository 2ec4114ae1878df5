#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultLayout.h"

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/TickMachine.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <set>

namespace {

void putFloat(QByteArray &bytes, int offset, float v)
{
    const uint32_t u = std::bit_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b)
        bytes[offset + b] = static_cast<char>(u >> (8 * b));
}

void putInt(QByteArray &bytes, int offset, int32_t v)
{
    for (int b = 0; b < 4; ++b)
        bytes[offset + b] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * b));
}

// 912 bytes as another program would have stored them: a byte pattern
// everywhere (the reserved areas keep it), chosen fields set by offset and
// the flag bytes 0 or 1.
QByteArray HandMadeRecord()
{
    QByteArray bytes(AnalysisResultSize, '\0');
    for (int i = 0; i < AnalysisResultSize; ++i)
        bytes[i] = static_cast<char>((i * 37 + 11) & 0x7F); // small exponents: no NaN patterns
    putFloat(bytes, 0, 78.54f);                             // fSo
    putFloat(bytes, 4, 50.0f);                              // fLo
    putFloat(bytes, 104, 12.3456f);                         // fFm
    putFloat(bytes, 116, 9.5f);                             // fFp
    putFloat(bytes, 120, 9.25f);                            // fFp1
    putFloat(bytes, 440, 0.21f);                            // fDp1
    putFloat(bytes, 444, 0.32f);                            // fDp
    putFloat(bytes, 660, 121.0f);                           // fRp
    putFloat(bytes, 664, 118.0f);                           // fRp1
    putFloat(bytes, 732, 0.42f);                            // fEp1
    putFloat(bytes, 736, 0.64f);                            // fEp
    putFloat(bytes, 232 + 4 * 9, 7.5f);                     // fRatedForce[9]
    putFloat(bytes, 568, 1.25f);                            // fActualDefor[0]
    putInt(bytes, 72, 2);                                   // nPeelType
    putInt(bytes, 788, 1234);                               // nPm
    putInt(bytes, 800, 345);                                // nPp1
    putInt(bytes, 804, 456);                                // nPp
    putInt(bytes, 844, -1);                                 // nPx
    for (int i = 864; i <= 879; ++i)
        bytes[i] = (i % 3 == 0) ? 1 : 0;
    putFloat(bytes, 908, 3.5f); // fCrev, the last field
    return bytes;
}

// A record with every field set to a value other than 0.
ANALYSISRESULT everyFieldSet()
{
    ANALYSISRESULT r;
    auto fill = [](int32_t, auto &field) {
        using T = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<T, float>)
            field = 7.0f;
        else if constexpr (std::is_same_v<T, int32_t>)
            field = 7;
        else if constexpr (std::is_same_v<T, ShownFlag>)
            field = true;
        else
            field.fill(0xAB);
    };
    VisitResultFields(r, fill);
    return r;
}

} // namespace

TEST(AnalysisResultTest, LayoutCoversEveryByteOnce)
{
    ANALYSISRESULT r;
    std::vector<int> cover(AnalysisResultSize, 0);
    int fields = 0;
    auto mark = [&](int32_t offset, auto &field) {
        int size;
        size = static_cast<int>(sizeof(field));
        for (int b = 0; b < size; ++b)
            ++cover.at(offset + b);
        ++fields;
    };
    VisitResultFields(r, mark);
    for (int i = 0; i < AnalysisResultSize; ++i)
        ASSERT_EQ(cover[i], 1) << "byte " << i;
    EXPECT_EQ(fields, 169 - 4 + 4 * 10); // 169 table rows, four of them ten floats
}

TEST(AnalysisResultTest, HandMadeRecordDecodesAndEncodesBackByteForByte)
{
    const QByteArray bytes = HandMadeRecord();
    ANALYSISRESULT r;
    ASSERT_TRUE(SetAnalysisResultBytes(r, bytes));
    EXPECT_EQ(r.fSo, 78.54f);
    EXPECT_EQ(r.fLo, 50.0f);
    EXPECT_EQ(r.fFm, 12.3456f);
    EXPECT_EQ(r.fFp, 9.5f);
    EXPECT_EQ(r.fFp1, 9.25f);
    EXPECT_EQ(r.fDp1, 0.21f);
    EXPECT_EQ(r.fDp, 0.32f);
    EXPECT_EQ(r.fRp, 121.0f);
    EXPECT_EQ(r.fRp1, 118.0f);
    EXPECT_EQ(r.fEp1, 0.42f);
    EXPECT_EQ(r.fEp, 0.64f);
    EXPECT_EQ(r.fRatedForce[9], 7.5f);
    EXPECT_EQ(r.fActualDefor[0], 1.25f);
    EXPECT_EQ(r.nPeelType, 2);
    EXPECT_EQ(r.nPm, 1234);
    EXPECT_EQ(r.nPp1, 345);
    EXPECT_EQ(r.nPp, 456);
    EXPECT_EQ(r.nPx, -1);
    EXPECT_TRUE(r.bPmShown);    // 864
    EXPECT_FALSE(r.bPeHShown);  // 865
    EXPECT_FALSE(r.bPeLShown);  // 866
    EXPECT_TRUE(r.bPeShown);    // 870
    EXPECT_FALSE(r.bP2Shown);   // 872
    EXPECT_TRUE(r.bPmaxShown);  // 873
    EXPECT_TRUE(r.bPinitShown); // 876
    EXPECT_FALSE(r.bPxShown);   // 878
    EXPECT_EQ(r.reserved867[0], 1);
    EXPECT_EQ(r.reserved879[0], 1);
    EXPECT_EQ(r.fCrev, 3.5f);
    EXPECT_EQ(r.reserved336[0], static_cast<uint8_t>((336 * 37 + 11) & 0x7F));
    EXPECT_EQ(AnalysisResultBytes(r), bytes);
}

TEST(AnalysisResultTest, ShownFlagBytesAreKeptAsStored)
{
    // A flag is one byte; whatever it holds comes back byte for byte.
    QByteArray bytes = HandMadeRecord();
    for (const uint8_t flag : {0, 1, 2, 0x80, 0xFF}) {
        bytes[864] = static_cast<char>(flag); // bPmShown
        bytes[871] = static_cast<char>(flag); // bP1Shown
        bytes[878] = static_cast<char>(flag); // bPxShown
        ANALYSISRESULT r;
        ASSERT_TRUE(SetAnalysisResultBytes(r, bytes));
        EXPECT_EQ(r.bPmShown, flag);
        EXPECT_EQ(MarkShown(r.bP1Shown), flag == 1);
        EXPECT_EQ(AnalysisResultBytes(r), bytes) << int(flag);
    }
}

TEST(AnalysisResultTest, ProofPointGroupsHoldTheirOwnOrder)
{
    // Forces and stresses: Pp before Pp1; deformations, strains and indices: Pp1 before Pp.
    ANALYSISRESULT r;
    r.fFp = 1.0f;
    r.fFp1 = 2.0f;
    r.fRp = -2.0f;
    r.fRp1 = 0.5f;
    r.fDp1 = 1.0f;
    r.fDp = 2.0f;
    r.fEp1 = 0.5f;
    r.fEp = -2.0f;
    r.nPp1 = 7;
    r.nPp = 0x01020304;
    const QByteArray b = AnalysisResultBytes(r);
    auto at = [&](int offset) { return b.mid(offset, 4).toHex(' '); };
    EXPECT_EQ(at(116), "00 00 80 3f"); // fFp 1.0
    EXPECT_EQ(at(120), "00 00 00 40"); // fFp1 2.0
    EXPECT_EQ(at(660), "00 00 00 c0"); // fRp −2.0
    EXPECT_EQ(at(664), "00 00 00 3f"); // fRp1 0.5
    EXPECT_EQ(at(440), "00 00 80 3f"); // fDp1 1.0
    EXPECT_EQ(at(444), "00 00 00 40"); // fDp 2.0
    EXPECT_EQ(at(732), "00 00 00 3f"); // fEp1 0.5
    EXPECT_EQ(at(736), "00 00 00 c0"); // fEp −2.0
    EXPECT_EQ(at(800), "07 00 00 00"); // nPp1
    EXPECT_EQ(at(804), "04 03 02 01"); // nPp, little-endian
}

TEST(AnalysisResultTest, ShortBytesLeaveTheRecordUnchanged)
{
    const QByteArray full = HandMadeRecord();
    for (int size : {0, 1, 911}) {
        ANALYSISRESULT r;
        r.fSo = 42;
        EXPECT_FALSE(SetAnalysisResultBytes(r, full.left(size))) << size;
        EXPECT_EQ(AnalysisResultBytes(r), AnalysisResultBytes(ANALYSISRESULT{.fSo = 42})) << size;
    }
    ANALYSISRESULT r;
    EXPECT_TRUE(SetAnalysisResultBytes(r, full + QByteArray("extra")));
    EXPECT_EQ(AnalysisResultBytes(r), full);
}

TEST(AnalysisResultTest, ClearResultsClearsExactlyTheResultsOfARow)
{
    // Every field set, then cleared: the stored bytes differ exactly at the
    // cleared fields: the board points and every other result of a test; no
    // value an input gives (the peel range, the scaffolding loads, the
    // vehicle wire's forces, the pressboard's heights) among them.
    ANALYSISRESULT r = everyFieldSet();
    QByteArray expected = AnalysisResultBytes(r);
    const int cleared4[] = {
        788, 792, 796, 804, 808, 812, 816, 820, // nPm nPeH nPeL nPp nPt nPe nP1 nP2
        104, 108, 112, 116, 124, 128, 132, 136, // fFm fFeH fFeL fFp fFt fFe fF1 fF2
        428, 432, 436, 444, 448, 452, 456, 460, // fDm fDeH fDeL fDp fDt fDe fD1 fD2
        312, 316, 320,                          // fTm fTeH fTeL
        648, 652, 656, 660, 668, 672, 676, 680, // fRm fReH fReL fRp fRt fRe fR1 fR2
        768, 772, 776, 780,                     // fAe fAg fAgt fA
        800, 120, 440, 664, 732,                // nPp1 fFp1 fDp1 fRp1 fEp1
        324, 48,  880,                          // fTe fZ fElasticSlope
        720, 724, 728, 736, 740, 744, 748, 752, // fEm fEeH fEeL fEp fEt fEe fE1 fE2
        844, 148, 496, 328, 700, 756,           // nPx fFx fDx fTx fRx fEx
        824, 828, 836, 840,                     // nPmax nPmin nPinit nPend
        156, 160, 164, 168, 172,                // fFmax fFmin fFmean fFinit fFend
        476, 480, 488, 492,                     // fDmax fDmin fDinit fDend
        684, 688, 692,                          // the peel strengths
        152, 500, 332, 696, 784, 632,           // fFbreak fDbreak fTbreak fRbreak fAbreak fSbreak
        216, 508,                               // fStressAtSpecElong fElongAtSpecStress
        464, 884,                               // fPlasticDe fAValue
        140, 144, 468, 472, 704, 708, 760, 764, // the elastic line's ends F, D, R, E
        204, 504, 208,                          // fBrinellForce fBrinellDepth fHardnessForce
    };
    for (int offset : cleared4)
        for (int b = 0; b < 4; ++b)
            expected[offset + b] = 0;
    // The measured values of the ten spring points: fActualForce, fActualDefor.
    for (int offset : {272, 568})
        for (int b = 0; b < 40; ++b)
            expected[offset + b] = 0;
    const int clearedFlags[] = {864, 865, 866, 868, 869, 870, 871, 872, 873, 874, 876, 877, 878};
    for (int offset : clearedFlags)
        expected[offset] = 0;
    ClearResults(r);
    EXPECT_EQ(AnalysisResultBytes(r).toHex(), expected.toHex());
}

// Every value an input of some board gives is cleared, and nothing else:
// not Le, not the peel type, no result.
TEST(AnalysisResultTest, ClearSpecimenInputsClearsExactlyTheInputs)
{
    ANALYSISRESULT r = everyFieldSet();
    QByteArray expected = AnalysisResultBytes(r);
    const int cleared4[] = {
        0,   4,   12,  16,  20,  24,
        28, // fSo fLo fDim1 fDim2 fWidth fThickness fSu
        44,  52,  56,  60,  64,  68,
        76,                           // fLu fSpan fSupportSpan fCoefficient fPeelStart fPeelEnd fTestSpeed
        80,  92,  96,  100,           // fFreeHeight fH0 fH1 fH2
        900, 904, 908,                // fC fCres fCrev
        220, 224, 228, 516, 520, 524, // fL1 fL2 fL3 fDelta1 fDelta2 fDelta3
        176, 180, 184, 188, 192, 196,
        200,           // the vehicle wire's forces
        716,           // fConductorStrength
        896, 888, 892, // fW fWO fWU
        212, 512,      // fSpecStress fSpecElong
    };
    for (int offset : cleared4)
        for (int b = 0; b < 4; ++b)
            expected[offset + b] = 0;
    // The ten rated forces and deformations.
    for (int offset : {232, 528})
        for (int b = 0; b < 40; ++b)
            expected[offset + b] = 0;
    ClearSpecimenInputs(r);
    EXPECT_EQ(AnalysisResultBytes(r).toHex(), expected.toHex());
}

TEST(AnalysisResultTest, MainWindowShowSetsTheDefaultSpecimen)
{
    ANALYSISRESULT r;
    r.fFm = 5;
    r.fFp1 = 3;
    r.fLe = 1;
    SYSPARA sys;
    sys.CurGaugeLength = 25;
    ResetResultsAtMainShow(r, sys);
    EXPECT_EQ(r.fFm, 0);
    EXPECT_EQ(r.fFp1, 0);
    EXPECT_EQ(r.fSo, 100);
    EXPECT_EQ(r.fLo, 50);
    EXPECT_EQ(r.fLe, 25);
}

class ResultsFileTest : public ::testing::Test
{
protected:
    TempInstallFolder folder;
    AnsweringMessageService messages;
};

TEST_F(ResultsFileTest, SaveWritesTmpDatAndLoadReadsTheBlob)
{
    ANALYSISRESULT r;
    ASSERT_TRUE(SetAnalysisResultBytes(r, HandMadeRecord()));
    const QByteArray blob = SaveResultsForRecord(r);
    EXPECT_EQ(blob, HandMadeRecord());
    EXPECT_EQ(ResultsFilePath(), folder.path("tmp.dat"));
    EXPECT_EQ(ReadResultsFile(), blob);

    ANALYSISRESULT loaded;
    EXPECT_TRUE(LoadResultsFromRecord(loaded, blob));
    EXPECT_EQ(AnalysisResultBytes(loaded), blob);
    EXPECT_TRUE(messages.shown.empty());

    // A row that was never saved: empty BLOB, record as it was.
    loaded.fSo = 12;
    EXPECT_FALSE(LoadResultsFromRecord(loaded, QByteArray()));
    EXPECT_EQ(loaded.fSo, 12);
    EXPECT_FALSE(LoadResultsFromRecord(loaded, blob.left(500)));
    EXPECT_EQ(loaded.fSo, 12);
}

TEST_F(ResultsFileTest, FailedTmpDatWriteIsReportedAndTheBlobKeepsTheNewBytes)
{
    // An older tmp.dat that can no longer be replaced (a folder in its place).
    ANALYSISRESULT r;
    r.fFm = 1;
    ASSERT_TRUE(WriteResultsFile(AnalysisResultBytes(r)));
    QFile::remove(folder.path("tmp.dat"));
    QDir().mkpath(folder.path("tmp.dat"));
    r.fFm = 2;
    const QByteArray blob = SaveResultsForRecord(r);
    ANALYSISRESULT back;
    ASSERT_TRUE(SetAnalysisResultBytes(back, blob));
    EXPECT_EQ(back.fFm, 2);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("警告"));
    EXPECT_TRUE(messages.shown[0].text.contains("tmp.dat"));
    // Loading still reads the BLOB's bytes.
    ANALYSISRESULT loaded;
    EXPECT_TRUE(LoadResultsFromRecord(loaded, blob));
    EXPECT_EQ(loaded.fFm, 2);
}

// tmp.dat is replaced whole, never truncated and rewritten in place: a save
// killed half-way leaves the old file, not a short or empty one. A reader
// that holds the old file open still sees it whole after the write.
TEST_F(ResultsFileTest, TmpDatIsReplacedNotRewrittenInPlace)
{
    ANALYSISRESULT r;
    r.fFm = 1;
    ASSERT_TRUE(WriteResultsFile(AnalysisResultBytes(r)));
    const QByteArray old = AnalysisResultBytes(r);
    QFile held(ResultsFilePath());
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    r.fFm = 2;
    ASSERT_TRUE(WriteResultsFile(AnalysisResultBytes(r)));
    EXPECT_EQ(held.readAll(), old);
    EXPECT_EQ(ReadResultsFile(), AnalysisResultBytes(r));
    EXPECT_TRUE(messages.shown.empty());
}

TEST(AnalysisResultTest, ExportTailRoundTrip)
{
    ANALYSISRESULT r;
    ASSERT_TRUE(SetAnalysisResultBytes(r, HandMadeRecord()));
    const QByteArray tail = AnalysisExportTail(r);
    const QByteArray marker =
        toGbk(QString::fromUtf8("\n=========================分析信息==========================\n"));
    EXPECT_TRUE(tail.startsWith(marker));
    EXPECT_EQ(tail.size(), marker.size() + AnalysisResultSize);
    // GBK: 分析信息 is eight bytes between the two runs of 25 "=".
    EXPECT_EQ(marker.size(), 1 + 25 + 8 + 26 + 1);

    const QByteArray file = toGbk(QString::fromUtf8("编号\t最大力\r\n1\t12.3\r\n")) + tail;
    ANALYSISRESULT back;
    EXPECT_TRUE(ReadAnalysisExportTail(back, file));
    EXPECT_EQ(AnalysisResultBytes(back), HandMadeRecord());

    ANALYSISRESULT untouched;
    untouched.fSo = 9;
    EXPECT_FALSE(ReadAnalysisExportTail(untouched, file.left(file.size() - 1)));
    EXPECT_FALSE(ReadAnalysisExportTail(untouched, QByteArray("no marker")));
    EXPECT_EQ(untouched.fSo, 9);
}

TEST(AnalysisResultTest, RecordIndicesAreBoundedByTheCurve)
{
    EXPECT_TRUE(IndexInCurve(0, 1));
    EXPECT_FALSE(IndexInCurve(1, 1));
    EXPECT_FALSE(IndexInCurve(-1, 30000));
    EXPECT_FALSE(IndexInCurve(0, 0));
}

class RecordAndTick : public ::testing::Test, public TickMachine
{
protected:
    void TearDown() override { ReleaseAnalysisResult(); }
};

TEST_F(RecordAndTick, CreatedRecordIsWhereTheTickFindsTheSpecimen)
{
    ASSERT_TRUE(CreateAnalysisResult());
    ANALYSISRESULT *first = AnalysisResult;
    ASSERT_TRUE(CreateAnalysisResult());
    EXPECT_EQ(AnalysisResult, first) << "created once";
    EXPECT_EQ(AnalysisResultBytes(*AnalysisResult), QByteArray(AnalysisResultSize, '\0'));

    useCard(0);
    StoreShared(AnalysisResult->fSo, 50);
    StoreShared(AnalysisResult->fLo, 50);
    nLoadAD = 200;   // 10 kN
    nDeforAD = 1000; // 5 mm
    tick();
    EXPECT_FLOAT_EQ(fStressValue.load(), 200); // 10 kN over 50 mm²
    EXPECT_FLOAT_EQ(fStrainValue.load(), 10);  // 5 mm over 50 mm

    ReleaseAnalysisResult();
    EXPECT_EQ(AnalysisResult, nullptr);
    tick();
    EXPECT_FLOAT_EQ(fStressValue.load(), 100) << "no record: no area";
}
