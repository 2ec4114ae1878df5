// The two sensor choices: the lists, the captions, what 确定 takes over on the
// value board, the curve board, the dial and the card, and 取消.
#include "kovratest/boards/BoardFixture.h"

#include "common/CalibrationLockHolder.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/ValueTexts.h"
#include "kovratest/panel/ForceDial.h"
#include "kovratest/settings/SelectSensorForms.h"
#include "kovratest/settings/SensorSelection.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testtypes/SlippageTestDataForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

using Writes = std::vector<SimulatedPortIo::Write>;

namespace {

std::vector<std::string> texts(const std::vector<SensorItem> &items)
{
    std::vector<std::string> out;
    for (const SensorItem &item : items)
        out.push_back(item.text.toStdString());
    return out;
}

template <size_t N> std::vector<std::string> strings(const std::array<QString, N> &a)
{
    std::vector<std::string> out;
    for (const QString &s : a)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

TEST(SensorLists, ItemsAreTheSlotsInUseWithTheirNumbers)
{
    SYSPARA sp{};
    sp.LoadSensor[0] = {600, 0, 5, {}, {}, 0, true};
    sp.LoadSensor[1] = {10, 0, 4, {}, {}, 0, true};
    sp.LoadSensor[2] = {2.5, 0, 4, {}, {}, 0, false};
    EXPECT_EQ(texts(LoadSensorItems(sp)), (std::vector<std::string>{"600kN(序号: 1)", "10kN(序号: 2)"}));
    sp.LoadSensor[2].AddSymbol = true;
    EXPECT_EQ(LoadSensorItems(sp)[2].text.toStdString(), "2.5kN(序号: 3)");
    EXPECT_EQ(LoadSensorItems(sp)[2].slot, 2);

    sp.DeforSensor[0] = {50, 50, 0, 3, {}, 0, true};
    sp.DeforSensor[1] = {2.5, 12.5, 0, 3, {}, 0, true};
    EXPECT_EQ(texts(DeforSensorItems(sp)), (std::vector<std::string>{"量程:50mm, 标距:50mm(序号: 1)",
                                                                     "量程:2.5mm, 标距:12.5mm(序号: 2)"}));
    EXPECT_TRUE(DeforSensorItems(SYSPARA{}).empty());
}

TEST(SensorLists, RangeCaptionsFollowTheCapacity)
{
    struct Case
    {
        double curMaxLoad;
        const char *title;
        std::vector<std::string> ranges;
    };
    const Case cases[] = {
        {600, "试验力(kN)", {"600kN", "300kN", "120kN", "60kN", "30kN", "12kN"}},
        {10, "试验力(kN)", {"10kN", "5kN", "2kN", "1kN", "0.5kN", "0.2kN"}},
        // Not above 5: the force is in N.
        {5, "试验力(N)", {"5000N", "2500N", "1000N", "500N", "250N", "100N"}},
        {1, "试验力(N)", {"1000N", "500N", "200N", "100N", "50N", "20N"}},
    };
    for (const Case &c : cases) {
        const LoadSensorCaptions captions =
            LoadSensorCaptionsFor(c.curMaxLoad, LoadFullScaleFor(c.curMaxLoad));
        EXPECT_EQ(captions.title.toStdString(), c.title) << c.curMaxLoad;
        EXPECT_EQ(strings(captions.ranges), c.ranges) << c.curMaxLoad;
    }
    EXPECT_EQ(strings(DeforSensorCaptionsFor(50)), (std::vector<std::string>{"50mm", "25mm", "10mm", "5mm"}));
}

class SensorSelection : public BoardFixture
{
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        savedResult = AnalysisResult;
        savedAnalysis = AnalysisPara;
        AnalysisResult = &result;
        AnalysisPara = &analysis;
        sys.LoadSensor[0] = {600, 0, 5, {11, 12, 13, 14, 15, 16}, {21, 22, 23, 24, 25, 26}, 8, true};
        sys.LoadSensor[1] = {10, 1, 4, {31, 32, 33, 34, 35, 36}, {41, 42, 43, 44, 45, 46}, 4, true};
        sys.LoadSensor[2] = {5, 0, 0, {51, 52, 53, 54, 55, 56}, {61, 62, 63, 64, 65, 66}, 2, true};
        sys.DeforSensor[0] = {10, 50, 0, 3, {71, 72, 73, 74}, 6, true};
        sys.DeforSensor[1] = {50, 100, 1, 2, {81, 82, 83, 84}, 3, true};
        sys.LoadSensorIndex = 0;
        sys.DeforSensorIndex = 0;
        sys.TensionHardwareZero = 0x81;
        sys.CompressHardwareZero = 0x7F;
        sys.DeforHardwareZero = 0x90;
        sys.TensionSoftwareZero.fill(7);
        sys.CompressSoftwareZero.fill(8);
        sys.DeforSoftwareZero.fill(9);
        panel = std::make_unique<TTestCtrlNoStroke>();
        curve = std::make_unique<TDispCurve>();
        board->disableDispTimer = [this] {
            if (slotAtFirstPause < 0) {
                slotAtFirstPause = sys.LoadSensorIndex;
                deforSlotAtFirstPause = sys.DeforSensorIndex;
                writesAtFirstPause = card.writes().size();
            }
        };
        shown();
        slotAtFirstPause = -1;
        deforSlotAtFirstPause = -1;
    }
    void TearDown() override
    {
        curve.reset();
        panel.reset();
        AnalysisResult = savedResult;
        AnalysisPara = savedAnalysis;
        BoardFixture::TearDown();
    }

    // Shows the dialog, chooses item `index` and presses 确定 (or 取消).
    template <typename Dialog> void choose(int index, bool ok = true)
    {
        Dialog dialog;
        dialog.show();
        RadioGroup *group = dialog.template findChild<RadioGroup *>();
        ASSERT_NE(group, nullptr);
        if (index >= 0)
            group->findChild<QRadioButton *>(QStringLiteral("Item%1").arg(index))->click();
        card.clearWrites();
        (ok ? dialog.BitBtn1 : dialog.BitBtn2)->click();
        EXPECT_TRUE(dialog.isHidden());
    }

    std::vector<int> widths(const std::array<QToolButton *, 6> &buttons) const
    {
        std::vector<int> out;
        for (QToolButton *b : buttons)
            if (b && !b->isHidden())
                out.push_back(b->width());
        return out;
    }
    std::vector<int> lefts(const std::array<QToolButton *, 6> &buttons) const
    {
        std::vector<int> out;
        for (QToolButton *b : buttons)
            if (b && !b->isHidden())
                out.push_back(b->x() - buttons[0]->x());
        return out;
    }

    ANALYSISRESULT result{};
    ANALYSISPARA analysis{};
    ANALYSISRESULT *savedResult = nullptr;
    ANALYSISPARA *savedAnalysis = nullptr;
    std::unique_ptr<TTestCtrlNoStroke> panel;
    std::unique_ptr<TDispCurve> curve;
    int slotAtFirstPause = -1;
    int deforSlotAtFirstPause = -1;
    size_t writesAtFirstPause = 0;
};

TEST_F(SensorSelection, ShowListsTheSlotsAndSelectsTheCurrentOne)
{
    sys.LoadSensorIndex = 1;
    TSelectLoadSensor dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "选择力传感器");
    EXPECT_EQ(dialog.SelectLoadSensorRadioGroup->title().toStdString(), "请选择");
    ASSERT_EQ(dialog.SelectLoadSensorRadioGroup->count(), 3);
    EXPECT_EQ(dialog.SelectLoadSensorRadioGroup->itemText(1).toStdString(), "10kN(序号: 2)");
    EXPECT_EQ(dialog.SelectLoadSensorRadioGroup->ItemIndex(), 1);
    EXPECT_EQ(dialog.BitBtn1->text().toStdString(), "确定");
    EXPECT_EQ(dialog.BitBtn2->text().toStdString(), "取消");

