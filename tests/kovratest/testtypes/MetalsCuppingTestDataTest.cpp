// The metal cupping board: the standard with Type and the main caption, the
// caption of the status refresh, the cupping value typed with Enter, and the
// quick new from Type.
#include "SpringCuppingFixture.h"

#include "kovratest/control/ControlState.h"
#include "kovratest/shell/MainFrameForm.h"

namespace {

class MetalsCupping : public SpringCuppingFixture
{
protected:
    void SetUp() override
    {
        SpringCuppingFixture::SetUp();
        savedRight = nUserRight;
        fCuppingValue = 0;
        bTestRunning = false;
        bReturnRun = false;
    }
    void TearDown() override
    {
        nUserRight = savedRight;
        bTestRunning = false;
        bReturnRun = false;
        SpringCuppingFixture::TearDown();
    }
    int32_t savedRight = 0;
};

// The pick writes Type and, on the machines whose caption names the test,
// the caption by machine, role and the picked standard; no pick keeps Type.
TEST_F(MetalsCupping, StandardPickByMachineAndRole)
{
    TMetalsCuppingTestData &b = cupping();
    shown();
    const struct
    {
        int32_t machine;
        bool rights;
        int32_t right;
        int index;
        const char *caption; // null: unchanged
    } cases[] = {
        {7, false, 0, 1, "微机控制杯突试验机测控系统--[金属杯突试验(E643-78)]"},
        {7, true, 1, 1, "微机控制杯突试验机测控系统(登陆者身份：试验操作员)--[金属杯突试验(E643-78)]"},
        {7, true, 5, 0, "微机控制杯突试验机测控系统(登陆者身份：试验观察员)--[金属杯突试验(GB4156-84)]"},
        {0, false, 0, 0, "微机控制电子万能试验机测控系统--[金属杯突试验(GB4156-84)]"},
        {3, true, 2, 1, "微机屏显液压式万能试验机测量系统(登陆者身份：试验管理员)--[金属杯突试验(E643-78)]"},
        {5, false, 0, 1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.machine * 100 + c.index);
        sys.MachineType = c.machine;
        sys.RightsManagement = c.rights;
        nUserRight = c.right;
        sys.Type = 1 - c.index;
        caption = QStringLiteral("unchanged");
        pick(b.DBComboBox1_7, c.index);
        EXPECT_EQ(sys.Type, c.index);
        EXPECT_EQ(caption, c.caption ? QString::fromUtf8(c.caption) : QStringLiteral("unchanged"));
        EXPECT_EQ(field("试验方法"), c.index ? "E643-78" : "GB4156-84");
    }
    // No standard chosen: Type stays.
    sys.MachineType = 7;
    sys.RightsManagement = false;
    sys.Type = 1;
    b.DBComboBox1_7->setCurrentIndex(-1);
    b.DBComboBox1_7Change();
    EXPECT_EQ(sys.Type, 1);
    EXPECT_EQ(caption, "微机控制杯突试验机测控系统--[金属杯突试验(GB4156-84)]");
}

// The status refresh names the standard of Type (both for any other value)
// after the same machine title and role; with no record set, or on a machine
// whose caption no test changes, the caption stays.
TEST_F(MetalsCupping, StatusRefreshCaption)
{
    TMetalsCuppingTestData &b = cupping();
    shown();
    const struct
    {
        int32_t machine, type;
        bool rights;
        const char *caption;
    } cases[] = {
        {7, 0, false, "微机控制杯突试验机测控系统--[金属杯突试验(GB4156-84)]"},
        {7, 1, false, "微机控制杯突试验机测控系统--[金属杯突试验(E643-78)]"},
        {7, 3, false, "微机控制杯突试验机测控系统--[金属杯突试验(GB4156-84/E643-78)]"},
        {7, 1, true, "微机控制杯突试验机测控系统(登陆者身份：试验操作员)--[金属杯突试验(E643-78)]"},
        {1, 1, false, "微机控制电子万能试验机测控系统--[金属杯突试验(E643-78)]"},
        {5, 1, false, nullptr},
    };
    nUserRight = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.machine * 10 + c.type);
        sys.MachineType = c.machine;
        sys.Type = c.type;
        sys.RightsManagement = c.rights;
        caption = QStringLiteral("unchanged");
        b.UpdateStatus();
        EXPECT_EQ(caption, c.caption ? QString::fromUtf8(c.caption) : QStringLiteral("unchanged"));
    }
    result.fSo = 0;
    b.UpdateStatus();
    EXPECT_EQ(status[1], "试样面积:0mm^2");
    query().Close();
    sys.MachineType = 7;
    caption = QStringLiteral("unchanged");
    b.UpdateStatus();
    EXPECT_EQ(caption, "unchanged");
}

