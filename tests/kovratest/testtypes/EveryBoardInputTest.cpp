// Every input of every board on a tested row: a value changed after the
// test (Enter, or the take of 保存 without it) stores what a test of the same
// curve stores on a row that held the value from the start (shown with it),
// every column, the results record and the curve: where a size changed, the
// test end's gauge length (Lo and the deformation at the pre-load) gives way
// to the row's. An input that gives no area or length leaves the
// curve as stored and nothing waits: the next move asks nothing. A size
// given up by no leaves what else was typed on the row.
#include "DataBoardFixture.h"
#include "common/CodeTables.h"
#include "common/InputChecks.h"
#include "kovratest/analysis/ResultWriters.h"
#include "kovratest/analysisboard/UpDownControl.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/testtypes/AdhesiveShearTestDataForm.h"
#include "kovratest/testtypes/BendTestDataForm.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/testtypes/MetalScaffoldingTestDataForm.h"
#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"
#include "kovratest/testtypes/OpenTableForm.h"
#include "kovratest/testtypes/PeelTestDataForm.h"
#include "kovratest/testtypes/PressboardPresspaperTestDataForm.h"
#include "kovratest/testtypes/RubberTensionTestDataForm.h"
#include "kovratest/testtypes/ShearTestDataForm.h"
#include "kovratest/testtypes/SlippageTestDataForm.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/SteelBarsTestDataForm.h"
#include "kovratest/testtypes/SteelStrandTestDataForm.h"
#include "kovratest/testtypes/SteelWireStrandTestDataForm.h"
#include "kovratest/testtypes/TearTestDataForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/testtypes/VehicleWireTestDataForm.h"
#include "kovratest/testtypes/WheelCompressionTestDataForm.h"
#include "kovratest/testtypes/WoodTestDataForm.h"

#include <QFileDialog>
#include <QRadioButton>

#include <cmath>
#include <set>
#include <string_view>

namespace {

struct BoardInput
{
    const char *name;
    int32_t code;
    const char *column;
    const char *typed;
    // The input gives the area or a length the curve is derived on.
    bool size;
    // A list: the value is picked, which is its own Enter.
    bool list = false;
    // The untested row's inputs where they differ from the board's.
    std::map<QString, QString> start = {};
};

const BoardInput BoardInputs[] = {
    {"TensionDiameter", TestType::Tension, "尺寸1", "12", true},
    {"TensionArea", TestType::Tension, "面积", "100", true},
    {"TensionGaugeLength", TestType::Tension, "原始标距", "60", true},
    {"TensionExtensometer", TestType::Tension, "引伸计标距", "40", true},
    {"CompressionDiameter", TestType::Compression, "尺寸1", "12", true},
    {"CompressionGaugeLength", TestType::Compression, "原始标距", "60", true},
    {"TensionLengthAfterFracture", TestType::Tension, "断后标距", "55", false},
    {"TensionAreaAfterFracture", TestType::Tension, "断后面积", "50", false},
    {"BendDiameter", TestType::Bend, "尺寸1", "12", false},
    {"BendSpan", TestType::Bend, "跨距", "80", true},
    {"ShearDiameter", TestType::Shear, "尺寸1", "12", true},
    {"WheelCompressionArea", TestType::WheelCompression, "面积", "120", true},
    {"PeelWidth", TestType::Peel, "宽度", "20", false},
    {"SteelStrandWireCount", TestType::SteelStrand, "钢丝数目", "3", true, true},
    {"SteelStrandArea", TestType::SteelStrand, "面积", "120", true},
    {"SteelStrandGaugeLength", TestType::SteelStrand, "原始标距", "600", true},
    {"SteelStrandExtensometer", TestType::SteelStrand, "引伸计标距", "400", true},
    {"SteelStrandLengthAfterFracture", TestType::SteelStrand, "断后标距", "550", false},
    {"SteelWireDiameter", TestType::SteelWireStrand, "钢丝直径", "12", true},
    {"SteelWireArea", TestType::SteelWireStrand, "面积", "113.1", true},
    {"SteelWireGaugeLength", TestType::SteelWireStrand, "原始标距", "60", true},
    {"SteelWireExtensometer", TestType::SteelWireStrand, "引伸计标距", "40", true},
    {"SteelWireLengthAfterFracture", TestType::SteelWireStrand, "断后标距", "55", false},
    {"SteelWireAreaAfterFracture", TestType::SteelWireStrand, "断后面积", "50", false},
    {"SteelBarsDiameter", TestType::SteelBars, "钢棒直径", "12", true},
    {"SteelBarsArea", TestType::SteelBars, "面积", "113.1", true},
    {"SteelBarsGaugeLength", TestType::SteelBars, "原始标距", "60", true},
    {"SteelBarsLengthAfterFracture", TestType::SteelBars, "断后标距", "55", false},
    {"VehicleWireArea", TestType::VehicleWire, "面积", "12", true},
    {"RubberWidth", TestType::RubberTension, "宽度", "8", true},
    {"RubberThickness", TestType::RubberTension, "厚度", "3", true},
    {"RubberGaugeLength", TestType::RubberTension, "原始标距", "30", true},
    {"AdhesiveShearWidth", TestType::AdhesiveShear, "宽度", "20", true},
    {"AdhesiveShearLength", TestType::AdhesiveShear, "长度", "10", true},
    {"WoodArea", TestType::Wood, "面积", "50", true},
    {"CuppingThickness", TestType::MetalsCupping, "厚度", "1.5", false},
    {"CuppingWidth", TestType::MetalsCupping, "宽度", "90", false},
    {"CuppingMethod", TestType::MetalsCupping, "试验方法", "E643-78", false, true},
    {"CuppingValue", TestType::MetalsCupping, "杯突值", "9.5", false},
    {"PressboardWidth", TestType::PressboardPresspaper, "ω", "12", true},
    {"PressboardThickness", TestType::PressboardPresspaper, "α", "3", true},
    {"PressboardArea", TestType::PressboardPresspaper, "S", "30", true, false, {{"S", "20"}}},
};

void PrintTo(const BoardInput &c, std::ostream *out)
{
    *out << c.name;
}

// The inputs of an untested row of the board before anything is typed.
std::map<QString, QString> untestedRow(int32_t code)
{
    switch (code) {
    case TestType::Tension:
        return {
            {"形状", "圆材"}, {"尺寸1", "10"}, {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}};
    case TestType::Compression:
    case TestType::Shear:
        return {{"形状", "圆材"}, {"尺寸1", "10"}, {"面积", "78.54"}, {"原始标距", "50"}};
    case TestType::Bend:
        return {{"形状", "圆材"}, {"尺寸1", "10"}, {"跨距", "100"}};
    case TestType::WheelCompression:
        return {{"面积", "100"}};
    case TestType::Peel:
        return {{"宽度", "25"}};
    case TestType::SteelStrand:
        return {{"钢丝数目", "7"},
                {"钢丝直径", "5"},
                {"面积", "137.44"},
                {"原始标距", "500"},
                {"引伸计标距", "500"}};
    case TestType::SteelWireStrand:
        return {{"钢丝直径", "10"}, {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}};
    case TestType::SteelBars:
        return {{"钢棒直径", "10"}, {"面积", "78.54"}, {"原始标距", "50"}, {"引伸计标距", "50"}};
    case TestType::VehicleWire:
        return {{"面积", "10"}};
    case TestType::RubberTension:
        return {{"宽度", "6"}, {"厚度", "2"}, {"原始标距", "25"}};
    case TestType::AdhesiveShear:
        return {{"宽度", "25"}, {"长度", "12.5"}};
    case TestType::Wood:
        return {{"面积", "40"}};
    case TestType::PressboardPresspaper:
        return {{"ω", "10"}, {"α", "2"}};
    default:
        return {};
    }
}

std::unique_ptr<TDataBoardFrame> boardOf(int32_t code)
{
    switch (code) {
    case TestType::Tension:
        return std::make_unique<TTensionTestData>();
    case TestType::Compression:
        return std::make_unique<TCompressionTestData>();
    case TestType::Bend:
        return std::make_unique<TBendTestData>();
    case TestType::Shear:
        return std::make_unique<TShearTestData>();
    case TestType::WheelCompression:
        return std::make_unique<TWheelCompressionTestData>();
    case TestType::Peel:
        return std::make_unique<TPeelTestData>();
    case TestType::SteelStrand:
        return std::make_unique<TSteelStrandTestData>();
    case TestType::SteelWireStrand:
        return std::make_unique<TSteelWireStrandTestData>();
    case TestType::SteelBars:
        return std::make_unique<TSteelBarsTestData>();
    case TestType::VehicleWire:
        return std::make_unique<TVehicleWireTestData>();
    case TestType::RubberTension:
        return std::make_unique<TRubberTensionTestData>();
    case TestType::Tear:
        return std::make_unique<TTearTestData>();
    case TestType::AdhesiveShear:
        return std::make_unique<TAdhesiveShearTestData>();
    case TestType::Wood:
        return std::make_unique<TWoodTestData>();
    case TestType::MetalsCupping:
        return std::make_unique<TMetalsCuppingTestData>();
    case TestType::PressboardPresspaper:
        return std::make_unique<TPressboardPresspaperTestData>();
    case TestType::MetalScaffolding:
        return std::make_unique<TMetalScaffoldingTestData>();
    case TestType::Slippage:
        return std::make_unique<TSlippageTestData>();
    case TestType::Spring:
        return std::make_unique<TSpringTestData>();
    default:
        return nullptr;
    }
}

enum class Take { Enter, Save };

// A board of the table made, and its tested rows.
class EveryBoardRows : public DataBoardFixture
{
protected:
    using Row = std::map<QString, QString>;

