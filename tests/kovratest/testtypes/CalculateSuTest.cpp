#include "TensionBoardFixture.h"

#include "ScopedValue.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/CalculateSuForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "platform/NumberFormat.h"
#include "platform/NumberTyping.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CalculateSuDialog : public TensionBoardFixture
{
protected:
    void SetUp() override
    {
        TensionBoardFixture::SetUp();
        su = std::make_unique<TCalculateSu>();
        sys.CurrentTestType = 1;
    }
    void TearDown() override
    {
        su->hide();
        su.reset();
        TensionBoardFixture::TearDown();
    }
    // Shown as the board's button shows it, for the given shape.
    void open(int shape)
    {
        tension->DBComboBox1_6->setCurrentIndex(shape);
        su->show();
        settle();
    }
    void type(QLineEdit *edit, const char *keys)
    {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, keys);
    }

    std::unique_ptr<TCalculateSu> su;
};

TEST_F(CalculateSuDialog, FormAndLayoutByShapeAndType)
{
    EXPECT_EQ(CalculateSu, su.get());
    EXPECT_EQ(su->windowTitle(), "断后截面尺寸");
    EXPECT_EQ(su->BitBtn1->text(), "确定");
    EXPECT_TRUE(su->BitBtn1->isDefault());
    EXPECT_EQ(su->BitBtn2->text(), "取消");
    EXPECT_EQ(su->Edit1_7->width(), 60);
    const struct
    {
        int type, shape;
        const char *caption;
        bool first, star, second;
    } cases[] = {
        {1, 0, "试样尺寸[直径(mm)]:", true, false, false},
        {1, 1, "试样尺寸[宽度(mm)*厚度(mm)]:", true, true, true},
        {1, 2, "试样尺寸[外径(mm)*壁厚(mm)]:", true, true, true},
        {1, 3, "试样尺寸:", false, false, false},
        {8, 1, "钢丝断后直径(mm):", true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        sys.CurrentTestType = c.type;
        open(c.shape);
        EXPECT_EQ(su->SampleLWLabel->text(), c.caption);
        EXPECT_TRUE(su->SampleLWLabel->isVisible());
        EXPECT_EQ(su->Edit1_7->isVisible(), c.first);
        EXPECT_EQ(su->SampleLWLabel1->isVisible(), c.star);
        EXPECT_EQ(su->Edit1_8->isVisible(), c.second);
        EXPECT_FALSE(su->SampleLWLabel2->isVisible());
        EXPECT_FALSE(su->Edit1_9->isVisible());
        EXPECT_EQ(su->SampleLWLabel1->x(), su->Edit1_7->x() + 60 + 4);
        EXPECT_EQ(su->Edit1_8->x(), su->SampleLWLabel1->x() + su->SampleLWLabel1->width() + 2);
        su->hide();
    }
    // Another test type, or no shape: the row stays as it was.
    sys.CurrentTestType = 2;
    open(1);
    EXPECT_EQ(su->SampleLWLabel->text(), "钢丝断后直径(mm):");
    su->hide();
    sys.CurrentTestType = 1;
    open(-1);
    EXPECT_EQ(su->SampleLWLabel->text(), "钢丝断后直径(mm):");
}

// Su on every change, by shape or as the wire's diameter; the tube has no
// lower bound; 其他 keeps the Su held.
TEST_F(CalculateSuDialog, SuOnEveryChange)
{
    const struct
    {
        int type, shape;
        const char *a, *b;
        float su;
    } cases[] = {
        {1, 0, "5", "", 19.634954f},   {1, 1, "2", "", 0.0f},         {1, 1, "2", "3.5", 7.0f},
        {1, 2, "10", "5", 78.539815f}, {1, 2, "1", "2", -6.2831852f}, {1, 3, "5", "5", 1.25f},
        {8, 1, "5", "7", 19.634954f},  {8, 3, "", "", 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.shape) + " " + c.a + " " + c.b);
        sys.CurrentTestType = c.type;
        result.fSu = 1.25f;
        open(c.shape);
        su->Edit1_7->setText(c.a);
        su->Edit1_8->setText(c.b);
        su->Edit1_9->setText("99"); // never taken
        EXPECT_FLOAT_EQ(result.fSu, c.su);
        su->hide();
    }
}

// Keys: no Enter, one sign, one point; a text that is no number is answered
// and keeps Su.
TEST_F(CalculateSuDialog, KeysAndTextsThatAreNoNumber)
{
    open(0);
    messages.shown.clear();
    result.fSu = 3;
    type(su->Edit1_7, "1a2.3.\r,");
    EXPECT_EQ(su->Edit1_7->text(), "12.3");
    EXPECT_TRUE(su->isVisible()); // Enter did not close it
    const float held = result.fSu;
    QTest::keyClicks(su->Edit1_7, "-+");
    EXPECT_EQ(su->Edit1_7->text(), "12.3-");
    EXPECT_EQ(result.fSu, held);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
}

