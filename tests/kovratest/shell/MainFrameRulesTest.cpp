/*
 * Exercises the shell's rule functions with plain numbers, rectangles and parameter records,
 * without building a window. The functions answer for a machine type, a card or a test type with a
 * title, a visibility, a set of board positions or a menu entry, and "nothing" counts as an answer
 * of its own. The larger tables run in a loop that adds the row's inputs to the failure text.
 * Parameter records live inside one test; where a record serves several steps, the order of those
 * steps is part of the check.
 */
#include "kovratest/shell/MainFrameRules.h"

#include "common/CodeTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Machine type 5 takes the second argument into its title: 1 adds the 拉簧 ending, 2 the 压簧 ending,
// and 0 leaves the plain title. Type 8 gives an empty result, not a default title, so a caller has
// to test the result before using it.
TEST(MainFrameRules, TitlesByMachineTypeAndRole)
{
    EXPECT_EQ(ShowTitle(1, 0), QStringLiteral("微机控制电子万能试验机测控系统"));
    EXPECT_EQ(ShowTitle(3, 0), QStringLiteral("微机屏显液压式万能试验机测量系统"));
    EXPECT_EQ(ShowTitle(5, 1), QStringLiteral("微机控制弹簧试验机测控系统--拉簧试验"));
    EXPECT_EQ(ShowTitle(5, 2), QStringLiteral("微机控制弹簧试验机测控系统--压簧试验"));
    EXPECT_EQ(ShowTitle(5, 0), QStringLiteral("微机控制弹簧试验机测控系统"));
    EXPECT_EQ(ShowTitle(7, 0), QStringLiteral("微机控制杯突试验机测控系统"));
    EXPECT_FALSE(ShowTitle(8, 0));
    EXPECT_EQ(ShowHelpItems(2), true);
    EXPECT_EQ(ShowHelpItems(0), false);
    EXPECT_FALSE(ShowHelpItems(-1));

    EXPECT_EQ(*LoginTitle(0) + RoleSuffix(1),
              QStringLiteral("微机控制电子万能试验机测控系统(登陆者身份：试验操作员)"));
    EXPECT_EQ(RoleSuffix(2), QStringLiteral("(登陆者身份：试验管理员)"));
    EXPECT_EQ(RoleSuffix(3), QStringLiteral("(登陆者身份：试验观察员)"));
    EXPECT_EQ(LoginTitle(6), QStringLiteral("微机控制扭转弹簧机试验机测控系统"));

    // Each path keeps its own wording: "数据板" writes these on the single-type
    // machines, the spring machines naming the kind or direction in force.
    EXPECT_EQ(DataBoardTitle(4, 2, 2), QStringLiteral("微机控制人造板万能试验机测控系统"));
    // The last two arguments differ in each spring case, so a rule that read the wrong one would
    // swap the two endings and fail.
    EXPECT_EQ(DataBoardTitle(5, 1, 2), QStringLiteral("微机控制弹簧试验机测控系统--拉簧试验"));
    EXPECT_EQ(DataBoardTitle(5, 2, 1), QStringLiteral("微机控制弹簧试验机测控系统--压簧试验"));
    EXPECT_EQ(DataBoardTitle(6, 2, 1), QStringLiteral("微机控制扭转弹簧试验机测控系统--左旋"));
    EXPECT_EQ(DataBoardTitle(6, 1, 2), QStringLiteral("微机控制扭转弹簧试验机测控系统--右旋"));
    EXPECT_EQ(DataBoardTitle(7, 1, 1), QStringLiteral("微机控制机杯突试验机测控系统"));
    EXPECT_FALSE(DataBoardTitle(3, 1, 1));
}