    void TearDown() override
    {
        board.reset();
        DataBoardFixture::TearDown();
    }

    template <class Control> Control *input(const char *column) const
    {
        for (Control *control : board->findChildren<Control *>())
            if (control->DataField() == QString::fromUtf8(column))
                return control;
        return nullptr;
    }

    // The operator gives the input its value: typed (with Enter or not), or picked.
    void give(const BoardInput &c, bool enter)
    {
        const QString value = QString::fromUtf8(c.typed);
        if (!c.list) {
            type(input<DbEdit>(c.column), value, enter);
            return;
        }
        DbComboBox *list = input<DbComboBox>(c.column);
        const int index = list->findText(value);
        ASSERT_GE(index, 0) << c.column;
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // A test ended on the shown row, analysed as a test end analyses it and
    // saved; `atEnd` as the end leaves the gauge length: Lo and the
    // deformation at the pre-load.
    void testOnRow(bool atEnd)
    {
        recordEndedTest();
        if (atEnd && result.fLo > 0)
            result.fLo += 0.02f;
        DeriveStressAndStrain(nCurveCount.load());
        WaitingTest::Begin();
        Analysis()->ClearResults();
        Analysis()->AutoAnalyze();
        board->SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }

    // The board of the input's code, two untested rows v1 and v2 of its
    // table shown, v1 current; the analysis marks every point, its modulus
    // between 10 and 50 % of the maximum force.
    void openTwoRows(const BoardInput &c)
    {
        analysisPara.ModulusPoint1 = 10;
        analysisPara.ModulusPoint2 = 50;
        for (auto &row : analysis->Rows)
            row.CheckBox->setChecked(true);
        sys.CurrentTestType = c.code;
        board = boardOf(c.code);
        ASSERT_NE(board, nullptr);
        table = TestTypeTable(c.code);
        if (c.list)
            ASSERT_NE(input<DbComboBox>(c.column), nullptr) << c.column;
        else
            ASSERT_NE(input<DbEdit>(c.column), nullptr) << c.column;
        for (const char *num : {"v1", "v2"}) {
            Row values = c.start.empty() ? untestedRow(c.code) : c.start;
            values["Num"] = num;
            values["批号"] = "B1";
            values["试验状态"] = "未完成";
            insertRow(table, values);
        }
        board->show();
        settle();
        openRowsOn(*board, table, {"v1", "v2"});
        ASSERT_EQ(field("Num"), "v1");
    }

    // The board of the code made anew over the one untested row v1 of its
    // table (`values` its inputs), shown and opened.
    void showUntestedRow(int32_t code, Row values)
    {
        query().Close();
        board.reset();
        table = TestTypeTable(code);
        exec("delete from " + DbConnection::QuoteName(table));
        sys.CurrentTestType = code;
        board = boardOf(code);
        values["Num"] = "v1";
        values["试验状态"] = "未完成";
        insertRow(table, values);
        board->show();
        settle();
        openRowsOn(*board, table, {"v1"});
    }

    std::unique_ptr<TDataBoardFrame> board;
    QString table;
};

class EveryBoardInput : public EveryBoardRows,
                        public ::testing::WithParamInterface<std::tuple<BoardInput, Take>>
{
};

TEST_P(EveryBoardInput, StoresWhatATestOnTheTypedValueStores)
{
    const auto &[c, take] = GetParam();
    openTwoRows(c);
    if (HasFatalFailure())
        return;

    // v2 holds the value before its test, shown again with it.
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v2");
    give(c, true);
    settle();
    ASSERT_FALSE(bDataUnsaved);
    board->FindPriorSpeedBtnClick();
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v2");
    testOnRow(false);
    const Row expected = row("v2", table);

    // v1 is tested, then given the value.
    board->FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v1");
    testOnRow(c.size);
    const Row tested = row("v1", table);
    give(c, take == Take::Enter);
    settle();
    if (!c.size) {
        EXPECT_FALSE(bDataUnsaved);
    }
    board->SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    messages.shown.clear();
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v2");
    EXPECT_TRUE(messages.shown.empty());

    const Row corrected = row("v1", table);
    if (!c.size) {
        EXPECT_EQ(corrected.at("curve"), tested.at("curve"));
    }
    expectSameRow(corrected, expected);
}

// A and Z are measured on the specimen: a curve brought back onto a row
// that holds Lu and Su leaves them in its record as its columns show them.
TEST_F(EveryBoardInput, RestoreKeepsTheMeasuredValuesAfterFracture)
{
    showUntestedRow(TestType::SteelWireStrand, untestedRow(TestType::SteelWireStrand));
    type(input<DbEdit>("断后标距"), "55");
    type(input<DbEdit>("断后面积"), "50");
    settle();
    ASSERT_FALSE(bDataUnsaved);
    keepPreviousTest(300);
    restorePreviousTest(*board);
    board->SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);