// A dimension being typed: the start of a number is no error and leaves Su as
// it was, the emptied field gives Su 0, the last key gives the Su of the text
// as typed; a text no key can make a number is said once and keeps Su.
TEST_F(CalculateSuDialog, ADimensionBeingTypedIsNoError)
{
    const struct
    {
        int shape;
        QLineEdit *edit;
        std::function<float(float)> su;
    } cases[] = {
        {0, su->Edit1_7, [](float d) { return RoundArea(d); }},
        {1, su->Edit1_8, [](float b) { return PlateArea(2, b); }},
    };
    for (const auto &c : cases) {
        open(c.shape);
        su->Edit1_7->setText("2");
        su->Edit1_8->setText("3");
        messages.shown.clear();
        for (const NumberTyping &typing : NumberTypings) {
            SCOPED_TRACE(std::to_string(c.shape) + " " + typing.name);
            const float before = result.fSu;
            TypeNumber(c.edit, typing, [&] {
                EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
                if (c.edit->text().isEmpty()) {
                    EXPECT_EQ(result.fSu, 0.0f);
                } else if (IsNumberStart(c.edit->text())) {
                    EXPECT_EQ(result.fSu, before);
                }
            });
            EXPECT_EQ(c.edit->text(), QString::fromLatin1(typing.keys));
            EXPECT_FLOAT_EQ(result.fSu, c.su(float(StrToFloat(c.edit->text()))));
        }
        const float before = result.fSu;
        PasteText(c.edit, QString::fromLatin1(PastedNoNumber));
        EXPECT_EQ(messages.texts(), QStringList{"“1-2”不是有效的数字!"});
        EXPECT_EQ(result.fSu, before);
        su->hide();
    }
}

// OK writes Su and Z into the row, and the 断后面积 edit takes the written
// text back; Cancel gives back the Su of the opening; the dimensions stay
// for the next opening.
TEST_F(CalculateSuDialog, OkWritesBothColumnsCancelRestores)
{
    shown();
    for (const bool rounding : {false, true}) {
        SCOPED_TRACE(rounding);
        sys.NumericRounding = rounding;
        tension->DBComboBox1_6->setCurrentIndex(0);
        tension->Edit(7)->setText("10");
        tension->EnterPressed(7);
        ASSERT_FLOAT_EQ(result.fSo, 78.54f);
        int runs = 0;
        const ScopedValue savedModal(TDataBoardFrame::RunModal);
        TDataBoardFrame::RunModal = [&](QDialog &dialog) {
            ++runs;
            dialog.show();
            settle();
            su->Edit1_7->clear();
            su->Edit1_7->setText("5");
            EXPECT_FLOAT_EQ(result.fSu, 19.634954f);
            su->BitBtn1->click();
            return dialog.result();
        };
        tension->CalculateSuSpeedBtnClick();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(query().FieldByName("断后面积").AsString(), "19.63");
        EXPECT_EQ(query().FieldByName("断面收缩率").AsString(), "75.0");
        EXPECT_EQ(tension->Edit(14)->text(), "19.63");
        EXPECT_FLOAT_EQ(result.fSu, 19.63f);
        EXPECT_NEAR(result.fZ, 75.0f, 0.01f);
    }

    // Cancel after typing: the record and Su as they were.
    su->show();
    settle();
    EXPECT_EQ(su->Edit1_7->text(), "5");
    su->Edit1_7->setText("6");
    EXPECT_FLOAT_EQ(result.fSu, 28.274333f);
    su->BitBtn2->click();
    EXPECT_FALSE(su->isVisible());
    EXPECT_FLOAT_EQ(result.fSu, 19.63f);
    EXPECT_EQ(query().FieldByName("断后面积").AsString(), "19.63");
}

