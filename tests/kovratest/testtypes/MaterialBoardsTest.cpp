// What the rubber tension, slippage, compression rebound and pressboard boards
// share on the frame, checked on each of them.
#include "MaterialBoardsFixture.h"

#include "common/CodeTables.h"

#include <QDir>
#include <QLabel>
#include <QToolButton>

namespace {

class MaterialBoardsTest : public MaterialBoardsFixture
{
};

// Per board: its form name, message pair, title, controls and first carried values.
TEST_F(MaterialBoardsTest, EachBoardsRowOfTheFrame)
{
    struct Expected
    {
        int showRecord;
        const char *title;
        int controls;
        std::vector<QString> carried;
        const char *exportError;
    };
    const Expected expected[] = {
        {1052, "数据板-橡胶拉伸试验", 22, {"/", "0", "0.0", "0.0", "50.0", "20.0", "/"}, "有错误！"},
        {1060, "数据板-滑移性能试验", 11, {"/", "/", "/", "", "", "20.0", "/"}, "有错误！"},
        {1060, "数据板-压缩回弹试验", 13, {"/", "/", "/", "4.4", "218", "20.0", "/"}, "有错误！"},
        {1070, "数据板-电工用压纸板和薄纸板试验", 18, {"/", "/", "/", "20.0", "/"}, "有错误!"},
    };
    for (size_t i = 0; i < MaterialBoards().size(); ++i) {
        const MaterialBoard &mb = MaterialBoards()[i];
        SCOPED_TRACE(mb.name);
        TDataBoardFrame &b = make(mb);
        EXPECT_EQ(b.objectName(), mb.name);
        EXPECT_EQ(DataBoardOf(mb.code), &b);
        EXPECT_EQ(DataBoardShowRecordMessage(mb.code), expected[i].showRecord);
        EXPECT_EQ(DataBoardUpdateStatusMessage(mb.code), expected[i].showRecord + 1);
        EXPECT_EQ(b.Panel1->findChildren<DbEdit *>().size() + b.Panel1->findChildren<DbComboBox *>().size(),
                  expected[i].controls);
        EXPECT_EQ(b.strCarriedValues, expected[i].carried);
        EXPECT_EQ(b.PrintToolButton->toolTip(), "缺省报表");
        EXPECT_STREQ(b.Constants().exportErrorText, expected[i].exportError);
        b.UpdateStatus();
        EXPECT_EQ(b.FrontDataBaseTitleLabel->text(), expected[i].title);
    }
}

// The set-up writes the first carried values into its row; after a save the
// next quick new carries the saved row's values.
TEST_F(MaterialBoardsTest, FirstCarriedValuesThenTheSavedRows)
{
    struct Carried
    {
        const char *column;
        const char *first;
        const char *saved;
    };
    const std::vector<std::vector<Carried>> carried{
        {{"批号", "/", "R7"}, {"类型", "0", "3型"}, {"宽度", "0.0", "6"}, {"原始标距", "50.0", "25"}},
        {{"材质", "/", "Q345"}, {"载荷P1", "", "10"}, {"载荷P2", "", "20"}},
        {{"预载荷", "4.4", "10"}, {"主载荷", "218", "300"}, {"试验温度", "20.0", "23"}},
        {{"规格", "/", "T3"}, {"试验人", "/", "ZH"}},
    };
    for (size_t i = 0; i < MaterialBoards().size(); ++i) {
        const MaterialBoard &mb = MaterialBoards()[i];
        SCOPED_TRACE(mb.name);
        TDataBoardFrame &b = make(mb);
        b.show();
        settle();
        for (const Carried &c : carried[i])
            EXPECT_EQ(text(key(0), c.column), c.first) << c.column;
        query().Edit();
        for (const Carried &c : carried[i])
            query().FieldByName(c.column).SetAsString(c.saved);
        b.SaveToolButtonClick();
        settle();
        b.QuickNewToolButtonClick();
        settle();
        EXPECT_EQ(field("试验状态"), "未完成");
        for (const Carried &c : carried[i])
            EXPECT_EQ(field(c.column), c.saved) << c.column;
        b.hide();
    }
}

// A stored row shown and saved unchanged keeps its results record: the
// slippage and compression rebound boards load it as the frame does.
TEST_F(MaterialBoardsTest, AStoredRowShownAndSavedKeepsItsResults)
{
    for (const MaterialBoard &mb : MaterialBoards()) {
        SCOPED_TRACE(mb.name);
        TDataBoardFrame &b = make(mb);
        // The row holds the inputs its results record was stored with.
        std::map<QString, QString> values{{"批号", "B1"}};
        if (mb.code == 11)
            values = {{"宽度", "3"}, {"厚度", "4"}};
        if (mb.code == 15)
            values = {{"载荷P1", "10"}, {"载荷P2", "20"}, {"△S1", "0.52"}, {"△S2", "0.75"}};
        if (mb.code == 18)
            values = {{"ω", "3"}, {"α", "4"}, {"C", "0.1"}};
        // The results, and of the inputs those the board's row gives: the
        // rubber's and the pressboard's width, thickness and area, the
        // pressboard's H (empty: 25) and C, the slippage loads; the rebound
        // row gives none.
        ANALYSISRESULT stored{};
        stored.fFm = 81.5f;
        stored.fActualDefor[0] = 0.52f;
        stored.fActualDefor[1] = 0.75f;
        if (mb.code == 11 || mb.code == 18) {
            stored.fWidth = 3;
            stored.fThickness = 4;
            stored.fSo = 12;
        }
        if (mb.code == 18) {
            stored.fDim2 = 25;
            stored.fC = 0.1f;
        }
        if (mb.code == 15) {
            stored.fRatedForce[0] = 10;
            stored.fRatedForce[1] = 20;
        }
        insertTested("stored", 30, stored, values);
        b.show();
        settle();
        openRows({"stored"});
        EXPECT_EQ(nCurveCount.load(), 30);
        EXPECT_FLOAT_EQ(result.fFm, 81.5f);
        b.SaveToolButtonClick();
        settle();
        EXPECT_EQ(blob("stored", "analysis", table), AnalysisResultBytes(stored));
        if (mb.code == 15) {
            EXPECT_EQ(text("stored", "△S2"), "0.75");
        }
        b.hide();
    }
}

TEST_F(MaterialBoardsTest, Screenshot)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    for (const MaterialBoard &mb : MaterialBoards()) {
        TDataBoardFrame &b = make(mb);
        b.show();
        b.FormActivate();
        settle();
        b.grab().save(out + "/" + mb.name + ".png");
        b.hide();
    }
}

} // namespace
