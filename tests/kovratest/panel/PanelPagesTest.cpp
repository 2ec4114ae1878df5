/*
 * Checks the functions that decide what the panel shows: dial texts, layout, page status, tab
 * locks, titles and the program list. They take plain numbers such as the machine type and return
 * descriptions, so no panel is created here. Several results are optional or have an Unchanged
 * value, which is distinct from an empty text or Hidden. DialScale is the receiving end of the
 * dial texts and takes the strings DialFlashVars produces.
 */
#include "kovratest/panel/PanelPages.h"

#include "common/ControlProgramFile.h"

#include "kovratest/panel/ForceDial.h"

#include <gtest/gtest.h>

TEST(PanelPages, DialTextsAndUnit)
{
    // The four middle marks are fifths of the first argument: 600 / 5 = 120, then 240, 360 and
    // 480. The list order is fixed, with TextField0 after TextField4, and the checks below index
    // into it.
    EXPECT_EQ(DialFlashVars(600, 600),
              QStringList({"_level0.TextField1=120", "_level0.TextField2=240", "_level0.TextField3=360",
                           "_level0.TextField4=480", "_level0.TextField0=0", "_level0.MaxTextField=600",
                           "_level0.UnitTextField=kN"}));
    // The unit comes from the second argument alone: 5 gives N, so the dial's 5000 is already in
    // N.
    EXPECT_EQ(DialFlashVars(5000, 5),
              QStringList({"_level0.TextField1=1000", "_level0.TextField2=2000", "_level0.TextField3=3000",
                           "_level0.TextField4=4000", "_level0.TextField0=0", "_level0.MaxTextField=5000",
                           "_level0.UnitTextField=N"}));
    EXPECT_EQ(DialFlashVars(100, 100)[2], "_level0.TextField3=60");
    // Marks keep their decimals: 0.3 / 5 = 0.06.
    EXPECT_EQ(DialFlashVars(0.3, 100)[0], "_level0.TextField1=0.06");
    EXPECT_EQ(LoadRateHintText(600), "加载速度  (kN/s)");
    EXPECT_EQ(LoadRateHintText(5), "加载速度  (N/s)");
}

TEST(PanelPages, DialScaleTakesOneAssignmentAtATime)
{
    DialScale scale;
    for (const QString &var : DialFlashVars(600, 600))
        scale.assign(var);
    // A later assignment replaces the earlier value, and a string without an equals sign is
    // ignored, so the count stays at the seven names of the first round. Names are stored without
    // the _level0. prefix.
    scale.assign("_level0.TextField1=150");
    scale.assign("no assignment");
    EXPECT_EQ(scale.value("TextField1"), "150");
    EXPECT_EQ(scale.value("MaxTextField"), "600");
    EXPECT_EQ(scale.value("UnitTextField"), "kN");
    EXPECT_EQ(scale.vars.size(), 7);
}

