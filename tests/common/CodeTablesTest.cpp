/*
 * Checks that the code tables keep the numbers, names and order that stored files and the
 * programs' lists depend on. Known and unknown codes are looked up by name, the table and board
 * names are compared with the enumeration, and each test method flag is followed through its
 * member pointer into SYSPARA. The tests share no fixture and no state, so their order does not
 * matter. Expected values are written out as literals, so a row that is moved, renamed or
 * renumbered shows up as a mismatch, and an intended change to a table has to be made here too.
 */
#include "common/CodeTables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

// These are spot checks, not the whole tables. For machines and cards they include the first and
// the last code, where a lookup that is off by one would show.
TEST(CodeTables, NamesByCode)
{
    EXPECT_EQ(NameOfCode(MachineTypes, 0), "微机控制电子万能试验机");
    EXPECT_EQ(NameOfCode(MachineTypes, 3), "微机屏显液压式万能试验机(不带位移)");
    EXPECT_EQ(NameOfCode(MachineTypes, 7), "微机控制杯突试验机");
    EXPECT_EQ(NameOfCode(CardTypes, 0), "演示");
    EXPECT_EQ(NameOfCode(CardTypes, 5), "RQ30X");
    EXPECT_EQ(NameOfCode(CardTypes, 8), "RL30");
    EXPECT_EQ(NameOfCode(DriveControlModes, 1), "通讯(COM1)");
    EXPECT_EQ(NameOfCode(DriveControlModes, 2), "电压");
    EXPECT_EQ(NameOfCode(MotorTypes, 1), "步进电机");
    EXPECT_EQ(NameOfCode(PulseModes, 0), "方向脉冲");
    EXPECT_EQ(NameOfCode(LargeDeforTypes, 2), "模拟量位移传感器");
    EXPECT_EQ(NameOfCode(RuptureModes, 0), "力值下降 >");
    EXPECT_EQ(NameOfCode(RuptureModes, 2), "力值下降至");
    EXPECT_EQ(NameOfCode(TestTypes, 1), "金属材料室温拉伸试验");
    EXPECT_EQ(NameOfCode(TestTypes, 18), "电工用压纸板和薄纸板试验");
    EXPECT_EQ(NameOfCode(TestTypes, 102), "扭转弹簧性能试验");
}

TEST(CodeTables, UnknownCodesHaveNoName)
{
    // Machine codes run from 0 to 7, so -1 and 8 are the nearest codes outside. In the same way 9
    // is the first beyond the cards and 3 the first beyond the drive modes, while 19 falls in the
    // gap between 18 and 100.
    for (int32_t code : {-1, 8, 9, 100})
        EXPECT_TRUE(NameOfCode(MachineTypes, code).isEmpty()) << code;
    EXPECT_TRUE(NameOfCode(CardTypes, 9).isEmpty());
    EXPECT_TRUE(NameOfCode(DriveControlModes, 3).isEmpty());
    EXPECT_TRUE(NameOfCode(TestTypes, 19).isEmpty());
    EXPECT_TRUE(NameOfCode(TestTypes, 200).isEmpty()); // the report program's own code for springs
}

TEST(CodeTables, TestTypeCodesAreOneToEighteenAndTheThreeMachineTypes)
{
    // A set hides a code that is listed twice. The static_assert in
    // TestTypeEnumeratorsKeepTheStoredCodes closes that gap: it fixes the table at 21 rows, and 18
    // + 3 distinct codes leave no room for a repeat.
    std::set<int32_t> codes;
    for (const TestTypeInfo &t : TestTypes)
        codes.insert(t.code);
    std::set<int32_t> expected{100, 101, 102};
    for (int32_t c = 1; c <= 18; ++c)
        expected.insert(c);
    EXPECT_EQ(codes, expected);
    // FindCode() gives the row itself, or null when no row has the code, so callers have to test
    // the result before using it.
    EXPECT_NE(FindCode(TestTypes, 17), nullptr);
    EXPECT_EQ(FindCode(TestTypes, 0), nullptr);
    EXPECT_EQ(FindCode(TestTypes, 19), nullptr);
}

