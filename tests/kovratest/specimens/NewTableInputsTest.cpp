#include "NewTableFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

class NewTableInputsTest : public NewTableFixture
{
protected:
    QLabel *label(TNewTable &dialog, const QString &name) { return dialog.findChild<QLabel *>(name); }
    QString text(TNewTable &dialog, const QString &edit) { return dialog.EditNamed(edit)->text(); }
    bool shown(TNewTable &dialog, QWidget *widget)
    {
        return widget->isVisibleTo(widget->parentWidget()) && dialog.isVisible();
    }
};

// The size label and the dimension row by shape, placed from the anchor input.
TEST_F(NewTableInputsTest, ShapeLayoutsPerIndex)
{
    const struct
    {
        int index;
        const char *caption; // null: label hidden
        bool first;
        bool second;
    } cases[] = {{0, "试样尺寸[直径(mm)]:", true, false},
                 {1, "试样尺寸[宽度(mm)*厚度(mm)]:", true, true},
                 {2, "试样尺寸[外径(mm)*壁厚(mm)]:", true, true},
                 {3, nullptr, false, false}};
    const struct
    {
        int32_t code;
        const char *selector;
        int no;
        const char *dims[3];
        const char *anchor;
    } sheets[] = {{1, "ComboBox1_7", 1, {"Edit1_8", "Edit1_9", "Edit1_10"}, "Edit1_11"},
                  {2, "ComboBox2_5", 2, {"Edit2_6", "Edit2_7", "Edit2_8"}, "Edit2_9"},
                  {3, "ComboBox3_5", 3, {"Edit3_6", "Edit3_7", "Edit3_8"}, "Edit3_9"},
                  {4, "ComboBox4_6", 4, {"Edit4_7", "Edit4_8", "Edit4_9"}, "Edit4_10"}};
    for (const auto &sheet : sheets) {
        useType(sheet.code);
        auto dialog = openDialog();
        const QString no = QString::number(sheet.no);
        QLabel *size = label(*dialog, "SampleLWLabel" + no + "_0");
        QLabel *separator1 = label(*dialog, "SampleLWLabel" + no + "_1");
        QLabel *separator2 = label(*dialog, "SampleLWLabel" + no + "_2");
        QLineEdit *first = dialog->EditNamed(sheet.dims[0]);
        QLineEdit *second = dialog->EditNamed(sheet.dims[1]);
        QLineEdit *third = dialog->EditNamed(sheet.dims[2]);
        for (const auto &c : cases) {
            if (sheet.code == 3 && c.index > 1)
                continue;
            SCOPED_TRACE(QString("%1/%2").arg(sheet.code).arg(c.index).toStdString());
            dialog->ComboNamed(sheet.selector)->setCurrentIndex(c.index);
            EXPECT_EQ(shown(*dialog, size), c.caption != nullptr);
            if (c.caption) {
                EXPECT_EQ(size->text(), QString::fromUtf8(c.caption));
            }
            EXPECT_EQ(shown(*dialog, first), c.first);
            EXPECT_EQ(shown(*dialog, separator1), c.second);
            EXPECT_EQ(shown(*dialog, second), c.second);
            EXPECT_FALSE(shown(*dialog, separator2));
            EXPECT_FALSE(shown(*dialog, third));
            EXPECT_EQ(first->x(), dialog->EditNamed(sheet.anchor)->x());
            EXPECT_EQ(separator1->x(), first->x() + first->width() + 4);
            EXPECT_EQ(second->x(), separator1->x() + separator1->width() + 2);
            EXPECT_EQ(separator2->x(), second->x() + second->width() + 4);
            EXPECT_EQ(third->x(), separator2->x() + separator2->width() + 2);
        }
        // Typed text that is no shape changes nothing.
        dialog->ComboNamed(sheet.selector)->setCurrentIndex(0);
        dialog->ComboNamed(sheet.selector)->setEditText("方材");
        EXPECT_EQ(size->text(), "试样尺寸[直径(mm)]:");
        EXPECT_FALSE(shown(*dialog, second));
    }
}