// Enter stores a typed number in the row (posted) and in fCuppingValue; a
// text that is no number is reported and changes nothing; during a test or a
// return the row takes the value but the return's target stays.
TEST_F(MetalsCupping, CuppingValueByHand)
{
    TMetalsCuppingTestData &b = cupping();
    shown();
    DbEdit *value = b.Edit(15);
    type(value, "8.75");
    EXPECT_FLOAT_EQ(fCuppingValue.load(), 8.75f);
    EXPECT_EQ(stored(key(0), "杯突值"), "8.75");
    EXPECT_EQ(query().GetState(), RecordSet::State::Browse);

    for (const char *text : {"", "-", "."}) {
        SCOPED_TRACE(text);
        messages.shown.clear();
        type(value, text);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown.back().icon, MsgIcon::Error);
        EXPECT_FLOAT_EQ(fCuppingValue.load(), 8.75f);
        EXPECT_EQ(field("杯突值"), "8.75");
        EXPECT_EQ(value->text(), "8.75");
        EXPECT_EQ(stored(key(0), "杯突值"), "8.75");
    }

    for (std::atomic<bool> *running : {&bTestRunning, &bReturnRun}) {
        *running = true;
        type(value, "9.5");
        EXPECT_EQ(stored(key(0), "杯突值"), "9.5");
        EXPECT_FLOAT_EQ(fCuppingValue.load(), 8.75f);
        *running = false;
    }

    // The filters: one point, one sign anywhere, no letters; the punch edit takes anything.
    type(b.Edit(13), "1-2.3.a", false);
    EXPECT_EQ(b.Edit(13)->text(), "1-2.3");
    type(b.Edit(14), "x7", false);
    EXPECT_EQ(b.Edit(14)->text(), "7");
    type(b.Edit(10), "R10a", false);
    EXPECT_EQ(b.Edit(10)->text(), "R10a");
}

// Quick new writes the first carried values, and shows and applies the
// standard of Type; the next quick new carries what the save left.
TEST_F(MetalsCupping, QuickNewFromType)
{
    sys.Type = 1;
    sys.MachineType = 7;
    TMetalsCuppingTestData &b = cupping();
    shown();
    const std::pair<const char *, const char *> first[] = {
        {"批号", "/"},   {"材质", "/"}, {"试验温度", "20.0"}, {"试验人", "/"},
        {"润滑质", "/"}, {"厚度", "0"}, {"宽度", "0.0"}};
    for (const auto &[column, text] : first)
        EXPECT_EQ(stored(key(0), column), text) << column;
    EXPECT_EQ(b.DBComboBox1_7->currentText(), "E643-78");
    EXPECT_EQ(sys.Type, 1);
    EXPECT_EQ(caption, "微机控制杯突试验机测控系统--[金属杯突试验(E643-78)]");

    type(b.Edit(13), "1.5");
    b.SaveToolButtonClick();
    sys.Type = 7; // no standard of its own: the list shows none and Type stays
    b.QuickNewToolButtonClick();
    settle();
    EXPECT_EQ(b.nRecordCount, 1);
    EXPECT_EQ(field("厚度"), "1.5");
    EXPECT_EQ(b.DBComboBox1_7->currentIndex(), -1);
    EXPECT_EQ(sys.Type, 7);

    // A date that is no date leaves the stored results loaded; no input of
    // the board gives an area.
    ANALYSISRESULT storedResults{};
    storedResults.fSo = 12.5f;
    storedResults.fFm = 2.5f;
    insertTested("m1", 5, {{"试验日期", "no date"}}, storedResults);
    openRows({"m1"});
    EXPECT_FLOAT_EQ(result.fFm, 2.5f);
    EXPECT_EQ(result.fSo, 0.0f);
    EXPECT_EQ(status[1], "试样面积:0mm^2");
}

// After a tension row (78.54 mm², Lo 50) and on a row whose stored record
// holds an area, a cupping row has neither area nor gauge length on every
// way to it: what a test there records and a restore there stores has
// stress and strain 0.
TEST_F(MetalsCupping, NoAreaOrGaugeLengthOfAnotherSpecimen)
{
    sys.MachineType = 7;
    TMetalsCuppingTestData &b = cupping();
    ANALYSISRESULT tested{};
    tested.fSo = 100;
    tested.fLo = 50;
    insertTested("m1", 5, {}, tested);
    insertTested("m2", 5);
    const auto tensionBefore = [this] {
        StoreShared(result.fSo, 78.54f);
        StoreShared(result.fLo, 50.0f);
        status.clear();
    };
    const auto none = [this](const char *way) {
        EXPECT_EQ(result.fSo, 0.0f) << way;
        EXPECT_EQ(result.fLo, 0.0f) << way;
        EXPECT_EQ(status[1], "试样面积:0mm^2") << way;
    };
    shown();
    tensionBefore();
    openRows({"m1", "m2"});
    ASSERT_EQ(field("Num"), "m1");
    none("open");
    tensionBefore();
    b.FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "m2");
    none("page");

    keepPreviousTest(25);
    restorePreviousTest(b);
    b.SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    ANALYSISRESULT record{};
    ASSERT_TRUE(LoadResultsFromRecord(record, blob("m2", "analysis", table)));
    EXPECT_EQ(record.fSo, 0.0f);
    EXPECT_EQ(record.fLo, 0.0f);
    for (int32_t i = 0; i < 25; ++i) {
        EXPECT_EQ(StressCurve[i], 0.0f) << i;
        EXPECT_EQ(StrainCurve[i], 0.0f) << i;
    }
    EXPECT_EQ(blob("m2", "curve", table), curveBytes(25));

    tensionBefore();
    b.QuickNewToolButtonClick();
    settle();
    none("quick new");
    // A test ends there: its record holds no area or gauge length either.
    endAnalyseAndSave(b, 30);
    ASSERT_FALSE(bDataUnsaved);
    ASSERT_TRUE(LoadResultsFromRecord(record, query().FieldByName("analysis").AsBytes()));
    EXPECT_EQ(record.fSo, 0.0f);
    EXPECT_EQ(record.fLo, 0.0f);
}

} // namespace