TEST(CodeTables, CardFamilies)
{
    // Card 0 and codes outside the list share the family None, so the family alone does not tell
    // an unknown card from card 0.
    EXPECT_EQ(CardFamilyOf(0), CardFamily::None);
    for (int32_t c : {1, 2, 3})
        EXPECT_EQ(CardFamilyOf(c), CardFamily::Isa) << c;
    for (int32_t c : {4, 5})
        EXPECT_EQ(CardFamilyOf(c), CardFamily::Pci) << c;
    for (int32_t c : {6, 7, 8})
        EXPECT_EQ(CardFamilyOf(c), CardFamily::Serial) << c;
    EXPECT_EQ(CardFamilyOf(-1), CardFamily::None);
    EXPECT_EQ(CardFamilyOf(9), CardFamily::None);
}

// A row inserted in the middle would shift the index of those after it and so change what their
// list items mean; new rows belong at the end. TestTypes is not checked here because its codes
// start at 1 and jump from 18 to 100.
TEST(CodeTables, CodesRunFromZeroInListOrder)
{
    // The configuration tool's boxes take the item index as the code.
    for (std::size_t i = 0; i < MachineTypes.size(); ++i)
        EXPECT_EQ(MachineTypes[i].code, static_cast<int32_t>(i));
    for (std::size_t i = 0; i < CardTypes.size(); ++i)
        EXPECT_EQ(CardTypes[i].code, static_cast<int32_t>(i));
    for (std::size_t i = 0; i < DriveControlModes.size(); ++i)
        EXPECT_EQ(DriveControlModes[i].code, static_cast<int32_t>(i));
}

TEST(TestMethodFlags, DeclaredOrderEachKeyReachesItsOwnField)
{
    const char *order[] = {"Tension",       "OldTension",      "Compress",
                           "Bend",          "Shear",           "WheelCompress",
                           "Peel",          "SteelStrand",     "SteelWireStrand",
                           "VehicleWire",   "SimpleTension",   "Tear",
                           "RubberTension", "AdhesiveShear",   "MetalScaffolding",
                           "SteelBars",     "HuiTan",          "Spring",
                           "Slippage",      "MetalsCupping",   "PressboardPresspaper",
                           "ReHe",          "PaperboxCompress"};
    // This has to stop the test, because the loop below indexes `order` by the table's size and
    // would read past its end if the table had grown.
    ASSERT_EQ(TestMethodFlags.size(), std::size(order));
    for (std::size_t i = 0; i < TestMethodFlags.size(); ++i)
        EXPECT_STREQ(TestMethodFlags[i].key, order[i]);

    // Setting one flag through the table sets exactly one field, a different one each time.
    std::set<const bool *> touched;
    for (const TestMethodFlag &flag : TestMethodFlags) {
        // A fresh record for each flag, so that flags set in earlier rounds do not count. The
        // expected total of 1 also relies on these fields being false in a new SYSPARA.
        SYSPARA para;
        para.*flag.member = true;
        touched.insert(&(para.*flag.member));
        int set = 0;
        for (const TestMethodFlag &other : TestMethodFlags)
            set += (para.*other.member) ? 1 : 0;
        // If two rows pointed at the same member, setting it through one would be seen through
        // both and the count would be 2.
        EXPECT_EQ(set, 1) << flag.key;
    }
    SYSPARA para;
    // The count above cannot notice two rows that have swapped their members, since each still
    // sets one field. These two checks tie a position to a field by name.
    para.*TestMethodFlags[8].member = true;
    EXPECT_TRUE(para.SteelWireStrand);
    para.*TestMethodFlags[22].member = true;
    EXPECT_TRUE(para.PaperboxCompress);
}

TEST(TestMethodFlags, MenuTexts)
{
    EXPECT_STREQ(TestMethodFlags[0].menuText, "金属材料室温拉伸试验(GB228-2002)");
    EXPECT_STREQ(TestMethodFlags[1].menuText, "金属材料室温拉伸试验(GB228-87)");
    EXPECT_STREQ(TestMethodFlags[19].menuText, "金属杯突试验(GB4156-84/E643-78)");
    EXPECT_STREQ(TestMethodFlags[20].menuText, "电工用压纸板和薄纸板试验方法(JB/T 8989.2-1999)");
    EXPECT_STREQ(TestMethodFlags[22].menuText, "纸箱压缩试验");
}