// The answer has three values because Keep differs from Hide: it leaves the component in whatever
// state it already has, which is also the answer for an unknown name or machine type.
TEST(MainFrameRules, VisibilityByMachineAndCard)
{
    struct Case
    {
        const char *component;
        int machine;
        int card;
        Vis expected;
    };
    // Most rows pair a type that shows a component with a neighbour that does not. The card
    // matters in the AdjustToolBtn rows: on machine 1, card 3 shows it, card 6 hides it and card 0
    // leaves it, while machine 0 ignores card 6.
    const Case cases[] = {
        {"PIDParaSubMenu", 0, 0, Vis::Show},
        {"PIDParaSubMenu", 4, 0, Vis::Show},
        {"PIDParaSubMenu", 1, 0, Vis::Hide},
        {"CtrParaSeeSubMenu", 6, 0, Vis::Show},
        {"CtrParaSeeSubMenu", 7, 0, Vis::Hide},
        {"StrokeAdjustSubMenu", 2, 0, Vis::Show},
        {"StrokeAdjustSubMenu", 3, 0, Vis::Hide},
        {"StrokeAdjustSubMenu", 0, 0, Vis::Keep},
        {"StrokeRateAdjustSubMenu", 7, 0, Vis::Show},
        {"DeforAdjustSubMenu", 5, 0, Vis::Hide},
        {"DeforAdjustSubMenu", 7, 0, Vis::Show},
        {"AnalyseSubMenu", 7, 0, Vis::Hide},
        {"AnalyseSubMenu", 6, 0, Vis::Keep},
        {"AnalyseToolButton", 3, 0, Vis::Show},
        {"AnalyseToolButton", 4, 0, Vis::Hide},
        {"AutoCtrlTabSheet", 0, 0, Vis::Show},
        {"AutoCtrlTabSheet", 1, 0, Vis::Keep},
        {"AutoCtrlTabSheet", 6, 0, Vis::Show},
        {"WoodAutoCtrlTabSheet", 4, 0, Vis::Show},
        {"WoodAutoCtrlTabSheet", 2, 0, Vis::Hide},
        {"StrokeTabSheet", 7, 0, Vis::Show},
        {"LoadTabSheet", 7, 0, Vis::Hide},
        {"TensionTabSheet", 4, 0, Vis::Hide},
        {"AdjustToolBtn", 1, 3, Vis::Show},
        {"AdjustToolBtn", 1, 6, Vis::Hide},
        {"AdjustToolBtn", 1, 0, Vis::Keep},
        {"AdjustToolBtn", 0, 6, Vis::Keep},
        {"PIDParaSubMenu", 8, 0, Vis::Keep}, // above 7 nothing changes
        {"NotAComponent", 0, 0, Vis::Keep},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShowRuleFor(c.component, c.machine, c.card), c.expected)
            << c.component << " machine " << c.machine << " card " << c.card;

    EXPECT_EQ(RightsOffHidden(5).size(), 2u);
    EXPECT_EQ(RightsOffHidden(6).size(), 8u);
    EXPECT_TRUE(RightsOffHidden(0).empty());
    // Type 3 is the last with the drop-down and type 4 the first without it, so this pair fixes
    // the border.
    EXPECT_TRUE(DataButtonDropsDown(3));
    EXPECT_FALSE(DataButtonDropsDown(4));
}

// Board positions follow from the main window's rectangle and the board sizes. The window's top of
// -5 plus its height of 71 puts the first row at y 66; QRect::bottom() would give 65 and overlap
// by one pixel.
TEST(MainFrameRules, LayoutsStackTheBoardsUnderTheMainWindow)
{
    const QRect mf(133, -5, 792, 71);
    const BoardSizes sizes{QSize(508, 129), QSize(508, 381), QSize(500, 300)};
    // A board that is not in the layout yields (-1, -1), a position no expected placement uses, so
    // absence can be checked like any other position.
    auto at = [](const std::vector<Placement> &layout, Board board) {
        for (const Placement &p : layout)
            if (p.board == board)
                return p.topLeft;
        return QPoint(-1, -1);
    };

    // The second column starts at 133 + 508 = 641 and the lower row at 66 + 129 = 195.
    const auto closedLoop = TestLayout(mf, sizes, 0);
    ASSERT_EQ(closedLoop.size(), 4u);
    EXPECT_EQ(at(closedLoop, Board::DispLoadValue), QPoint(133, 66));
    EXPECT_EQ(at(closedLoop, Board::DispCurve), QPoint(133, 195));
    EXPECT_EQ(at(closedLoop, Board::DispStroke), QPoint(641, 66));
    EXPECT_EQ(at(closedLoop, Board::TestCtrl), QPoint(641, 195));

    // Without displacement the panel takes the displacement board's place.
    const auto noStroke = TestLayout(mf, sizes, 3);
    ASSERT_EQ(noStroke.size(), 3u);
    EXPECT_EQ(at(noStroke, Board::TestCtrlNoStroke), QPoint(641, 66));
    EXPECT_EQ(at(noStroke, Board::DispStroke), QPoint(-1, -1));
    // A machine type outside the known range still gets two placements, not an empty layout.
    EXPECT_EQ(TestLayout(mf, sizes, 9).size(), 2u);

    // The analysis layout uses the third size, 500 by 300: the data board stands at 133 + 500 =
    // 633 and the curve at 66 + 300 = 366.
    const auto analysis = AnalysisLayout(mf, sizes);
    EXPECT_EQ(at(analysis, Board::AnalyzeData), QPoint(133, 66));
    EXPECT_EQ(at(analysis, Board::DataBoard), QPoint(633, 66));
    EXPECT_EQ(at(analysis, Board::DispCurve), QPoint(133, 366));

    // The data board goes to the right of the rectangle passed in, at 133 + 508 = 641, level with
    // its top.
    EXPECT_EQ(DataBoardPlace(mf, QRect(133, 66, 508, 129)), QPoint(641, 66));
}