// OK reads the dimensions the shape uses: over a complete number, the start
// of one is refused in one box naming the dimension, with the focus there;
// the row and the Su the typing left stay and the dialog stays open; Cancel
// gives back the Su of the opening. The emptied dimension is Su 0 (no Su, Z
// empty); a dimension the shape does not use is not read.
TEST_F(CalculateSuDialog, OkReadsTheDimensionsTheShapeUses)
{
    shown();
    tension->DBComboBox1_6->setCurrentIndex(0);
    tension->Edit(7)->setText("10");
    tension->EnterPressed(7);
    ASSERT_FLOAT_EQ(result.fSo, 78.54f);
    const struct
    {
        int type, shape;
        QLineEdit *edit;
        const char *name;
    } cases[] = {
        {1, 0, su->Edit1_7, "直径"}, {1, 1, su->Edit1_7, "宽度"}, {1, 1, su->Edit1_8, "厚度"},
        {1, 2, su->Edit1_7, "外径"}, {1, 2, su->Edit1_8, "壁厚"}, {8, 0, su->Edit1_7, "钢丝断后直径"},
    };
    const ScopedValue savedModal(TDataBoardFrame::RunModal);
    for (const auto &c : cases) {
        for (const NumberTyping &typing : NoNumberTypings) {
            if (typing.emptied)
                continue;
            SCOPED_TRACE(std::string(c.name) + " " + typing.name);
            sys.CurrentTestType = c.type;
            tension->DBComboBox1_6->setCurrentIndex(c.shape);
            result.fSu = 12.5f;
            const QString area = field("断后面积"), z = field("断面收缩率");
            TDataBoardFrame::RunModal = [&](QDialog &dialog) {
                dialog.show();
                settle();
                su->Edit1_7->setText("8");
                su->Edit1_8->setText("2");
                TypeNumber(c.edit, {"", false, "8"}, [] {});
                TypeNumber(c.edit, typing, [] {});
                const float typed = result.fSu; // the Su of the number erased
                EXPECT_TRUE(messages.shown.empty());
                su->BitBtn2->setFocus();
                su->BitBtn1->click();
                EXPECT_EQ(messages.texts(),
                          QStringList{QStringLiteral("%1：“%2”不是有效的数字!")
                                          .arg(QString::fromUtf8(c.name), QLatin1String(typing.keys))});
                EXPECT_EQ(su->focusWidget(), c.edit);
                EXPECT_TRUE(su->isVisible());
                EXPECT_EQ(result.fSu, typed);
                EXPECT_EQ(field("断后面积"), area);
                EXPECT_EQ(field("断面收缩率"), z);
                messages.shown.clear();
                su->BitBtn2->click();
                return dialog.result();
            };
            tension->CalculateSuSpeedBtnClick();
            EXPECT_FALSE(su->isVisible());
            EXPECT_EQ(result.fSu, 12.5f);
        }
    }

    // A round bar's second dimension is not read; an emptied diameter is Su 0.
    sys.CurrentTestType = 1;
    tension->DBComboBox1_6->setCurrentIndex(0);
    TDataBoardFrame::RunModal = [&](QDialog &dialog) {
        dialog.show();
        settle();
        su->Edit1_8->setText("-");
        TypeNumber(su->Edit1_7, {"", false, "5"}, [] {});
        su->BitBtn1->click();
        return dialog.result();
    };
    tension->CalculateSuSpeedBtnClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(field("断后面积"), "19.63");
    EXPECT_EQ(field("断面收缩率"), "75.0");
    TDataBoardFrame::RunModal = [&](QDialog &dialog) {
        dialog.show();
        settle();
        TypeNumber(su->Edit1_7, {"", true, ""}, [] {});
        EXPECT_EQ(result.fSu, 0.0f);
        su->BitBtn1->click();
        return dialog.result();
    };
    tension->CalculateSuSpeedBtnClick();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(su->isVisible());
    EXPECT_EQ(field("断后面积"), "");
    EXPECT_EQ(field("断面收缩率"), "");
}

// A Su set by the dialog while a test waits on the row is the operator's
// measurement: the answer no gives the test back and keeps the Su, with Z
// computed from it on the stored row as its Enter computes it (So 78.54,
// Su 19.63: Z 75.01).
TEST_F(CalculateSuDialog, ASuSetWhileATestWaitsIsKeptByNo)
{
    insertTested("s1", 60, 1.0f, 20.0f, {{"断后面积", "39.27"}, {"断面收缩率", "50.0"}, {"最大力", "20.00"}});
    shown();
    openRowsOn(*tension, "Tension", {"s1"});
    const std::map<QString, QString> before = row("s1");
    // The waiting test: its curve in memory, its maximum force in the row.
    recordCurve(30, 2.0f);
    nCurveCount = 30;
    WaitingTest::Begin();
    query().Edit();
    query().FieldByName("最大力").SetAsString("9.67");

    tension->DBComboBox1_6->setCurrentIndex(0);
    const ScopedValue savedModal(TDataBoardFrame::RunModal);
    TDataBoardFrame::RunModal = [&](QDialog &dialog) {
        dialog.show();
        settle();
        su->Edit1_7->setText("5");
        su->BitBtn1->click();
        return dialog.result();
    };
    tension->CalculateSuSpeedBtnClick();
    ASSERT_EQ(field("断面收缩率"), "75.0");
    EXPECT_EQ(row("s1"), before);

    messages.answers = {MsgAnswer::No};
    EXPECT_TRUE(tension->AskSaveBeforeMove());
    EXPECT_FALSE(bDataUnsaved);
    std::map<QString, QString> expected = before;
    expected["断后面积"] = QByteArray("19.63").toHex();
    expected["断面收缩率"] = QByteArray("75.01").toHex();
    ASSERT_TRUE(PostPendingEdit(&query()));
    EXPECT_EQ(row("s1"), expected);
    EXPECT_EQ(nCurveCount.load(), 60);
    EXPECT_EQ(tension->Edit(14)->text(), "19.63");
    EXPECT_EQ(tension->Edit(15)->text(), "75.01");
    EXPECT_EQ(field("最大力"), "20.00");
    EXPECT_FLOAT_EQ(result.fSu, 19.63f);
    EXPECT_NEAR(result.fZ, 75.006f, 0.001f);
}

} // namespace