    ANALYSISRESULT stored{};
    ASSERT_TRUE(SetAnalysisResultBytes(stored, blob("v1", "analysis", table)));
    EXPECT_FLOAT_EQ(stored.fA, 10.0f);
    EXPECT_EQ(field("断后伸长率").toFloat(), stored.fA);
    // (78.54 - 50) / 78.54, shown with two decimals.
    EXPECT_NEAR(stored.fZ, 36.34f, 0.005f);
    EXPECT_EQ(field("断面收缩率"), "36.34");
}

// An area taken on a board whose area has no shown text of its own (Enter,
// or the leave that takes the typing without it) shows in the status bar at
// once with its number: the pressboard's ω×α, else S, else 0.
TEST_F(EveryBoardInput, AnAreaTakenShowsInTheStatusBar)
{
    struct Case
    {
        int32_t code;
        const char *column;
        const char *typed;
        Row start;
        const char *status;
    };
    const Case cases[] = {
        {TestType::WheelCompression, "面积", "120", {{"面积", "100"}}, "试样面积:120mm^2"},
        {TestType::VehicleWire, "面积", "12.5", {{"面积", "10"}}, "试样面积:12.5mm^2"},
        {TestType::AdhesiveShear, "宽度", "20", {{"宽度", "25"}, {"长度", "12.5"}}, "试样面积:250mm^2"},
        {TestType::AdhesiveShear, "长度", "10", {{"宽度", "25"}, {"长度", "12.5"}}, "试样面积:250mm^2"},
        {TestType::PressboardPresspaper, "ω", "12", {{"ω", "10"}, {"α", "2"}}, "试样面积:24mm^2"},
        {TestType::PressboardPresspaper, "α", "3", {{"ω", "10"}, {"α", "2"}, {"S", "20"}}, "试样面积:30mm^2"},
        {TestType::PressboardPresspaper, "S", "30", {{"S", "20"}}, "试样面积:30mm^2"},
        {TestType::PressboardPresspaper, "ω", "", {{"ω", "10"}, {"α", "2"}, {"S", "20"}}, "试样面积:20mm^2"},
        {TestType::PressboardPresspaper, "S", "", {{"S", "20"}}, "试样面积:0mm^2"},
    };
    for (const Case &c : cases) {
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.code << " " << c.column << " '" << c.typed << "'"
                                            << (enter ? " + Enter" : " left"));
            showUntestedRow(c.code, c.start);
            status[1] = QStringLiteral("试样面积:mm^2");
            DbEdit *edit = input<DbEdit>(c.column);
            ASSERT_NE(edit, nullptr);
            type(edit, QString::fromUtf8(c.typed), enter);
            if (!enter)
                emit edit->editingFinished();
            EXPECT_EQ(status[1].toStdString(), c.status);
        }
    }
}