TEST(MainFrameRules, HitTestDragsByTheTitleStripOnlyWithAutomaticArrangement)
{
    // The borders are uneven. Row 19 counts as the strip although QRect::contains() would end at
    // row 18, while row 0, column 0 and column 792 are outside.
    const QRect title(0, 0, 792, 19);
    struct Case
    {
        QPoint point;
        bool autoArrange;
        // These are Windows hit-test codes: HTCAPTION lets the system drag the window from that
        // point, and HTCLIENT leaves the click to the window itself.
        int code;
        // Tells the caller whether the boards have to be placed again after the drag. It differs
        // from the code in the last row, where the window drags but the boards stay.
        bool place;
    };
    const Case cases[] = {
        {{400, 10}, true, HTCAPTION, true},   {{400, 19}, true, HTCAPTION, true}, // row 19 is still the strip
        {{400, 20}, true, HTCLIENT, false},   {{0, 10}, true, HTCLIENT, false},   // edges are not inside
        {{792, 10}, true, HTCLIENT, false},   {{400, 0}, true, HTCLIENT, false},
        {{400, 50}, false, HTCAPTION, false}, // off: the whole window drags, the boards stay
    };
    for (const Case &c : cases) {
        const HitResult hit = MainFrameHitTest(c.point, c.autoArrange, title);
        EXPECT_EQ(hit.code, c.code) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.placeBoards, c.place) << c.point.x() << "," << c.point.y();
    }
}

TEST(MainFrameRules, SwitchesThatReopenTheDataBoard)
{
    // One record serves all the calls, so flags set further down pile up. Each newly set tension
    // flag has to win over those already set, which fixes the order of precedence: old, then
    // simple, then ReHe, then the plain entry.
    SYSPARA sp;
    auto reopen = [&](int type, int machine) {
        sp.CurrentTestType = type;
        sp.MachineType = machine;
        const ReopenSwitch r = AnalysisReopenSwitch(sp);
        // Folds the two kinds of answer into one string: the button's caption when the data button
        // does the reopening, otherwise the entry's name, or an empty string when there is no
        // entry.
        return r.viaDataButton ? QStringLiteral("数据板") : QString::fromLatin1(r.item ? r.item : "");
    };
    EXPECT_EQ(reopen(1, 0), "TensionTestDataSubMenu");
    sp.bReHeTensionStandard = true;
    EXPECT_EQ(reopen(1, 0), "ReHeTensionTestDataSubMenu");
    sp.bSimpleTensionStandard = true; // film tension is asked before heat seal
    EXPECT_EQ(reopen(1, 0), "SimpleTensionTestDataSubMenu");
    sp.bOldTensionStandard = true;
    EXPECT_EQ(reopen(1, 0), "OldTensionTestDataSubMenu");
    // The paper-box variant is not restored.
    sp.bPaperboxCompressStandard = true;
    EXPECT_EQ(reopen(2, 0), "CompressionTestDataSubMenu");
    EXPECT_EQ(reopen(15, 0), "SlippageTestDataSubMenu");
    EXPECT_EQ(reopen(16, 0), "HuiTanTestDataSubMenu");
    // The same test type goes two ways: 101 on machine 5 goes through the data button, on machine
    // 0 through its own menu entry.
    EXPECT_EQ(reopen(101, 5), "数据板");
    EXPECT_EQ(reopen(101, 0), "SpringTestDataSubMenu");
    EXPECT_EQ(reopen(100, 4), "数据板");
    EXPECT_EQ(reopen(102, 6), "数据板");
    EXPECT_EQ(reopen(19, 0), "");

    EXPECT_EQ(SingleTypeOfMachine(7), 17);
    EXPECT_FALSE(SingleTypeOfMachine(3));
}