// Areas as the operator types: per sheet, per shape, and what a shape change
// or a failed conversion leaves.
TEST_F(NewTableInputsTest, AreasOfTheShapedSheets)
{
    struct Step
    {
        const char *input; // a selector index is "#n"
        const char *text;
        const char *area;
    };
    const struct
    {
        int32_t code;
        const char *areaInput;
        std::vector<Step> steps;
    } cases[] = {
        {1, "Edit1_11",
         {{"Edit1_8", "10", "78.54"},
          {"ComboBox1_7", "#1", "78.54"}, // a shape change lays out only
          {"Edit1_9", "4", "40.00"},
          {"Edit1_8", "2.5", "10.00"},
          {"Edit1_9", "", "0.00"},
          {"ComboBox1_7", "#2", "0.00"},
          {"Edit1_8", "20", "0.00"},
          {"Edit1_9", "2", "113.10"},
          {"Edit1_9", "30", "0.00"},
          {"Edit1_10", "7", "0.00"}}},
        {1, "Edit1_11", {{"ComboBox1_7", "#3", "0.0"}, {"Edit1_11", "55", "55"}, {"Edit1_8", "10", "55"}}},
        {2, "Edit2_9", {{"Edit2_6", "10", "78.54"}, {"ComboBox2_5", "#2", "78.54"}, {"Edit2_6", "1", "0.00"}, {"Edit2_7", "0.02", "0.00"}}},
        {4, "Edit4_10", {{"Edit4_7", "1", "0.79"}, {"ComboBox4_6", "#1", "0.79"}, {"Edit4_8", "3", "3.00"}}},
        // Bend has no area: the span keeps its text.
        {3, "Edit3_9", {{"Edit3_6", "10", "0.0"}}},
        {7, "Edit7_10", {{"ComboBox7_8", "#2", "0.00"}, {"Edit7_9", "5", "137.44"}, {"ComboBox7_8", "#0", "39.27"}, {"ComboBox7_8", "19", "39.27"}}},
        {8, "Edit16_9", {{"Edit16_8", "12.7", "126.7"}, {"Edit16_8", "", "0"}}},
        {14, "Edit17_9", {{"Edit17_8", "12.7", "126.7"}}},
    };
    for (const auto &c : cases) {
        useType(c.code);
        auto dialog = openDialog();
        for (const Step &step : c.steps) {
            SCOPED_TRACE(QString("%1 %2=%3").arg(c.code).arg(step.input, step.text).toStdString());
            const QString value = QString::fromUtf8(step.text);
            if (value.startsWith('#'))
                dialog->ComboNamed(step.input)->setCurrentIndex(value.mid(1).toInt());
            else
                setText(*dialog, step.input, value);
            EXPECT_EQ(text(*dialog, c.areaInput), step.area);
        }
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(NewTableInputsTest, AreaSettingsOfTheWireAndBarSheets)
{
    sys.bAreaEffective = false;
    useType(8);
    auto dialog = openDialog();
    setText(*dialog, "Edit16_8", "12.7");
    EXPECT_EQ(text(*dialog, "Edit16_9"), "126.68");
    sys.nAeraPrecision = 0;
    setText(*dialog, "Edit16_8", "12.70");
    EXPECT_EQ(text(*dialog, "Edit16_9"), "127");
}

// Typed key by key on every sheet that computes an area: the start of a
// number reads as the empty field, any other text that is no number leaves
// the area as it stands; neither is said while the operator types.
TEST_F(NewTableInputsTest, TypingOnTheWayToANumber)
{
    struct Key
    {
        char key;
        const char *area; // after the key
    };
    const struct
    {
        int32_t code;
        // Inputs set before the typing, a selector's index as "#n".
        std::vector<std::pair<const char *, const char *>> first;
        const char *input;
        const char *areaInput;
        std::vector<Key> keys;
    } cases[] = {
        {1, {}, "Edit1_8", "Edit1_11", {{'.', "0.00"}, {'5', "0.20"}}},
        {1, {}, "Edit1_8", "Edit1_11", {{'1', "0.79"}, {'-', "0.79"}}},
        {2,
         {{"ComboBox2_5", "#1"}, {"Edit2_7", "4"}},
         "Edit2_6",
         "Edit2_9",
         {{'-', "0.00"}, {'.', "0.00"}, {'5', "-2.00"}}},
        {4, {{"ComboBox4_6", "#2"}, {"Edit4_8", "1"}}, "Edit4_7", "Edit4_10", {{'+', "0.00"}, {'3', "6.28"}}},
        {7, {}, "Edit7_9", "Edit7_10", {{'.', "0.00"}, {'5', "0.39"}}},
        {8, {}, "Edit16_8", "Edit16_9", {{'-', "0"}, {'.', "0"}, {'5', "0.1963"}}},
        {14, {}, "Edit17_8", "Edit17_9", {{'+', "0"}, {'2', "3.142"}}},
        // The wood inputs filter no key.
        {100, {{"ComboBox9_4", "#5"}}, "Edit9_10", "Edit9_11", {{'.', "0"}, {'5', "0.1963"}}},
        {100, {{"Edit9_7", "3"}}, "Edit9_8", "Edit9_11", {{'.', "0"}, {'5', "1.500"}, {'x', "1.500"}}},
    };
    for (const auto &c : cases) {
        useType(c.code);
        auto dialog = openDialog();
        for (const auto &[input, value] : c.first) {
            const QString text = QString::fromUtf8(value);
            if (text.startsWith('#'))
                dialog->ComboNamed(input)->setCurrentIndex(text.mid(1).toInt());
            else
                setText(*dialog, input, text);
        }
        QLineEdit *edit = dialog->EditNamed(c.input);
        edit->clear();
        QString typed;
        for (const Key &key : c.keys) {
            typed += QLatin1Char(key.key);
            SCOPED_TRACE(QString("%1 %2 \"%3\"").arg(c.code).arg(c.input, typed).toStdString());
            QTest::keyClick(edit, key.key);
            EXPECT_EQ(edit->text(), typed);
            EXPECT_EQ(text(*dialog, c.areaInput), key.area);
        }
        EXPECT_TRUE(messages.shown.empty());
    }
}

// A box as the platform shows one: a window of its own takes the focus
// while it is open.
class FocusTakingBoxes : public AnsweringMessageService
{
public:
    MsgAnswer showMessage(const QString &text, const QString &caption, MsgButtons buttons,
                          MsgIcon icon) override
    {
        {
            QWidget box;
            box.show();
            box.activateWindow();
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        return AnsweringMessageService::showMessage(text, caption, buttons, icon);
    }
};

// A text that is still no number when its field is left is said then, once
// per leave, and the operator is back in the field; a number leaves quietly.
TEST_F(NewTableInputsTest, LeavingAFieldThatHoldsNoNumber)
{
    const struct
    {
        int32_t code;
        const char *input;
        const char *typed;
    } cases[] = {{1, "Edit1_8", "-"},   {2, "Edit2_6", "."},   {4, "Edit4_7", "+."}, {7, "Edit7_9", "-."},
                 {8, "Edit16_8", "1-"}, {14, "Edit17_8", "+"}, {100, "Edit9_7", "a"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.code).arg(c.input).toStdString());
        useType(c.code);
        auto dialog = openDialog();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QLineEdit *edit = dialog->EditNamed(c.input);
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->clear();
        FocusTakingBoxes boxes;
        QTest::keyClicks(edit, c.typed);
        EXPECT_TRUE(boxes.shown.empty());

        const QString said = QString("“%1”不是有效的数字!").arg(c.typed);
        QLineEdit *batch = dialog->EditNamed(QString(c.input).section('_', 0, 0) + "_1");
        for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_unknown}) {
            const size_t before = boxes.shown.size();
            if (leave == Qt::Key_unknown)
                QTest::mouseClick(batch, Qt::LeftButton);
            else
                QTest::keyClick(edit, leave);
            // The box gave the window up; it is the dialog's again.
            QCoreApplication::processEvents();
            ASSERT_EQ(boxes.shown.size(), before + 1);
            EXPECT_EQ(boxes.shown.back().text, said);
            EXPECT_EQ(boxes.shown.back().caption, "错误");
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->text(), c.typed);
        }

        edit->clear();
        QTest::keyClicks(edit, "2");
        QTest::keyClick(edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown.size(), 3u);
        EXPECT_NE(QApplication::focusWidget(), edit);

        // Esc leaves the dialog, not the field: nothing is said.
        edit->setFocus();
        QTest::keyClicks(edit, "-");
        QTest::keyClick(edit, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(boxes.shown.size(), 3u);
        EXPECT_TRUE(messages.shown.empty());
    }
}