// A specimen size taken by Enter shows in the status bar as the show and the
// main window's activation of the same row then show it: in the settings'
// area format (four significant digits here) where the board's Enter writes
// 面积 with it, "###0.#" on the others.
TEST_F(EveryBoardInput, TheEnterTheShowAndTheActivationShowOneStatus)
{
    struct Case
    {
        int32_t code;
        const char *column;
        const char *typed;
        const char *status;
    };
    const Case cases[] = {
        {TestType::Tension, "尺寸1", "10.5", "试样面积:86.59mm^2"},
        {TestType::Compression, "尺寸1", "10.5", "试样面积:86.59mm^2"},
        {TestType::Shear, "尺寸1", "10.5", "试样面积:86.59mm^2"},
        {TestType::SteelStrand, "面积", "98.76", "试样面积:98.76mm^2"},
        {TestType::SteelWireStrand, "钢丝直径", "5", "试样面积:19.63mm^2"},
        {TestType::SteelBars, "钢棒直径", "5", "试样面积:19.63mm^2"},
        {TestType::Wood, "面积", "12.34", "试样面积:12.34mm^2"},
        {TestType::RubberTension, "宽度", "6.5", "试样面积:13mm^2"},
        {TestType::RubberTension, "厚度", "2.25", "试样面积:13.5mm^2"},
        {TestType::WheelCompression, "面积", "120.5", "试样面积:120.5mm^2"},
        {TestType::VehicleWire, "面积", "12.5", "试样面积:12.5mm^2"},
        {TestType::AdhesiveShear, "宽度", "20", "试样面积:250mm^2"},
        {TestType::Peel, "宽度", "20.5", "试样宽度:20.5mm"},
        {TestType::PressboardPresspaper, "ω", "12", "试样面积:24mm^2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.column << " " << c.typed);
        showUntestedRow(c.code, untestedRow(c.code));
        status[1] = "x";
        type(input<DbEdit>(c.column), QString::fromUtf8(c.typed));
        EXPECT_EQ(status[1].toStdString(), c.status);
        board->SaveToolButtonClick();
        settle();
        status[1] = "x";
        openRowsOn(*board, table, {"v1"});
        EXPECT_EQ(status[1].toStdString(), c.status) << "shown";
        status[1] = "x";
        board->ShowSpecimenTextOfShownRow();
        EXPECT_EQ(status[1].toStdString(), c.status) << "activated";
    }
}

// A value that gives no size (the tester) typed on a tested and saved row,
// then a size given, which waits, then no to the page's question: the size
// and what it gave go back as stored, the tester stays. The row holds what
// the stored row holds with the tester typed on it; nothing more is asked.
class EveryBoardSizeGivenUp : public EveryBoardRows, public ::testing::WithParamInterface<BoardInput>
{
};

TEST_P(EveryBoardSizeGivenUp, AValueTypedBeforeStays)
{
    const BoardInput &c = GetParam();
    openTwoRows(c);
    if (HasFatalFailure())
        return;
    DbEdit *tester = input<DbEdit>("试验人");
    ASSERT_NE(tester, nullptr);

    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v2");
    testOnRow(false);
    type(tester, "Li");
    board->SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const Row expected = row("v2", table);

    board->FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v1");
    testOnRow(false);
    const Row tested = row("v1", table);
    type(tester, "Li");
    give(c, true);
    settle();
    ASSERT_TRUE(bDataUnsaved);
    messages.shown.clear();
    messages.answers = {MsgAnswer::No};
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v2");
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(bDataUnsaved);

    const Row givenUp = row("v1", table);
    EXPECT_EQ(givenUp.at(c.column), tested.at(c.column));
    EXPECT_EQ(givenUp.at("curve"), tested.at("curve"));
    expectSameRow(givenUp, expected);
}

// A result typed on a row never tested (no results record) survives a page
// away and back: the size given afterwards computes from it, and the row
// holds what a row given the same result and size without the page holds.
struct TypedResult
{
    const char *name;
    int32_t code;
    const char *result;
    const char *typed;
    // A result computed from it (none: nothing is), and the size input it follows.
    const char *computed;
    const char *size;
    const char *sizeTyped;
    // The rows' inputs where they differ from the board's untested row.
    std::map<QString, QString> start = {};
    // The load sensor's capacity: kN above 5.
    double capacity = 100;
    // The computed column's text, where the case pins it.
    const char *computedText = nullptr;
    // On a tested row the size gives the curve's value in place of the typed one.
    bool curveOnTestedRow = false;
};

const std::map<QString, QString> PlateRow{{"形状", "板材"}, {"尺寸1", "10"},    {"尺寸2", "5"},
                                          {"面积", "50"},   {"原始标距", "50"}, {"引伸计标距", "50"}};

std::map<QString, QString> vehicleWireMethod(const char *method)
{
    return {{"面积", "10"}, {"试验方法", QString::fromUtf8(method)}};
}

const TypedResult TypedResults[] = {
    {"Tear", TestType::Tear, "最大力", "100", "撕裂强度", "厚度", "4", {{"厚度", "2"}}},
    {"TearInNewtons", TestType::Tear, "最大力", "100", "撕裂强度", "厚度", "4", {{"厚度", "2"}}, 5},
    {"RubberMaxForce", TestType::RubberTension, "最大力", "120", "拉伸强度", "宽度", "8"},
    {"RubberMaxForceThickness", TestType::RubberTension, "最大力", "120", "拉伸强度", "厚度", "3"},
    {"RubberBreakForce", TestType::RubberTension, "断裂力", "100", "断裂拉伸强度", "宽度", "8"},
    {"RubberBreakDeformation", TestType::RubberTension, "拉断时伸长", "100", "拉断伸长率", "原始标距", "50"},
    {"RubberYieldForce", TestType::RubberTension, "屈服力", "50", "屈服点拉伸应力", "宽度", "8", {}, 5},
    {"RubberYieldDeformation", TestType::RubberTension, "屈服点伸长", "20", "屈服点伸长率", "原始标距", "50"},
    {"AdhesiveShear", TestType::AdhesiveShear, "最大力", "1000", "拉伸剪切强度", "宽度", "20"},
    {"Tension", TestType::Tension, "最大力", "30", "抗拉强度", "面积", "100"},
    {"TensionRp", TestType::Tension, "规定非比例延伸力", "20", "规定非比例延伸强度", "面积", "100"},
    {"TensionRp1",
     TestType::Tension,
     "规定非比例延伸力1",
     "20",
     "规定非比例延伸强度1",
     "面积",
     "100",
     {},
     100,
     "200"},
    {"TensionRp1Thickness", TestType::Tension, "规定非比例延伸力1", "20", "规定非比例延伸强度1", "尺寸2",
     "10", PlateRow, 100, "200"},
    {"Compression", TestType::Compression, "最大压缩力", "30", "抗压强度", "尺寸1", "12"},
    {"Bend", TestType::Bend, "最大力", "10", "抗弯强度", "跨距", "80"},
    {"Shear", TestType::Shear, "最大力", "30", "剪切强度", "尺寸1", "12"},
    {"WheelCompression", TestType::WheelCompression, "最大压缩力", "30", "抗压强度", "面积", "120"},
    {"SteelStrand", TestType::SteelStrand, "最大力", "200", "抗拉强度", "面积", "120"},
    {"SteelWire", TestType::SteelWireStrand, "最大力", "100", "抗拉强度", "面积", "113.1"},
    {"SteelBars", TestType::SteelBars, "最大力", "100", "抗拉强度", "面积", "113.1"},
    {"SteelStrandMaxForceElongation",
     TestType::SteelStrand,
     "最大力总伸长",
     "5",
     nullptr,
     "面积",
     "120",
     {},
     100,
     nullptr,
     true},
    {"SteelWireMaxForceElongation",
     TestType::SteelWireStrand,
     "最大力总伸长",
     "5",
     nullptr,
     "面积",
     "113.1",
     {},
     100,
     nullptr,
     true},
    {"SteelBarsMaxForceElongation",
     TestType::SteelBars,
     "最大力总伸长",
     "5",
     nullptr,
     "面积",
     "113.1",
     {},
     100,
     nullptr,
     true},
    {"Peel", TestType::Peel, "最大力", "100", "最大剥离强度", "宽度", "20", {}, 100, "5.00", true},
    {"VehicleWire",
     TestType::VehicleWire,
     "导体附件最大力",
     "5",
     "导体附件抗拉强度",
     "面积",
     "12.5",
     {{"面积", "10"}, {"试验方法", "导体附件抗拉强度试验"}}},
    {"VehicleWireLock", TestType::VehicleWire, "自锁装置拔出力", "5", nullptr, "面积", "12.5",
     vehicleWireMethod("自锁装置强度试验"), 100, nullptr, true},
    {"VehicleWireLockAfterPlugging", TestType::VehicleWire, "自锁装置拔出力", "5", nullptr, "面积", "12.5",
     vehicleWireMethod("拔插试验及自锁装置强度试验"), 100, nullptr, true},
    {"VehicleWireSheathInsert", TestType::VehicleWire, "插入护套力", "5", nullptr, "面积", "12.5",
     vehicleWireMethod("插接件插入护套力试验"), 100, nullptr, true},
    {"VehicleWireSheathHold", TestType::VehicleWire, "护套保持力", "5", nullptr, "面积", "12.5",
     vehicleWireMethod("插接件在护套中的保持力试验"), 100, nullptr, true},
    {"Pressboard", TestType::PressboardPresspaper, "F", "1", "σ", "ω", "12"},
    {"Wood",
     TestType::Wood,
     "最大力",
     "1000",
     "强度",
     "宽度",
     "40",
     {{"测试项目", "内结合强度"}, {"长度", "50"}, {"宽度", "50"}}},
};

void PrintTo(const TypedResult &c, std::ostream *out)
{
    *out << c.name;
}

class EveryBoardTypedResult : public EveryBoardRows, public ::testing::WithParamInterface<TypedResult>
{
protected:
    // The result typed with Enter, then the size with Enter, and 保存.
    void typeResultAndSize(const TypedResult &c, const std::function<void()> &between)
    {
        type(input<DbEdit>(c.result), QString::fromUtf8(c.typed));
        settle();
        ASSERT_FALSE(bDataUnsaved);
        between();
        type(input<DbEdit>(c.size), QString::fromUtf8(c.sizeTyped));
        settle();
        board->SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }
    // The board of the case over v1 and v2, on v2.
    void openOnSecondRow(const TypedResult &c)
    {
        sys.CurMaxLoad = c.capacity;
        openTwoRows({c.name, c.code, c.size, c.sizeTyped, true, false, c.start});
        if (HasFatalFailure())
            return;
        board->FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "v2");
    }
};

TEST_P(EveryBoardTypedResult, StaysOverAPageAndTheSizeComputesFromIt)
{
    const TypedResult &c = GetParam();
    sys.CurMaxLoad = c.capacity;
    openTwoRows({c.name, c.code, c.size, c.sizeTyped, true, false, c.start});
    if (HasFatalFailure())
        return;
    ASSERT_NE(input<DbEdit>(c.result), nullptr) << c.result;
    ASSERT_TRUE(input<DbEdit>(c.result)->isEnabled());

    // v2: the result and the size typed one after the other.
    board->FindNextSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v2");
    typeResultAndSize(c, [] {});
    if (HasFatalFailure())
        return;
    const Row expected = row("v2", table);
    const auto stored = [](const Row &r, const char *column) {
        return QString::fromUtf8(QByteArray::fromHex(r.at(QString::fromUtf8(column)).toLatin1()));
    };
    // The typed value stays, and what it gives is there to compare.
    const double typed = QString::fromUtf8(c.typed).toDouble();
    EXPECT_DOUBLE_EQ(stored(expected, c.result).toDouble(), typed);
    if (c.computed)
        EXPECT_GT(stored(expected, c.computed).toDouble(), 0) << c.computed;
    if (c.computedText)
        EXPECT_EQ(stored(expected, c.computed).toStdString(), c.computedText);

    // v1: a page away and back between them; nothing waits, nothing is asked.
    board->FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v1");
    typeResultAndSize(c, [this] {
        messages.shown.clear();
        board->FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "v2");
        board->FindPriorSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "v1");
        EXPECT_TRUE(messages.shown.empty());
    });
    if (HasFatalFailure())
        return;
    EXPECT_DOUBLE_EQ(input<DbEdit>(c.result)->text().toDouble(), typed);
    expectSameRow(row("v1", table), expected);
}