// "数据板" on the machines with the test-type menu (and the test end's
// re-open, and the start's): a type with an entry there runs that entry; any
// other is taken as tension, whose entry sets type 1. The single-type
// machines keep their own board.
TEST(MainFrameRules, DataButtonTakesATypeWithoutAnEntryAsTension)
{
    // Builds a fresh zeroed record for each call, so no flag carries over from one combination to
    // the next.
    const auto entryOf = [](int32_t machine, int32_t type, bool reHe = false) {
        SYSPARA sp{};
        sp.MachineType = machine;
        sp.CurrentTestType = type;
        sp.bReHeTensionStandard = reHe;
        const char *item = DataButtonSwitch(sp);
        return QString::fromLatin1(item ? item : "");
    };
    for (int32_t machine = 0; machine <= 3; ++machine) {
        SCOPED_TRACE(testing::Message() << "machine " << machine);
        // The values lie around the types that have an entry: 0 and 19 just outside 1 to 18, 100
        // and 102 on both sides of 101, and -1 for a negative number.
        for (int32_t type : {0, 100, 102, -1, 19, 99, 103}) {
            EXPECT_EQ(entryOf(machine, type), "TensionTestDataSubMenu") << type;
            // The flag is looked at after the type has been taken as tension, so even type 0 ends
            // at the ReHe variant when the flag is set.
            EXPECT_EQ(entryOf(machine, type, true), "ReHeTensionTestDataSubMenu") << type;
        }
        EXPECT_EQ(entryOf(machine, 1), "TensionTestDataSubMenu");
        EXPECT_EQ(entryOf(machine, 1, true), "ReHeTensionTestDataSubMenu");
        // Each type with an entry runs its own, never a variant's.
        std::vector<int32_t> withEntry{TestType::Spring};
        // Type 1 is left out because it has variants chosen by flags and is checked above.
        for (int32_t type = 2; type <= 18; ++type)
            withEntry.push_back(type);
        for (int32_t type : withEntry) {
            const TestDataMenuItem *item =
                FindTestDataMenuItem(entryOf(machine, type).toLatin1().constData());
            // Stops the test here, since the next lines read through the pointer.
            ASSERT_NE(item, nullptr) << type;
            EXPECT_EQ(item->testType, type);
            EXPECT_EQ(item->variant, nullptr) << type;
        }
    }
    // On the single-type machines the fallback to tension is missing, but an existing entry is
    // still found: machine 4 gives nothing for type 100 and the tension entry for type 1.
    EXPECT_EQ(entryOf(4, 100), "");
    EXPECT_EQ(entryOf(4, 0), "");
    EXPECT_EQ(entryOf(6, 102), "");
    EXPECT_EQ(entryOf(7, 100), "");
    EXPECT_EQ(entryOf(5, 101), "SpringTestDataSubMenu");
    EXPECT_EQ(entryOf(4, 1), "TensionTestDataSubMenu");
    EXPECT_EQ(entryOf(8, 100), "");
}