TEST(CodeTables, TestTypeTablesAndTheirStagingTwins)
{
    // The sample takes codes from both groups, 1 to 18 and 100 to 102.
    const struct
    {
        int32_t code;
        const char *table;
    } cases[] = {{1, "Tension"}, {8, "SteelWireStrand"}, {16, "HuiTan"}, {18, "PressboardPresspaper"},
                 {100, "Wood"},  {102, "TorsionSpring"}};
    for (const auto &c : cases) {
        EXPECT_EQ(TestTypeTable(c.code), QString::fromLatin1(c.table)) << c.code;
        EXPECT_EQ(TestTypeStagingTable(c.code), QStringLiteral("temp") + QString::fromLatin1(c.table))
            << c.code;
    }
    // An unknown code must give an empty name in both functions. For the staging table that means
    // the "temp" prefix is not put before nothing, which would look like a usable table name.
    EXPECT_TRUE(TestTypeTable(19).isEmpty());
    EXPECT_TRUE(TestTypeStagingTable(200).isEmpty()); // the report program's own spring code
}

// The stored codes of the test types: CurrentTestType in the settings file,
// the ID of an exported test-data file and the results database keep these
// numbers, so an enumerator that moves breaks every file written before.
TEST(CodeTables, TestTypeEnumeratorsKeepTheStoredCodes)
{
    // `board` and `specimenTable` are separate columns because neither can be derived from the
    // other: type 2 has the board CompressionTestData but the table Compress.
    const struct
    {
        TestType::Code type;
        int32_t stored;
        const char *board;
        const char *specimenTable;
    } cases[] = {
        {TestType::Tension, 1, "TensionTestData", "Tension"},
        {TestType::Compression, 2, "CompressionTestData", "Compress"},
        {TestType::Bend, 3, "BendTestData", "Bend"},
        {TestType::Shear, 4, "ShearTestData", "Shear"},
        {TestType::WheelCompression, 5, "WheelCompressionTestData", "WheelCompress"},
        {TestType::Peel, 6, "PeelTestData", "Peel"},
        {TestType::SteelStrand, 7, "SteelStrandTestData", "SteelStrand"},
        {TestType::SteelWireStrand, 8, "SteelWireStrandTestData", "SteelWireStrand"},
        {TestType::VehicleWire, 9, "VehicleWireTestData", "VehicleWire"},
        {TestType::Tear, 10, "TearTestData", "Tear"},
        {TestType::RubberTension, 11, "RubberTensionTestData", "RubberTension"},
        {TestType::AdhesiveShear, 12, "AdhesiveShearTestData", "AdhesiveShear"},
        {TestType::MetalScaffolding, 13, "MetalScaffoldingTestData", "MetalScaffolding"},
        {TestType::SteelBars, 14, "SteelBarsTestData", "SteelBars"},
        {TestType::Slippage, 15, "SlippageTestData", "Slippage"},
        {TestType::HuiTan, 16, "HuiTanTestData", "HuiTan"},
        {TestType::MetalsCupping, 17, "MetalsCuppingTestData", "MetalsCupping"},
        {TestType::PressboardPresspaper, 18, "PressboardPresspaperTestData", "PressboardPresspaper"},
        {TestType::Wood, 100, "WoodTestData", "Wood"},
        {TestType::Spring, 101, "SpringTestData", "Spring"},
        {TestType::TorsionSpring, 102, "TorsionSpringTestData", "TorsionSpring"},
    };
    // A row added to TestTypes stops this file from compiling until the new type has a row in
    // `cases` as well.
    static_assert(std::size(cases) == std::tuple_size_v<decltype(TestTypes)>);
    for (const auto &c : cases) {
        EXPECT_EQ(static_cast<int32_t>(c.type), c.stored) << c.board;
        // The enumerator names the same type as the tables do.
        EXPECT_EQ(DataBoardName(c.type), QString::fromLatin1(c.board)) << c.stored;
        EXPECT_EQ(TestTypeTable(c.type), QString::fromLatin1(c.specimenTable)) << c.stored;
    }
    // Every row of the tables is a code the enumeration holds.
    std::set<int32_t> enumerated;
    // The loop above goes from the enumeration to the tables; these go the other way. They catch a
    // row whose code has no entry in `cases`, also in TestTypeBoards, whose size the static_assert
    // does not watch.
    for (const auto &c : cases)
        enumerated.insert(c.stored);
    for (const TestTypeInfo &t : TestTypes)
        EXPECT_TRUE(enumerated.count(t.code)) << t.code;
    for (const TestTypeBoard &b : TestTypeBoards)
        EXPECT_TRUE(enumerated.count(b.code)) << b.code;
}