INSTANTIATE_TEST_SUITE_P(Results, EveryBoardTypedResult, ::testing::ValuesIn(TypedResults),
                         [](const ::testing::TestParamInfo<TypedResult> &info) { return info.param.name; });

// On a tested row the same typing leaves the analysis its say: the size
// writes the curve's value in place of the typed one, and the row holds
// what the tested row given the size alone holds.
class TestedRowTypedResult : public EveryBoardTypedResult
{
};

TEST_P(TestedRowTypedResult, TheSizeGivesTheCurvesValue)
{
    const TypedResult &c = GetParam();
    openOnSecondRow(c);
    if (HasFatalFailure())
        return;
    testOnRow(false);
    type(input<DbEdit>(c.size), QString::fromUtf8(c.sizeTyped));
    settle();
    board->SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const Row expected = row("v2", table);

    board->FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v1");
    testOnRow(false);
    typeResultAndSize(c, [] {});
    if (HasFatalFailure())
        return;
    expectSameRow(row("v1", table), expected);
}

// The cases of a table that a test takes.
template <typename Case, size_t N, typename Takes>
std::vector<Case> casesWhere(const Case (&table)[N], Takes takes)
{
    std::vector<Case> cases;
    std::copy_if(std::begin(table), std::end(table), std::back_inserter(cases), takes);
    return cases;
}

std::vector<TypedResult> testedRowCases()
{
    return casesWhere(TypedResults, [](const TypedResult &c) { return c.curveOnTestedRow; });
}

INSTANTIATE_TEST_SUITE_P(Results, TestedRowTypedResult, ::testing::ValuesIn(testedRowCases()),
                         [](const ::testing::TestParamInfo<TypedResult> &info) { return info.param.name; });

// The same result typed on v1 and saved, the row exported with 另存数据 and
// brought back through 打开记录集: the row the import makes holds the curve
// of no points the file carries, which makes it no tested row. The result
// stays typed there, and the size given afterwards computes from it as on v2.
class ImportedTypedResult : public EveryBoardTypedResult
{
};

TEST_P(ImportedTypedResult, StaysAndTheSizeComputesFromIt)
{
    const TypedResult &c = GetParam();
    openOnSecondRow(c);
    if (HasFatalFailure())
        return;
    typeResultAndSize(c, [] {});
    if (HasFatalFailure())
        return;
    const Row expected = row("v2", table);

    board->FindPriorSpeedBtnClick();
    settle();
    ASSERT_EQ(field("Num"), "v1");
    type(input<DbEdit>(c.result), QString::fromUtf8(c.typed));
    settle();
    board->SaveToolButtonClick();
    settle();
    const QString file = dir.filePath("v1.txt");
    {
        const ScopedValue save(TDataBoardFrame::RunSaveDialog, [file](QFileDialog &) { return file; });
        board->SaveAsToolButtonClick();
    }
    {
        const ScopedValue modal(TDataBoardFrame::RunModal, [&file](QDialog &dialog) {
            auto &open = static_cast<TOpenTable &>(dialog);
            open.show();
            open.FileModeRadioBtn->click();
            open.FileNameEdit->setText(file);
            open.BitBtn1->click();
            return open.result();
        });
        board->OpenToolButtonClick();
        settle();
    }
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    const QString imported = field("Num");
    ASSERT_NE(imported, "v1");
    ASSERT_FALSE(query().FieldByName("curve").AsBytes().isEmpty());

    const double typed = QString::fromUtf8(c.typed).toDouble();
    EXPECT_DOUBLE_EQ(input<DbEdit>(c.result)->text().toDouble(), typed);
    type(input<DbEdit>(c.size), QString::fromUtf8(c.sizeTyped));
    settle();
    board->SaveToolButtonClick();
    settle();
    ASSERT_FALSE(bDataUnsaved);
    const Row stored = row(imported, table);
    for (const char *column : {c.result, c.size, c.computed}) {
        if (!column)
            continue;
        const QString name = QString::fromUtf8(column);
        EXPECT_EQ(QByteArray::fromHex(stored.at(name).toLatin1()),
                  QByteArray::fromHex(expected.at(name).toLatin1()))
            << column;
    }
}

// The peel board recomputes its forces from the curve unless its results
// are typed: the curve of no points would leave them empty.
INSTANTIATE_TEST_SUITE_P(Results, ImportedTypedResult,
                         ::testing::ValuesIn(casesWhere(TypedResults,
                                                        [](const TypedResult &c) {
                                                            return std::string_view(c.name) == "Peel";
                                                        })),
                         [](const ::testing::TestParamInfo<TypedResult> &info) { return info.param.name; });

std::vector<BoardInput> sizeInputs()
{
    return casesWhere(BoardInputs, [](const BoardInput &c) { return c.size; });
}

INSTANTIATE_TEST_SUITE_P(Inputs, EveryBoardSizeGivenUp, ::testing::ValuesIn(sizeInputs()),
                         [](const ::testing::TestParamInfo<BoardInput> &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Inputs, EveryBoardInput,
                         ::testing::Combine(::testing::ValuesIn(BoardInputs),
                                            ::testing::Values(Take::Enter, Take::Save)),
                         [](const ::testing::TestParamInfo<std::tuple<BoardInput, Take>> &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Take::Enter ? "Enter" : "Save");
                         });

// Every result a board shows (the writers' columns of its type, ResultColumns,
// and the pressboard's compressibility) typed on a row never tested, a page
// away and back, Enter in every numeric input of the board (each its own
// case, on its own untested row), 保存: the stored row holds each value as
// typed, the input's too, except what the board computes from the row (a
// strength from its force and the row's sizes, an elongation from its
// lengths), which then equals that computed on the stored cells. The same
// row then goes through it twice more, each time with new values: typed and
// saved before the page, and typed after that save; no save makes the row a
// tested one. Tension's Ag, Agt and modulus come from the curve alone and
// are not the operator's to keep.
using StoredCells = std::function<double(const char *column)>;

// A result the board computes from cells of the row, where every one of
// them is there (not 0); empty where the value is none (not above 0).
struct Computed
{
    const char *column;
    std::vector<const char *> from;
    // The value over the stored cells; k the force unit's factor into N.
    std::function<double(const StoredCells &, double k)> value;
    // The text's rounding: strengths two decimals, elongations by the settings' steps.
    double tolerance = 0.0051;
    // Computed only by an Enter in one of these (none: by its sources' own).
    std::vector<const char *> by = {};
};