TEST(PanelPages, LayoutByMachineType)
{
    const QStringList hold = StrokeHoldControls();

    const MachineLayout open = LayoutForMachine(0, 1);
    EXPECT_EQ(open.pages, Visibility::Shown);
    EXPECT_EQ(open.dial, Visibility::Hidden);
    EXPECT_EQ(open.handAdjust, Visibility::Shown);
    // The lists are compared with their order, so the hold controls must come first and PCSpeedBtn
    // after them.
    EXPECT_EQ(open.hidden, QStringList(hold) << "PCSpeedBtn");
    EXPECT_EQ(open.disabled, QStringList{"NextStepSpeedBtn"});
    // No active page means that the layout doesn't ask for a page change.
    EXPECT_FALSE(open.activePage);
    EXPECT_EQ(LayoutForMachine(4, 7).hidden, open.hidden);

    EXPECT_EQ(LayoutForMachine(5, 0).hidden, QStringList(hold) << "PCSpeedBtn"
                                                               << "CtrlModeCheckBox");
    EXPECT_EQ(LayoutForMachine(6, 0).hidden, LayoutForMachine(5, 0).hidden);

    const MachineLayout isa = LayoutForMachine(1, 2);
    EXPECT_EQ(isa.activePage, StrokePageIndex);
    // Tabs 1 to 4 are hidden, which leaves the stroke page chosen above; tab 5 isn't in the list.
    EXPECT_EQ(isa.hiddenTabs, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(isa.hidden.contains("StrokeRunSpeedBtn"));
    EXPECT_TRUE(isa.hidden.contains("PCSpeedBtn"));
    EXPECT_TRUE(isa.shown.isEmpty());

    const MachineLayout link = LayoutForMachine(7, 7);
    EXPECT_EQ(link.shown, QStringList{"PCSpeedBtn"});
    for (const char *name :
         {"StrokeCtrlLockSpeedBtn", "StrokeRunSpeedBtn", "CtrlModeCheckBox", "StrokeAdjFreScrollBar",
          "StrokeRateLabel", "StrokeAdjFreEdit", "StrokeAdjFreLabel", "StrokeHoldValueLabel",
          "StrokeHoldValueEdit", "StrokeHoldApplySpeedBtn", "StrokeHoldTimeCheckBox"})
        EXPECT_TRUE(link.hidden.contains(name)) << name;
    // A name in both lists would make the result depend on which list is applied last, so the
    // shown button must not also be hidden.
    EXPECT_FALSE(link.hidden.contains("PCSpeedBtn"));

    const MachineLayout demo = LayoutForMachine(1, 0);
    // Here PCSpeedBtn is in neither list, unlike type 1 with 2, which hides it, and type 7 with 7,
    // which shows it.
    EXPECT_FALSE(demo.hidden.contains("PCSpeedBtn"));
    EXPECT_TRUE(demo.shown.isEmpty());

    for (int hydraulic : {2, 3}) {
        const MachineLayout l = LayoutForMachine(hydraulic, 1);
        EXPECT_EQ(l.pages, Visibility::Hidden);
        EXPECT_EQ(l.dial, Visibility::Shown);
        EXPECT_EQ(l.handAdjust, Visibility::Hidden);
    }
    // A type without a layout answers Unchanged rather than Hidden, so the controls stay as they
    // are.
    const MachineLayout unknown = LayoutForMachine(9, 1);
    EXPECT_EQ(unknown.pages, Visibility::Unchanged);
    EXPECT_EQ(unknown.dial, Visibility::Unchanged);
    EXPECT_TRUE(unknown.hidden.isEmpty());
}

TEST(PanelPages, ActivationStatusByMachineType)
{
    // Indexed by page. An empty string is a status that is present but blank, while machine types
    // 2, 3 and 8 below return no status at all.
    const char *all[] = {"位移控制", "力控制", "变形控制", "标准拉伸控制", "程控方式", ""};
    // On types 4, 5 and 6 the program page has index 5; on types 0, 1 and 7 it has index 4.
    const char *wood[] = {"位移控制", "力控制", "", "", "", "程控方式"};
    for (int page = 0; page < ModePageCount; ++page) {
        for (int machine : {0, 1, 7})
            EXPECT_EQ(ActivationStatus(machine, page), QString::fromUtf8(all[page])) << machine << page;
        for (int machine : {4, 5, 6})
            EXPECT_EQ(ActivationStatus(machine, page), QString::fromUtf8(wood[page])) << machine << page;
        for (int machine : {2, 3, 8})
            EXPECT_FALSE(ActivationStatus(machine, page));
    }
}

TEST(PanelPages, PageChangeDuringATest)
{
    struct Case
    {
        int machine;
        int page;
        // Only pages 0, 1 and 2 can lock a control mode. Pages 3 and 4 of types 0, 1 and 7 give a
        // status without a lock, and page 2 of type 6 gives neither.
        std::optional<RatePage> lock;
        const char *status; // nullptr: none
    } cases[] = {
        {0, 0, RatePage::Stroke, "位移控制"}, {0, 1, RatePage::Load, "力控制"},
        {7, 2, RatePage::Defor, "变形控制"},  {1, 3, std::nullopt, "标准拉伸控制"},
        {0, 4, std::nullopt, "程控方式"},     {0, 5, std::nullopt, nullptr},
        {4, 0, RatePage::Stroke, "位移控制"}, {5, 1, RatePage::Load, "力控制"},
        {6, 2, std::nullopt, nullptr},        {4, 3, std::nullopt, nullptr},
        {5, 4, std::nullopt, nullptr},        {6, 5, std::nullopt, "程控方式"},
        {2, 0, std::nullopt, nullptr},        {3, 1, std::nullopt, nullptr},
    };
    for (const Case &c : cases) {
        const PageChange change = PageChangeDuringTest(c.machine, c.page);
        EXPECT_EQ(change.lock, c.lock) << c.machine << " " << c.page;
        if (c.status)
            EXPECT_EQ(change.status, QString::fromUtf8(c.status)) << c.machine << " " << c.page;
        else
            EXPECT_FALSE(change.status) << c.machine << " " << c.page;
    }
}

TEST(PanelPages, TabsAfterALock)
{
    using Tabs = std::vector<std::pair<int, bool>>;
    // Each pair is a tab index and its new state. The locked page's own tab is never in the list.
    EXPECT_EQ(TabsAfterLock(RatePage::Stroke, 0), (Tabs{{1, true}, {2, true}}));
    EXPECT_EQ(TabsAfterLock(RatePage::Stroke, 4), (Tabs{{1, true}, {2, false}}));
    EXPECT_EQ(TabsAfterLock(RatePage::Stroke, 6), (Tabs{{1, false}, {2, false}}));
    EXPECT_EQ(TabsAfterLock(RatePage::Stroke, 1), Tabs{});
    EXPECT_EQ(TabsAfterLock(RatePage::Load, 0), (Tabs{{0, true}, {2, true}}));
    // Type 5 gets no entry for tab 2 after a load lock, whereas a stroke lock on type 4 lists it
    // as false; a missing entry is not the same as a false one.
    EXPECT_EQ(TabsAfterLock(RatePage::Load, 5), (Tabs{{0, true}}));
    EXPECT_EQ(TabsAfterLock(RatePage::Load, 7), Tabs{});
    EXPECT_EQ(TabsAfterLock(RatePage::Defor, 0), (Tabs{{0, true}, {1, true}}));
    EXPECT_EQ(TabsAfterLock(RatePage::Defor, 4), Tabs{});
    // Tabs 0 to 4 without the running page; tab 5 is not listed.
    EXPECT_EQ(TabsHiddenByRun(RatePage::Load), (std::vector<int>{0, 2, 3, 4}));
}

TEST(PanelPages, MachineTitles)
{
    EXPECT_EQ(MachineTitle(5, 1, 0), "微机控制弹簧试验机测控系统--拉簧试验");
    EXPECT_EQ(MachineTitle(5, 2, 0), "微机控制弹簧试验机测控系统--压簧试验");
    // Type 5 looks only at the second argument, so the 1 in third place adds no suffix; type 6
    // looks only at the third. A zero gives the bare title.
    EXPECT_EQ(MachineTitle(5, 0, 1), "微机控制弹簧试验机测控系统");
    EXPECT_EQ(MachineTitle(6, 1, 1), "微机控制扭转弹簧试验机测控系统--左旋");
    EXPECT_EQ(MachineTitle(6, 1, 2), "微机控制扭转弹簧试验机测控系统--右旋");
    EXPECT_EQ(MachineTitle(6, 1, 0), "微机控制扭转弹簧试验机测控系统");
    EXPECT_FALSE(MachineTitle(0, 1, 1));
}

TEST(PanelPages, ProgramListTakesExactlyPrgFiles)
{
    // The ending is matched by case and must be last, which drops Test.PRG and c.prg.bak. The name
    // is cut at its first dot, so a.b.prg becomes a, and .prg is dropped because no name would be
    // left. The input order is kept.
    EXPECT_EQ(ControlProgramNames({"b.prg", "Test.PRG", "a.b.prg", "c.prg.bak", "noext", ".prg", "d.prg"}),
              QStringList({"b", "a", "d"}));
}