// The entry a configuration file's type and flags name, by machine type.
TEST(MainFrameRules, AnImportedTypeNamesTheEntryOfThisMachinesMenus)
{
    // One bit per flag, so a row can set several at once, as Old | Simple does to show that Old
    // wins.
    enum : uint8_t { Old = 1, Simple = 2, ReHe = 4, Paperbox = 8 };
    struct Case
    {
        int32_t machine, type;
        uint8_t flags;
        const char *entry; // "" for none
    };
    // This lookup is stricter than the data button's. A type without an entry gives none instead
    // of tension, and machines 4 to 7 give none even for a type that has one, such as type 1 on
    // machine 4.
    const Case cases[] = {
        {0, 1, 0, "TensionTestDataSubMenu"},
        {0, 1, Old, "OldTensionTestDataSubMenu"},
        {1, 1, Simple, "SimpleTensionTestDataSubMenu"},
        {2, 1, ReHe, "ReHeTensionTestDataSubMenu"},
        {3, 1, Old | Simple, "OldTensionTestDataSubMenu"}, // as the data button picks
        {0, 1, Paperbox, "TensionTestDataSubMenu"},        // another family's flag
        {0, 2, 0, "CompressionTestDataSubMenu"},
        {1, 2, Paperbox, "PaperboxCompressTestDataSubMenu"},
        {0, 2, Old, "CompressionTestDataSubMenu"},
        {0, 3, Old, "BendTestDataSubMenu"},
        {2, 18, 0, "PressboardPresspaperTestDataSubMenu"},
        {3, 101, 0, "SpringTestDataSubMenu"},
        {0, 9, 0, "VehicleWireTestDataSubMenu"}, // hidden in the form, still an entry
        {0, 100, 0, ""},
        {3, 102, 0, ""},
        {0, 0, 0, ""},
        {0, 19, 0, ""},
        {4, 1, 0, ""},
        {4, 100, 0, ""},
        {5, 101, 0, ""},
        {6, 102, 0, ""},
        {7, 17, 0, ""},
        {8, 1, 0, ""},
        {-1, 1, 0, ""},
    };
    for (const Case &c : cases) {
        // The flags are cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message()
                     << "machine " << c.machine << " type " << c.type << " flags " << int(c.flags));
        // The fields are filled by position, so the order of the flags must match the struct. The
        // bool casts are needed because braces reject a narrowing int.
        const NamedTestType named{c.type, bool(c.flags & Old), bool(c.flags & Simple), bool(c.flags & ReHe),
                                  bool(c.flags & Paperbox)};
        const TestDataMenuItem *entry = NamedTestDataEntry(c.machine, named);
        // A null entry becomes an empty string first, because EXPECT_STREQ treats null and "" as
        // different.
        EXPECT_STREQ(entry ? entry->item : "", c.entry);
    }
}

TEST(MainFrameRules, TestTypeItemsFollowTheFlagsAndSetOneVariant)
{
    // Index for index with the test-method flags, whose texts the items show.
    EXPECT_STREQ(TestMethodFlags[1].key, "OldTension");
    // Index 1 is near the start and 22 near the end, so an entry added between them in one table
    // alone breaks the second pair.
    EXPECT_STREQ(TestDataMenuItems[1].item, "OldTensionTestDataSubMenu");
    EXPECT_STREQ(TestMethodFlags[22].key, "PaperboxCompress");
    EXPECT_STREQ(TestDataMenuItems[22].item, "PaperboxCompressTestDataSubMenu");
    for (const TestDataMenuItem &item : TestDataMenuItems)
        EXPECT_FALSE(DataBoardName(item.testType).isEmpty()) << item.item;

    // The switches below act on one record in turn, and each is judged by what the earlier ones
    // left behind.
    SYSPARA sp;
    ApplyTestTypeSwitch(sp, *FindTestDataMenuItem("OldTensionTestDataSubMenu"));
    ApplyTestTypeSwitch(sp, *FindTestDataMenuItem("SimpleTensionTestDataSubMenu"));
    EXPECT_EQ(sp.CurrentTestType, 1);
    EXPECT_FALSE(sp.bOldTensionStandard);
    EXPECT_TRUE(sp.bSimpleTensionStandard);
    ApplyTestTypeSwitch(sp, *FindTestDataMenuItem("PaperboxCompressTestDataSubMenu"));
    EXPECT_EQ(sp.CurrentTestType, 2);
    EXPECT_TRUE(sp.bPaperboxCompressStandard);
    EXPECT_TRUE(sp.bSimpleTensionStandard); // another family's flags stay
    // The plain entry of a family clears its variant flag; without that, the paper-box variant
    // would stay in force after a change back to ordinary compression.
    ApplyTestTypeSwitch(sp, *FindTestDataMenuItem("CompressionTestDataSubMenu"));
    EXPECT_FALSE(sp.bPaperboxCompressStandard);
    ApplyTestTypeSwitch(sp, *FindTestDataMenuItem("TensionTestDataSubMenu"));
    EXPECT_FALSE(sp.bSimpleTensionStandard);
    ApplyTestTypeSwitch(sp, *FindTestDataMenuItem("SpringTestDataSubMenu"));
    EXPECT_EQ(sp.CurrentTestType, 101);
    EXPECT_EQ(DataBoardName(101), QStringLiteral("SpringTestData"));
    EXPECT_TRUE(DataBoardName(19).isEmpty());
}

} // namespace