Computed overArea(const char *strength, const char *force, const char *area = "面积")
{
    return {strength, {force, area}, [=](const StoredCells &c, double k) { return k * c(force) / c(area); }};
}

// A force stored in N whatever the sensor: the strength is N over the size.
Computed newtonsOver(const char *strength, const char *force, std::vector<const char *> sizes)
{
    std::vector<const char *> from{force};
    from.insert(from.end(), sizes.begin(), sizes.end());
    return {strength, from, [=](const StoredCells &c, double) {
                double size = 1;
                for (const char *column : sizes)
                    size *= c(column);
                return c(force) / size;
            }};
}

Computed elongation(const char *column, const char *length, const char *over, bool afterFracture)
{
    return {column,
            {length, over},
            [=](const StoredCells &c, double) {
                return afterFracture ? (c(length) - c(over)) * 100 / c(over) : c(length) * 100 / c(over);
            },
            0.51};
}

std::vector<Computed> computedResults(int32_t code, const std::map<QString, QString> &start)
{
    const Computed z{
        "断面收缩率",
        {"断后面积", "面积"},
        [](const StoredCells &c, double) { return (c("面积") - c("断后面积")) / c("面积") * 100; },
        0.51};
    const Computed a = elongation("断后伸长率", "断后标距", "原始标距", true);
    std::vector<Computed> steel{
        overArea("抗拉强度", "最大力"),
        overArea("规定非比例延伸强度", "规定非比例延伸力"),
        overArea("规定总延伸强度", "规定总延伸力"),
        a,
        // Written with Rm or Rp: a strength typed computes nothing.
        {"屈强比",
         {"规定非比例延伸强度", "抗拉强度"},
         [](const StoredCells &c, double) { return c("规定非比例延伸强度") / c("抗拉强度"); },
         0.0051,
         {"最大力", "规定非比例延伸力", "面积", "钢丝直径", "钢棒直径", "引伸计标距"}}};
    switch (code) {
    case TestType::Tension:
        return {overArea("抗拉强度", "最大力"),
                overArea("上屈服强度", "上屈服力"),
                overArea("下屈服强度", "下屈服力"),
                overArea("规定非比例延伸强度", "规定非比例延伸力"),
                overArea("规定非比例延伸强度1", "规定非比例延伸力1"),
                overArea("规定总延伸强度", "规定总延伸力"),
                z,
                a};
    case TestType::Compression:
        return {overArea("抗压强度", "最大压缩力"), overArea("压缩屈服强度", "压缩屈服力"),
                overArea("规定非比例压缩应力", "规定非比例压缩力"),
                overArea("规定总压缩应力", "规定总压缩力")};
    case TestType::Bend:
        // The round bar: 8 F L / (π d³).
        return {{"抗弯强度", {"最大力", "跨距", "尺寸1"}, [](const StoredCells &c, double k) {
                     return 8 * k * c("最大力") * c("跨距") / (3.1415926 * std::pow(c("尺寸1"), 3));
                 }}};
    case TestType::Shear:
        return {{"剪切强度", {"最大力", "面积"}, [](const StoredCells &c, double k) {
                     return k * c("最大力") / (2 * c("面积"));
                 }}};
    case TestType::WheelCompression:
        return {overArea("抗压强度", "最大压缩力")};
    case TestType::Peel: {
        // A force's Enter computes nothing: the width's computes the three.
        std::vector<Computed> peel{newtonsOver("最大剥离强度", "最大力", {"宽度"}),
                                   newtonsOver("最小剥离强度", "最小力", {"宽度"}),
                                   newtonsOver("平均剥离强度", "平均力", {"宽度"})};
        for (Computed &strength : peel)
            strength.by = {"宽度"};
        return peel;
    }
    case TestType::SteelWireStrand:
        steel.push_back(z);
        return steel;
    case TestType::SteelStrand:
    case TestType::SteelBars:
        return steel;
    case TestType::VehicleWire:
        // Only the conductor attachment's method has a strength.
        if (start.count("试验方法") && start.at("试验方法") == "导体附件抗拉强度试验")
            return {overArea("导体附件抗拉强度", "导体附件最大力")};
        return {};
    case TestType::Tear:
        return {newtonsOver("撕裂强度", "最大力", {"厚度"})};
    case TestType::RubberTension:
        return {overArea("拉伸强度", "最大力", "宽度×厚度"), overArea("断裂拉伸强度", "断裂力", "宽度×厚度"),
                overArea("屈服点拉伸应力", "屈服力", "宽度×厚度"),
                elongation("拉断伸长率", "拉断时伸长", "原始标距", false),
                elongation("屈服点伸长率", "屈服点伸长", "原始标距", false)};
    case TestType::AdhesiveShear:
        return {newtonsOver("拉伸剪切强度", "最大力", {"宽度", "长度"})};
    case TestType::PressboardPresspaper:
        return {overArea("σ", "F", "面积ωα")};
    case TestType::Wood:
        // 静曲强度: 1.5 F l / (b t²); 内结合强度: F / (L b); F in N.
        if (start.count("测试项目") && start.at("测试项目") == "静曲强度和弹性模量")
            return {{"强度", {"最大力", "支座间距", "宽度", "厚度"}, [](const StoredCells &c, double) {
                         return 1.5 * c("最大力") * c("支座间距") / (c("宽度") * c("厚度") * c("厚度"));
                     }}};
        return {newtonsOver("强度", "最大力", {"长度", "宽度"})};
    default:
        return {};
    }
}

// The results only a curve gives: emptied or rewritten as on any row.
bool fromCurveOnly(int32_t code, const QString &column)
{
    return code == TestType::Tension &&
           (column == "弹性模量" || column == "最大力非比例伸长率" || column == "最大力总伸长率");
}

// Results a board computes itself, no writer: the pressboard's compressibility
// from its three thicknesses (one thickness alone, as a case gives, computes
// none of them).
std::vector<QString> boardsOwnResults(int32_t code)
{
    if (code == TestType::PressboardPresspaper)
        return {"C", "Cres", "Crev"};
    return {};
}

struct TypedBoard
{
    const char *name;
    int32_t code;
    // The rows' inputs where they differ from the board's untested row.
    std::map<QString, QString> start = {};
};

const TypedBoard TypedBoards[] = {
    {"Tension", TestType::Tension},
    {"Compression", TestType::Compression},
    {"Bend", TestType::Bend},
    {"Shear", TestType::Shear},
    {"WheelCompression", TestType::WheelCompression},
    {"Peel", TestType::Peel},
    {"SteelStrand", TestType::SteelStrand},
    {"SteelWire", TestType::SteelWireStrand},
    {"SteelBars", TestType::SteelBars},
    {"VehicleWireConductor", TestType::VehicleWire, vehicleWireMethod("导体附件抗拉强度试验")},
    {"VehicleWireLock", TestType::VehicleWire, vehicleWireMethod("自锁装置强度试验")},
    {"Tear", TestType::Tear, {{"厚度", "2"}}},
    {"RubberTension", TestType::RubberTension},
    {"AdhesiveShear", TestType::AdhesiveShear},
    {"MetalScaffolding", TestType::MetalScaffolding},
    {"Slippage", TestType::Slippage},
    {"Pressboard", TestType::PressboardPresspaper},
    {"Wood", TestType::Wood, {{"测试项目", "内结合强度"}, {"长度", "50"}, {"宽度", "50"}}},
    {"WoodModulus",
     TestType::Wood,
     {{"测试项目", "静曲强度和弹性模量"}, {"宽度", "50"}, {"厚度", "10"}, {"支座间距", "200"}}},
    {"Spring", TestType::Spring},
};