    TSelectDeforSensor defor;
    defor.show();
    EXPECT_EQ(defor.windowTitle().toStdString(), "选择引伸计");
    EXPECT_EQ(defor.SelectDeforSensorRadioGroup->itemText(0).toStdString(), "量程:10mm, 标距:50mm(序号: 1)");
    EXPECT_EQ(defor.SelectDeforSensorRadioGroup->ItemIndex(), 0);
}

TEST_F(SensorSelection, ForceSensorTakesTheSlotInOrder)
{
    choose<TSelectLoadSensor>(1);
    // The storing pause came first, before the slot was copied or anything written.
    EXPECT_EQ(slotAtFirstPause, 0);
    EXPECT_EQ(writesAtFirstPause, 0u);
    EXPECT_TRUE(bStorePaused.load());

    EXPECT_EQ(sys.LoadSensorIndex, 1);
    EXPECT_EQ(sys.CurMaxLoad, 10);
    EXPECT_EQ(sys.LoadFullScale, 10);
    EXPECT_EQ(sys.CurLoadFilter, 4);
    EXPECT_EQ(sys.CurLoadAmplify, 1);
    EXPECT_EQ(sys.CurLoadSelRange, 4);
    EXPECT_EQ(sys.CurUpAdjust, (std::array<int32_t, 6>{31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(sys.CurDownAdjust, (std::array<int32_t, 6>{41, 42, 43, 44, 45, 46}));
    EXPECT_EQ(sys.TensionSoftwareZero, (std::array<int32_t, 6>{}));
    EXPECT_EQ(sys.CompressSoftwareZero, (std::array<int32_t, 6>{}));
    EXPECT_EQ(sys.DeforSoftwareZero, (std::array<int32_t, 4>{9, 9, 9, 9}));

    // Value board: captions, five buttons of 57 at L, L+57, L+115, L+172, L+230, range 1.
    EXPECT_EQ(board->DispLoadStaticText->text().toStdString(), "试验力(kN)");
    EXPECT_EQ(board->LoadRangeOneSpeedBtn->text().toStdString(), "10kN");
    EXPECT_EQ(board->LoadRangeFiveSpeedBtn->text().toStdString(), "0.5kN");
    EXPECT_EQ(board->LoadRangeSixSpeedBtn->text().toStdString(), "0.2kN");
    EXPECT_EQ(widths(loadButtons()), (std::vector<int>{57, 57, 57, 57, 57}));
    EXPECT_EQ(lefts(loadButtons()), (std::vector<int>{0, 57, 115, 172, 230}));
    EXPECT_TRUE(board->LoadRangeSixSpeedBtn->isHidden());
    EXPECT_EQ(sys.LoadRangeIndex, 1);
    EXPECT_EQ(sys.LoadRangeFullScale, 10);

    // The dial of the panel without displacement, the curve board's force axis.
    const DialScale &dial = panel->LoadShockwaveFlash->scale();
    EXPECT_EQ(dial.value("TextField1").toStdString(), "2");
    EXPECT_EQ(dial.value("TextField4").toStdString(), "8");
    EXPECT_EQ(dial.value("TextField0").toStdString(), "0");
    EXPECT_EQ(dial.value("MaxTextField").toStdString(), "10");
    EXPECT_EQ(panel->LoadShockwaveFlash->FlashVars().toStdString(), "_level0.UnitTextField=kN");
    EXPECT_EQ(panel->LoadRateHintLabel->text().toStdString(), "加载速度  (kN/s)");
    EXPECT_EQ(panel->LoadShockwaveFlash->BackgroundColor(), 0xC0C0C0);
    EXPECT_EQ(panel->LoadShockwaveFlash->FrameNum(), 0);
    EXPECT_EQ(curve->fLoadTimeYMax, 10.0f);

    // Card: range 1's gain of gain set 1, then the tension offset, then the deformation offset.
    const Writes writes = card.writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0].first, 0x301);
    EXPECT_EQ((Writes{writes.end() - 2, writes.end()}), (Writes{{0x30C, 0x81}, {0x30F, 0x90}}));
}

// Where the board folds the deformation row into one button (the serial
// meter measures), an extensometer's 确定 keeps it folded, on range 1.
TEST_F(SensorSelection, AMergedDeformationRowStaysMerged)
{
    sys.CompressDefor = true;
    board->hide();
    shown();
    ASSERT_TRUE(board->deforRowMerged());
    choose<TSelectDeforSensor>(1);
    EXPECT_TRUE(board->deforRowMerged());
    EXPECT_EQ(visibleRange(deforButtons()), std::vector<int>{1});
    EXPECT_EQ(board->DeforRangeOneSpeedBtn->width(), DeforRowWidth);
    EXPECT_FALSE(board->DeforRangeOneSpeedBtn->isEnabled());
    EXPECT_TRUE(board->DeforRangeOneSpeedBtn->text().isEmpty());
    EXPECT_EQ(sys.DeforRangeIndex, 1);
    EXPECT_EQ(sys.DeforFullScale, 50);
}

TEST_F(SensorSelection, SmallSensorWorksInNewtonAndOneRangeSensorGetsOneBlankButton)
{
    choose<TSelectLoadSensor>(2);
    EXPECT_EQ(sys.LoadFullScale, 5000);
    EXPECT_EQ(board->DispLoadStaticText->text().toStdString(), "试验力(N)");
    EXPECT_EQ(panel->LoadShockwaveFlash->scale().value("MaxTextField").toStdString(), "5000");
    EXPECT_EQ(panel->LoadShockwaveFlash->FlashVars().toStdString(), "_level0.UnitTextField=N");
    EXPECT_EQ(panel->LoadRateHintLabel->text().toStdString(), "加载速度  (N/s)");
    // SelRange 0: one button 288 wide, no caption, disabled; range 1 still selected.
    EXPECT_EQ(widths(loadButtons()), (std::vector<int>{288}));
    EXPECT_TRUE(board->LoadRangeOneSpeedBtn->text().isEmpty());
    EXPECT_FALSE(board->LoadRangeOneSpeedBtn->isEnabled());
    EXPECT_EQ(sys.LoadRangeIndex, 1);
}

TEST_F(SensorSelection, OffsetsGoToTheConvertersOfTheCardType)
{
    struct Case
    {
        int32_t cardType;
        int32_t direction;
        Writes zeros; // the last writes of the choice
    };
    const Case cases[] = {
        {1, 1, {{0x30C, 0x81}, {0x30F, 0x90}}},
        {3, 2, {{0x30C, 0x7F}, {0x30F, 0x90}}},
        {4, 2, {{PciBase + 5, 0x7F}, {PciBase + 4, 0x90}}},
        {5, 1, {{PciBase + 5, 0x81}, {PciBase + 4, 0x90}}},
    };
    for (const Case &c : cases) {
        useCard(c.cardType);
        sys.LoadDirection = c.direction;
        choose<TSelectLoadSensor>(0);
        const Writes writes = card.writes();
        ASSERT_GE(writes.size(), 2u) << c.cardType;
        EXPECT_EQ((Writes{writes.end() - 2, writes.end()}), c.zeros) << c.cardType;
    }
    for (int32_t cardType : {0, 6, 7, 8}) {
        useCard(cardType);
        choose<TSelectLoadSensor>(0);
        EXPECT_TRUE(card.writes().empty()) << cardType;
        EXPECT_EQ(sys.LoadFullScale, 600);
    }
}

TEST_F(SensorSelection, ExtensometerTakesItsRangeAndCentresTheIsaOffsetOnly)
{
    sys.UseLargeDefor = true;
    sys.MaxLargeDefor = 800;
    const QString dialVars = panel->LoadShockwaveFlash->FlashVars();
    const QString rateHint = panel->LoadRateHintLabel->text();
    choose<TSelectDeforSensor>(1);
    EXPECT_EQ(deforSlotAtFirstPause, 0);
    EXPECT_EQ(writesAtFirstPause, 0u);
    EXPECT_EQ(sys.DeforSensorIndex, 1);
    // The extensometer's own range even with the large deformation in use.
    EXPECT_EQ(sys.DeforFullScale, 50);
    EXPECT_EQ(sys.CurGaugeLength, 100);
    EXPECT_EQ(sys.CurDeforFilter, 3);
    EXPECT_EQ(sys.CurDeforSelRange, 2);
    EXPECT_EQ(sys.CurDeforAmplify, 1);
    EXPECT_EQ(sys.CurDeforAdjust, (std::array<int32_t, 4>{81, 82, 83, 84}));
    EXPECT_EQ(sys.DeforSoftwareZero, (std::array<int32_t, 4>{}));
    EXPECT_EQ(sys.TensionSoftwareZero[0], 7);
    EXPECT_EQ(sys.DeforHardwareZero, 0x90);
    EXPECT_EQ(board->DeforRangeOneSpeedBtn->text().toStdString(), "50mm");
    EXPECT_EQ(board->DeforRangeThreeSpeedBtn->text().toStdString(), "10mm");
    EXPECT_EQ(widths(deforButtons()), (std::vector<int>{70, 70, 72}));
    EXPECT_EQ(lefts(deforButtons()), (std::vector<int>{0, 70, 140}));
    EXPECT_TRUE(board->DeforRangeFourSpeedBtn->isHidden());
    EXPECT_EQ(sys.DeforRangeIndex, 1);
    EXPECT_EQ(card.writes().back(), (SimulatedPortIo::Write{0x30F, 128}));
    // No dial or control-panel caption changes with the extensometer.
    EXPECT_EQ(panel->LoadShockwaveFlash->FlashVars(), dialVars);
    EXPECT_EQ(panel->LoadRateHintLabel->text(), rateHint);

    for (int32_t cardType : {0, 4, 5, 6}) {
        useCard(cardType);
        choose<TSelectDeforSensor>(0);
        for (const auto &write : card.writes())
            EXPECT_NE(write.first, Isa::DeforZeroPort) << cardType;
        EXPECT_EQ(sys.DeforFullScale, 10) << cardType;
    }
}

TEST_F(SensorSelection, CancelAndAnEmptyChoiceChangeNothing)
{
    const SYSPARA before = sys;
    const QString caption = board->LoadRangeOneSpeedBtn->text();
    choose<TSelectLoadSensor>(1, /*ok=*/false);
    choose<TSelectDeforSensor>(1, /*ok=*/false);
    EXPECT_TRUE(card.writes().empty());
    EXPECT_EQ(slotAtFirstPause, -1);
    EXPECT_EQ(board->LoadRangeOneSpeedBtn->text(), caption);

    // No slot in use: 确定 takes nothing (no slot outside the list is read).
    for (auto &slot : sys.LoadSensor)
        slot.AddSymbol = false;
    for (auto &slot : sys.DeforSensor)
        slot.AddSymbol = false;
    choose<TSelectLoadSensor>(-1);
    choose<TSelectDeforSensor>(-1);
    EXPECT_TRUE(card.writes().empty());
    EXPECT_EQ(slotAtFirstPause, -1);
    EXPECT_EQ(sys.CurUpAdjust, before.CurUpAdjust);
    EXPECT_EQ(sys.LoadFullScale, before.LoadFullScale);
    EXPECT_EQ(sys.TensionSoftwareZero, before.TensionSoftwareZero);
    EXPECT_EQ(sys.DeforSoftwareZero, before.DeforSoftwareZero);
}

// A new sensor starts on range 1, and its button is the one pressed: the
// range pressed before is released.
TEST_F(SensorSelection, RangeOneIsPressedForTheNewSensor)
{
    struct Case
    {
        const char *name;
        QToolButton *before;
        QToolButton *one;
        std::function<void()> chooseSlot2;
        const int32_t &range;
        const double &fullScale;
        double expectedFullScale;
    };
    const Case cases[] = {
        {"force", board->LoadRangeThreeSpeedBtn, board->LoadRangeOneSpeedBtn,
         [this] { choose<TSelectLoadSensor>(1); }, sys.LoadRangeIndex, sys.LoadRangeFullScale, 10},
        {"extensometer", board->DeforRangeThreeSpeedBtn, board->DeforRangeOneSpeedBtn,
         [this] { choose<TSelectDeforSensor>(1); }, sys.DeforRangeIndex, sys.DeforRangeFullScale, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before->click();
        ASSERT_TRUE(c.before->isChecked());
        ASSERT_EQ(c.range, 3);
        c.chooseSlot2();
        EXPECT_TRUE(c.one->isChecked());
        EXPECT_FALSE(c.before->isChecked());
        EXPECT_EQ(c.range, 1);
        EXPECT_EQ(c.fullScale, c.expectedFullScale);
    }
}

// One slot in use: clicking its item, already selected, keeps it selected, and
// 确定 takes that slot again (the software zeros are cleared as on any choice).
TEST_F(SensorSelection, TheOnlyItemStaysSelectedWhenClickedAgain)
{
    sys.LoadSensor[1].AddSymbol = false;
    sys.LoadSensor[2].AddSymbol = false;
    sys.DeforSensor[1].AddSymbol = false;
    choose<TSelectLoadSensor>(0);
    EXPECT_EQ(slotAtFirstPause, 0);
    EXPECT_EQ(sys.LoadSensorIndex, 0);
    EXPECT_EQ(sys.TensionSoftwareZero[0], 0);
    choose<TSelectDeforSensor>(0);
    EXPECT_EQ(sys.DeforSensorIndex, 0);
    EXPECT_EQ(sys.DeforSoftwareZero[0], 0);

    TSelectLoadSensor dialog;
    dialog.show();
    auto *only = dialog.SelectLoadSensorRadioGroup->findChild<QRadioButton *>(QStringLiteral("Item0"));
    for (int click = 0; click < 2; ++click) {
        only->click();
        EXPECT_TRUE(only->isChecked()) << click;
        EXPECT_EQ(dialog.SelectLoadSensorRadioGroup->ItemIndex(), 0) << click;
    }
}

// The chosen sensor reaches the tick as one set: the choice waits for a
// conversion in progress rather than changing gains and zeros under it.
TEST_F(SensorSelection, TheChoiceWaitsForAConversionInProgress)
{
    {
        CalibrationLockHolder conversion;
        TakeLoadSensor(sys, 1);
        EXPECT_TRUE(conversion.released.load());
    }
    {
        CalibrationLockHolder conversion;
        choose<TSelectDeforSensor>(1);
        EXPECT_TRUE(conversion.released.load());
    }
    EXPECT_EQ(sys.LoadSensorIndex, 1);
    EXPECT_EQ(sys.DeforSensorIndex, 1);
}

// The old sensor's force and peak are numbers of its own unit: 确定 starts the
// peak again at the force the new sensor reads, and the ticks after it raise
// it from there, never back to the old value and never into an overload. A
// curve shown before the change holds forces of the old unit: the
// demonstration stops replaying it and reads its own counts, while the curve
// stays; a curve shown after the change replays.
TEST_F(SensorSelection, ThePeakStartsAgainAtTheForceNowReadInTheNewUnit)
{
    sys.LoadSensor[1].MaxLoad = 100;
    sys.LoadSensor[1].UpAdjust.fill(10000);
    sys.LoadSensor[2].UpAdjust.fill(10000);
    sys.LoadDirection = 1;
    sys.LoadDecimals = 2;
    constexpr int slot5kN = 2, slot100kN = 1;
    constexpr int32_t curvePoints = 20;
    struct Case
    {
        int32_t cardType;
        int from, to;
        float curveEnd; // the shown curve's last force in the old unit; 0: no curve
        float oldForce, newForce;
        const char *peakText;
    };
    // The force read: 0.727 of the full scale, 3635 N on the 5 kN sensor. The
    // card's reading truncates to whole steps of 0.05 kN.
    const Case cases[] = {
        {1, slot5kN, slot100kN, 0, 3635, 72.65f, "072.65"},
        {0, slot5kN, slot100kN, 0, 3635, 72.7f, "072.70"},
        // A test to 170 N, then 100 kN: not 170 kN, an overload.
        {0, slot5kN, slot100kN, 170, 170, 72.7f, "072.70"},
        // A test to 12.10 kN, then 5 kN: not 0012 N.
        {0, slot100kN, slot5kN, 12.1f, 12.1f, 3635, "3635.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cardType << " " << c.curveEnd);
        useCard(c.cardType);
        const auto read = [&] {
            if (c.cardType == 0) {
                nLoadAD.store(1454);
                tick(3);
            } else {
                settleReadings(1454, 0);
            }
        };
        const auto showCurve = [this](float end) {
            curve->Series1->clear();
            for (int32_t i = 0; i < curvePoints; ++i) {
                LoadCurve[i] = end * float(i + 1) / curvePoints;
                if (end > 0)
                    curve->Series1->addXY(i, LoadCurve[i]);
            }
            nCurveCount = end > 0 ? curvePoints : 0;
            nDemoIndex = curvePoints; // as a test leaves it: its last point held
        };
        SupervisionState supervision;
        supervision.bOverloadArmed = true;
        int overloadPosts = 0, stops = 0;
        SupervisionSink sink;
        sink.postOverload = [&] { ++overloadPosts; };
        sink.stopTest = sink.handStop = [&] { ++stops; };

        choose<TSelectLoadSensor>(c.from);
        showCurve(c.curveEnd);
        fLoadPeak.store(0);
        read();
        ASSERT_FLOAT_EQ(fLoadValue.load(), c.oldForce);
        ASSERT_FLOAT_EQ(fLoadPeak.load(), c.oldForce);

        choose<TSelectLoadSensor>(c.to);
        EXPECT_FLOAT_EQ(fLoadValue.load(), c.newForce);
        EXPECT_FLOAT_EQ(fLoadPeak.load(), c.newForce);
        read();
        EXPECT_FLOAT_EQ(fLoadValue.load(), c.newForce);
        EXPECT_FLOAT_EQ(fLoadPeak.load(), c.newForce);
        board->ShowLoadDeforValues();
        EXPECT_EQ(board->PeakText.toStdString(), c.peakText);
        DisplaySupervisionEvent(supervision, sys, sink);
        EXPECT_EQ(overloadPosts, 0);
        EXPECT_EQ(stops, 0);
        EXPECT_EQ(supervision.fOverloadForce, 0.0f);

        if (c.curveEnd > 0) {
            // The curve stays; shown again, in the new unit, it replays.
            EXPECT_EQ(nCurveCount.load(), curvePoints);
            EXPECT_EQ(curve->Series1->count(), curvePoints);
            EXPECT_FLOAT_EQ(LoadCurve[curvePoints - 1], c.curveEnd);
            showCurve(c.newForce / 2);
            read();
            EXPECT_FLOAT_EQ(fLoadValue.load(), c.newForce / 2);
        }
    }
}

// The data board in use names its forces by the new sensor's unit at 确定,
// without being shown again: the slippage board's loads and the heat-seal
// strength of the tension board (its label as wide as its caption).
TEST_F(SensorSelection, TheBoardInUseNamesItsForcesByTheNewUnit)
{
    sys.LoadSensor[0].MaxLoad = 100;
    struct Case
    {
        int32_t testType;
        const char *label, *kN, *N;
    };
    const Case cases[] = {
        {15, "P1Label", "载荷P1(kN):", "载荷P1(N):"},
        {15, "PmLabel", "最大载荷Pm(kN):", "最大载荷Pm(N):"},
        {1, "FmLabel", "热合强度(kN/15mm):", "热合强度(N/15mm):"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        sys.CurrentTestType = c.testType;
        sys.bReHeTensionStandard = c.testType == 1;
        // Shown on the 5 kN sensor, then 100 kN, 5 kN and 100 kN chosen.
        choose<TSelectLoadSensor>(2);
        std::unique_ptr<TDataBoardFrame> made;
        if (c.testType == 1) {
            auto tension = std::make_unique<TTensionTestData>();
            tension->show();
            tension->PlaceForcePair(true, 150); // as the heat-seal entry lays it out
            made = std::move(tension);
        } else {
            made = std::make_unique<TSlippageTestData>();
            made->show();
        }
        auto *label = made->Panel1->findChild<QLabel *>(QString::fromLatin1(c.label));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.N));
        for (const auto &[slot, caption] : {std::pair{0, c.kN}, std::pair{2, c.N}, std::pair{0, c.kN}}) {
            choose<TSelectLoadSensor>(slot);
            EXPECT_EQ(label->text(), QString::fromUtf8(caption)) << slot;
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << slot;
        }
        made.reset();
        QCoreApplication::removePostedEvents(nullptr);
    }
}