// The way to "取消" says nothing of the field left, by the mouse or by Tab,
// and "取消" then closes the dialog as Esc does.
TEST_F(NewTableInputsTest, NoReportOnTheWayToCancel)
{
    for (const bool byMouse : {true, false}) {
        SCOPED_TRACE(byMouse ? "mouse" : "Tab");
        auto dialog = openDialog();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QLineEdit *edit = dialog->EditNamed("Edit1_8");
        edit->setFocus();
        edit->clear();
        FocusTakingBoxes boxes;
        QTest::keyClicks(edit, ".");
        if (byMouse) {
            QTest::mouseClick(dialog->CancelBitBtn, Qt::LeftButton);
        } else {
            QWidget::setTabOrder(edit, dialog->CancelBitBtn);
            QTest::keyClick(edit, Qt::Key_Tab);
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), dialog->CancelBitBtn);
            QTest::keyClick(dialog->CancelBitBtn, Qt::Key_Space);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

TEST_F(NewTableInputsTest, WoodItemsAndArea)
{
    useType(100);
    auto dialog = openDialog();
    const char *edits[] = {"Edit9_7", "Edit9_8", "Edit9_9", "Edit9_10", "Edit9_11", "Edit9_12", "Edit9_13", "Edit9_14"};
    const auto enabled = [&] {
        QString flags;
        for (const char *edit : edits) {
            const bool on = dialog->EditNamed(edit)->isEnabled();
            EXPECT_EQ(label(*dialog, QString("Label") + (edit + 4))->isEnabled(), on) << edit;
            flags += on ? '1' : '0';
        }
        return flags;
    };
    // The opening selects 内结合强度.
    EXPECT_EQ(enabled(), "11001000");
    QComboBox *item = dialog->ComboNamed("ComboBox9_4");
    item->setCurrentIndex(11);
    EXPECT_EQ(enabled(), "00000000");
    item->setCurrentIndex(12);
    EXPECT_EQ(enabled(), "00001101");

    item->setCurrentIndex(5);
    setText(*dialog, "Edit9_10", "50");
    EXPECT_EQ(text(*dialog, "Edit9_11"), "1963");
    // 弹性模量 derives no area, as on the wood board: the area held stays.
    item->setCurrentIndex(2);
    setText(*dialog, "Edit9_8", "50");
    setText(*dialog, "Edit9_9", "20");
    EXPECT_EQ(text(*dialog, "Edit9_11"), "1963");
    item->setCurrentIndex(3);
    setText(*dialog, "Edit9_9", "21");
    setText(*dialog, "Edit9_9", "20");
    EXPECT_EQ(text(*dialog, "Edit9_11"), "1000");
    item->setCurrentIndex(0);
    setText(*dialog, "Edit9_7", "3");
    EXPECT_EQ(text(*dialog, "Edit9_11"), "150.0");
    // No formula: the area keeps what stands there.
    item->setCurrentIndex(4);
    setText(*dialog, "Edit9_11", "77");
    setText(*dialog, "Edit9_7", "9");
    EXPECT_EQ(text(*dialog, "Edit9_11"), "77");
}

// The opening ends with 圆材 on the shaped sheets and "2" wires with the
// area of an empty diameter on the strand sheet.
TEST_F(NewTableInputsTest, OpeningStates)
{
    auto tension = openDialog();
    EXPECT_EQ(tension->ComboNamed("ComboBox1_7")->currentIndex(), 0);
    EXPECT_EQ(label(*tension, "SampleLWLabel1_0")->text(), "试样尺寸[直径(mm)]:");
    tension.reset();
    useType(7);
    auto strand = openDialog();
    EXPECT_EQ(strand->ComboNamed("ComboBox7_8")->currentText(), "2");
    EXPECT_EQ(text(*strand, "Edit7_10"), "0.00");
}

// One filter for the 32 numeric inputs: digits, Backspace, one point, one
// sign anywhere; Enter still reaches "确定".
TEST_F(NewTableInputsTest, NumericKeyFilters)
{
    useType(4);
    auto dialog = openDialog();
    ASSERT_EQ(TNewTable::NumericInputs.size(), 32);
    for (const QString &input : TNewTable::NumericInputs)
        ASSERT_NE(dialog->EditNamed(input), nullptr) << input.toStdString();
    QLineEdit *edit = dialog->EditNamed("Edit4_11");
    edit->setFocus();
    const struct
    {
        const char *before;
        const char *typed;
        const char *after;
    } cases[] = {{"12.5", ".", "12.5"}, {"12.5", "-", "12.5-"}, {"-12", "+", "-12"},   {"", "a b", ""},
                 {"", "3.+7", "3.+7"},  {"1", "x1", "11"},      {"", "+-.5.", "+.5"}};
    for (const auto &c : cases) {
        edit->setText(c.before);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.after) << c.before << " + " << c.typed;
    }
    edit->setText("12");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1");
    // Over the selected "0.0" a point starts the new number: 0.5 mm, not 5.
    QLineEdit *diameter = dialog->EditNamed("Edit4_7");
    diameter->setText("0.0");
    diameter->selectAll();
    QTest::keyClicks(diameter, ".5");
    EXPECT_EQ(diameter->text(), ".5");
    EXPECT_EQ(text(*dialog, "Edit4_10"), "0.20");
    // Not filtered: the batch and span of another sheet.
    QLineEdit *batch = dialog->EditNamed("Edit4_1");
    batch->clear();
    QTest::keyClicks(batch, "A-1");
    EXPECT_EQ(batch->text(), "A-1");

    dialog->NewTableBitBtnClick();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// A pick in the shape selector is remembered; showing the sheet applies it.
TEST_F(NewTableInputsTest, RememberedShape)
{
    auto dialog = openDialog();
    QComboBox *shape = dialog->ComboNamed("ComboBox1_7");
    shape->setCurrentIndex(2);
    emit shape->activated(2);
    EXPECT_EQ(sys.nTensionSampleFormTypeIndex, 2);
    // A programmatic change is no pick.
    shape->setCurrentIndex(1);
    EXPECT_EQ(sys.nTensionSampleFormTypeIndex, 2);
    dialog->TensionTabSheetShow();
    EXPECT_EQ(shape->currentIndex(), 2);
    EXPECT_EQ(label(*dialog, "SampleLWLabel1_0")->text(), "试样尺寸[外径(mm)*壁厚(mm)]:");
    // An index beyond the list clears the selection and keeps the layout.
    sys.nTensionSampleFormTypeIndex = 7;
    dialog->TensionTabSheetShow();
    EXPECT_EQ(shape->currentIndex(), -1);
    EXPECT_EQ(label(*dialog, "SampleLWLabel1_0")->text(), "试样尺寸[外径(mm)*壁厚(mm)]:");

    useType(2);
    dialog = openDialog();
    QComboBox *compression = dialog->ComboNamed("ComboBox2_5");
    compression->setCurrentIndex(1);
    emit compression->activated(1);
    EXPECT_EQ(sys.nCompressionSampleFormTypeIndex, 1);
    EXPECT_EQ(label(*dialog, "SampleLWLabel2_0")->text(), "试样尺寸[宽度(mm)*厚度(mm)]:");
    EXPECT_EQ(sys.nTensionSampleFormTypeIndex, 7);
}

} // namespace