void PrintTo(const TypedBoard &c, std::ostream *out)
{
    *out << c.name;
}

// A board's cases are spread over this many tests, so that shards share them.
constexpr int TypedResultParts = 3;

class EveryBoardEveryTypedResult : public EveryBoardRows,
                                   public ::testing::WithParamInterface<std::tuple<TypedBoard, int>>
{
protected:
    void SetUp() override
    {
        EveryBoardRows::SetUp();
        ResetControlCommands();
        sys.NumericRounding = false;
    }
    void TearDown() override
    {
        EveryBoardRows::TearDown();
        ResetControlCommands();
    }

    // The board's edits the operator may type into.
    std::vector<DbEdit *> edits() const
    {
        std::vector<DbEdit *> open;
        for (DbEdit *edit : board->Panel1->findChildren<DbEdit *>())
            if (edit->isEnabled() && !edit->isReadOnly() && !edit->DataField().isEmpty())
                open.push_back(edit);
        return open;
    }
    static bool isNumeric(const DbEdit *edit) { return edit->findChild<NumericKeyFilter *>(); }

    // The stored cells of a row, by column, as numbers (empty 0).
    static StoredCells cellsOf(const Row &stored)
    {
        return [stored](const char *column) {
            const QString name = QString::fromUtf8(column);
            // The areas the rubber and the pressboard boards take from two sizes.
            if (name == "宽度×厚度")
                return text(stored, "宽度").toDouble() * text(stored, "厚度").toDouble();
            if (name == "面积ωα") {
                const double product = text(stored, "ω").toDouble() * text(stored, "α").toDouble();
                return product > 0 ? product : text(stored, "S").toDouble();
            }
            return text(stored, name).toDouble();
        };
    }
    static QString text(const Row &stored, const QString &column)
    {
        const auto at = stored.find(column);
        return at == stored.end() ? QString() : QString::fromUtf8(QByteArray::fromHex(at->second.toLatin1()));
    }
};

// How the typed result reaches the Enter in the input, one after the other
// on a case's row, each with values of its own.
enum class TypedPass {
    // Typed, a page away and back.
    Plain,
    // Typed, 保存, a page away and back.
    SavedBeforeTheEnter,
    // On the row saved by now: typed, a page away and back.
    TypedAfterTheSave,
};

TEST_P(EveryBoardEveryTypedResult, StaysThroughAPageAnEnterAndTheSave)
{
    const auto &[c, part] = GetParam();
    sys.CurrentTestType = c.code;
    board = boardOf(c.code);
    ASSERT_NE(board, nullptr);
    table = TestTypeTable(c.code);
    const Row start = c.start.empty() ? untestedRow(c.code) : c.start;

    // An untested row of the board.
    QStringList nums;
    const auto addRow = [&] {
        Row values = start;
        values["Num"] = QStringLiteral("r%1").arg(nums.size(), 4, 10, QLatin1Char('0'));
        values["批号"] = "B1";
        values["试验状态"] = "未完成";
        insertRow(table, values);
        nums << values["Num"];
    };
    addRow();
    board->show();
    settle();
    openRowsOn(*board, table, nums);

    // The result columns the board shows on it, and its numeric inputs (results among them).
    std::vector<QString> results;
    std::vector<QString> inputs;
    {
        std::vector<QString> written = ResultColumns(c.code);
        for (const QString &own : boardsOwnResults(c.code))
            written.push_back(own);
        for (DbEdit *edit : edits()) {
            const QString column = edit->DataField();
            if (std::find(written.begin(), written.end(), column) != written.end() &&
                !fromCurveOnly(c.code, column) &&
                std::find(results.begin(), results.end(), column) == results.end())
                results.push_back(column);
            if (isNumeric(edit) && std::find(inputs.begin(), inputs.end(), column) == inputs.end())
                inputs.push_back(column);
        }
    }
    ASSERT_FALSE(results.empty());
    const std::vector<Computed> computed = computedResults(c.code, start);
    const double k = sys.CurMaxLoad > 5 ? 1000 : 1;

    // This part's cases: every result typed, Enter in every input.
    std::vector<std::pair<QString, QString>> cases;
    for (const QString &result : results)
        for (const QString &inputColumn : inputs)
            cases.emplace_back(result, inputColumn);
    std::vector<std::pair<QString, QString>> ours;
    for (size_t i = size_t(part); i < cases.size(); i += TypedResultParts)
        ours.push_back(cases[i]);

    // One untested row for each case and one after them.
    while (size_t(nums.size()) <= ours.size())
        addRow();
    openRowsOn(*board, table, nums);

    const auto page = [this] {
        board->FindNextSpeedBtnClick();
        settle();
        board->FindPriorSpeedBtnClick();
        settle();
    };
    int n = 0;
    for (const auto &[result, inputColumn] : ours) {
        const QString num = nums[n++];
        ASSERT_EQ(field("Num"), num);
        for (const TypedPass pass :
             {TypedPass::Plain, TypedPass::SavedBeforeTheEnter, TypedPass::TypedAfterTheSave}) {
            const int p = int(pass);
            SCOPED_TRACE(testing::Message() << result.toStdString() << " typed, Enter in "
                                            << inputColumn.toStdString() << ", pass " << p);
            const QString typed = QString::number(12.5 - p), entered = QString::number(13.5 + p);
            messages.shown.clear();
            type(input<DbEdit>(result.toUtf8().constData()), typed);
            settle();
            if (pass == TypedPass::SavedBeforeTheEnter) {
                board->SaveToolButtonClick();
                settle();
            }
            page();
            ASSERT_EQ(field("Num"), num);
            // What the input shows once entered (an area the dimensions
            // give, a filter's digits) is what the row stores.
            QString shownInput;
            if (inputColumn != result) {
                DbEdit *edit = input<DbEdit>(inputColumn.toUtf8().constData());
                type(edit, entered);
                shownInput = edit->text();
            }
            settle();
            board->SaveToolButtonClick();
            settle();
            EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text.toStdString();

            const Row stored = row(num, table);
            const StoredCells cells = cellsOf(stored);
            // What the row computes, where it has all it computes from.
            std::set<QString> computedHere;
            for (const Computed &value : computed) {
                const bool all = std::all_of(value.from.begin(), value.from.end(),
                                             [&](const char *column) { return cells(column) != 0; });
                const QString column = QString::fromUtf8(value.column);
                const bool enteredBy =
                    value.by.empty() || std::any_of(value.by.begin(), value.by.end(), [&](const char *by) {
                        return inputColumn == QString::fromUtf8(by);
                    });
                if (!all || !enteredBy || column == inputColumn || stored.count(column) == 0)
                    continue;
                // No result (a length after fracture below the gauge length): empty.
                double expected = value.value(cells, k);
                if (!(expected > 0.0001))
                    expected = 0;
                computedHere.insert(column);
                // And the area's: a dimension's Enter computes over the area
                // it gives, which the row stores with four significant digits.
                EXPECT_NEAR(cells(value.column), expected, value.tolerance + std::abs(expected) * 5e-4)
                    << value.column;
            }
            if (inputColumn != result) {
                EXPECT_DOUBLE_EQ(cells(inputColumn.toUtf8().constData()), shownInput.toDouble())
                    << inputColumn.toStdString();
            }
            if (!computedHere.count(result)) {
                EXPECT_DOUBLE_EQ(cells(result.toUtf8().constData()), typed.toDouble())
                    << result.toStdString();
            }
        }
        board->FindNextSpeedBtnClick();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Results, EveryBoardEveryTypedResult,
                         ::testing::Combine(::testing::ValuesIn(TypedBoards),
                                            ::testing::Range(0, TypedResultParts)),
                         [](const ::testing::TestParamInfo<std::tuple<TypedBoard, int>> &info) {
                             return std::string(std::get<0>(info.param).name) + "Part" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The operator's own numbers on a row never tested, with a 保存 on the way:
// the results typed (each with Enter) and saved before a page, or typed
// after a save and a page; then the Enter named, 保存. What was typed stays
// and each strength is over the row's sizes as they are then.
struct SavedTypedCase
{
    const char *name;
    int32_t code;
    std::map<QString, QString> start;
    std::vector<std::pair<const char *, const char *>> typed;
    const char *enter;
    const char *entered;
    std::vector<std::pair<const char *, double>> stored;
};

const SavedTypedCase SavedTypedCases[] = {
    // Ø12: 113.1 mm²; Rp over it as Rm.
    {"TensionProofOverTheNewDiameter",
     TestType::Tension,
     {},
     {{"最大力", "30"}, {"规定非比例延伸力", "20"}},
     "尺寸1",
     "12",
     {{"面积", 113.1}, {"抗拉强度", 265.25}, {"规定非比例延伸强度", 176.83}}},
    // Ø20: 314.2 mm².
    {"TensionBothProofsOverTheNewDiameter",
     TestType::Tension,
     {},
     {{"规定非比例延伸力", "30"}, {"规定非比例延伸力1", "20"}},
     "尺寸1",
     "20",
     {{"规定非比例延伸强度", 95.48}, {"规定非比例延伸强度1", 63.65}}},
    {"SteelWireAgt",
     TestType::SteelWireStrand,
     {},
     {{"最大力总伸长率", "4.5"}},
     "最大力",
     "30",
     {{"最大力总伸长率", 4.5}, {"抗拉强度", 381.97}}},
    {"SteelBarsAgt",
     TestType::SteelBars,
     {},
     {{"最大力总伸长率", "4.5"}},
     "最大力",
     "30",
     {{"最大力总伸长率", 4.5}, {"抗拉强度", 381.97}}},
    {"PeelForcesAtTheStartPoint",
     TestType::Peel,
     {},
     {{"最大力", "100"}, {"最小力", "60"}, {"平均力", "80"}},
     "剥离开始点",
     "5",
     {{"最大力", 100}, {"最小力", 60}, {"平均力", 80}}},
    {"PeelForcesAtTheEndPoint",
     TestType::Peel,
     {},
     {{"最大力", "100"}, {"最小力", "60"}, {"平均力", "80"}},
     "剥离结束点",
     "50",
     {{"最大力", 100}, {"最小力", 60}, {"平均力", 80}}},
    {"RubberElongationAtSpecifiedStress",
     TestType::RubberTension,
     {},
     {{"定应力伸长率", "150"}},
     "规定应力",
     "2",
     {{"定应力伸长率", 150}}},
    {"PressboardCompressibilityOverAnEmptyThickness",
     TestType::PressboardPresspaper,
     {},
     {{"C", "15"}, {"Cres", "3"}, {"Crev", "5"}},
     "h0",
     "",
     {{"C", 15}, {"Cres", 3}, {"Crev", 5}}},
    // 1.5 × 1000 N × 200 / (40 × 10²).
    {"WoodModulusOverTheNewWidth",
     TestType::Wood,
     {{"测试项目", "静曲强度和弹性模量"}, {"宽度", "50"}, {"厚度", "10"}, {"支座间距", "200"}},
     {{"最大力", "1000"}, {"弹性模量", "3000"}},
     "宽度",
     "40",
     {{"强度", 75}, {"弹性模量", 3000}}},
};

void PrintTo(const SavedTypedCase &c, std::ostream *out)
{
    *out << c.name;
}

class TypedResultsOverASave : public EveryBoardRows, public ::testing::WithParamInterface<SavedTypedCase>
{
protected:
    void saveAndSettle()
    {
        board->SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }
    void typeAll(const SavedTypedCase &c)
    {
        for (const auto &[column, value] : c.typed)
            type(input<DbEdit>(column), QString::fromUtf8(value));
        settle();
    }
    // To the other of the two rows and back to `num`.
    void pageBackTo(const char *num)
    {
        const bool first = field("Num") == "v1";
        first ? board->FindNextSpeedBtnClick() : board->FindPriorSpeedBtnClick();
        settle();
        first ? board->FindPriorSpeedBtnClick() : board->FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), num);
    }
    void expectStored(const SavedTypedCase &c, const char *num)
    {
        const Row stored = row(num, table);
        for (const auto &[column, value] : c.stored) {
            const QString text = QString::fromUtf8(QByteArray::fromHex(stored.at(column).toLatin1()));
            EXPECT_NEAR(text.toDouble(), value, 0.0051) << column << " '" << text.toStdString() << "'";
        }
    }
};

TEST_P(TypedResultsOverASave, StayAndComputeOverTheRowsSizes)
{
    const SavedTypedCase &c = GetParam();
    openTwoRows({c.name, c.code, c.enter, c.entered, true, false, c.start});
    if (HasFatalFailure())
        return;
    for (const auto &[column, value] : c.typed)
        ASSERT_TRUE(input<DbEdit>(column) && input<DbEdit>(column)->isEnabled()) << column;
    DbEdit *enter = input<DbEdit>(c.enter);

    {
        SCOPED_TRACE("typed, saved, a page, the Enter");
        typeAll(c);
        ASSERT_NO_FATAL_FAILURE(saveAndSettle());
        ASSERT_NO_FATAL_FAILURE(pageBackTo("v1"));
        type(enter, QString::fromUtf8(c.entered));
        ASSERT_NO_FATAL_FAILURE(saveAndSettle());
        expectStored(c, "v1");
    }
    {
        SCOPED_TRACE("saved, typed, a page, the Enter");
        board->FindNextSpeedBtnClick();
        settle();
        ASSERT_EQ(field("Num"), "v2");
        ASSERT_NO_FATAL_FAILURE(saveAndSettle());
        typeAll(c);
        ASSERT_NO_FATAL_FAILURE(pageBackTo("v2"));
        type(enter, QString::fromUtf8(c.entered));
        ASSERT_NO_FATAL_FAILURE(saveAndSettle());
        expectStored(c, "v2");
    }
}

INSTANTIATE_TEST_SUITE_P(Results, TypedResultsOverASave, ::testing::ValuesIn(SavedTypedCases),
                         [](const ::testing::TestParamInfo<SavedTypedCase> &info) {
                             return info.param.name;
                         });

} // namespace
