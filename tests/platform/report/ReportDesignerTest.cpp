/*
 * Drives the report designer through its widgets, with clicks, keys, mouse events and field
 * values, and compares the outcome with the designed report, the object list, the messages and the
 * bytes on disk. The fixture saves a small template first and keeps its bytes; a designer then
 * gets that template and the path, and works on its own copy until a save writes it out. Message
 * boxes are answered by the fixture's message service: a test sets the answers before the action
 * that asks and reads what was shown afterwards. Messages pile up until a test clears them, so
 * their count and order matter.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/MessageBox.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Designers are locals of the test bodies, so they are gone before the message service, the
// template and the temporary folder are destroyed.
class ReportDesignerTest : public ::testing::Test
{
protected:
    // The order of the two appends matters: the tests pick the title as row 0 and the line as row
    // 1. A failed ASSERT in here also keeps the test body from running.
    void SetUp() override
    {
        ReportPage &page = template_.addPage();
        auto title = ReportMemoView::create(QStringLiteral("Memo_Caption1"));
        title->setBounds(297, 100, 180, 40);
        title->fontSize = 18;
        title->lines = {QStringLiteral("拉伸试验报告")};
        page.append(title);
        auto line = ReportLineView::create(QStringLiteral("Line10"));
        // Height 0 makes a horizontal rule, from 100 to 100 + 558 = 658 units.
        line->setBounds(100, 210, 558, 0);
        page.append(line);
        file_ = QDir(dir_.path()).filePath(QStringLiteral("拉伸.frf"));
        ASSERT_TRUE(template_.saveToFile(file_).ok());
        // Read back from disk rather than taken from the template, so that later comparisons show
        // whether the file itself was touched.
        original_ = fileBytes(file_);
    }

    QTemporaryDir dir_;
    Report template_;
    QString file_;
    QByteArray original_;
    AnsweringMessageService messages_;
};

// The pointer to the title is taken before the edits and checked after them, so the designer has
// to change the object in place, not swap it for a new one.
TEST_F(ReportDesignerTest, ListsObjectsAndEditsTheirProperties)
{
    ReportDesigner designer(template_, file_);
    ASSERT_EQ(designer.ObjectList->count(), 2);
    EXPECT_EQ(designer.ObjectList->item(0)->text(), QStringLiteral("Memo_Caption1"));
    EXPECT_EQ(designer.ObjectList->item(1)->text(), QStringLiteral("Line10"));
    // With no row selected there is no object whose name could be edited.
    EXPECT_FALSE(designer.NameEdit->isEnabled());

    designer.ObjectList->setCurrentRow(0);
    ReportObject *title = designer.selectedObject();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(designer.NameEdit->text(), QStringLiteral("Memo_Caption1"));
    EXPECT_EQ(designer.TextEdit->toPlainText(), QStringLiteral("拉伸试验报告"));
    EXPECT_EQ(designer.LeftSpin->value(), 297);
    EXPECT_EQ(designer.FontSizeSpin->value(), 18);

    designer.TopSpin->setValue(120);
    designer.FontSizeSpin->setValue(16);
    designer.AlignCombo->setCurrentIndex(2);
    designer.TextEdit->setPlainText(QStringLiteral("压缩试验报告\n第二行"));
    designer.NameEdit->setText(QStringLiteral("Memo_Title"));
    // setText alone does not emit editingFinished, which Qt sends on Return or when the field
    // loses the focus, so the test sends it to have the name taken over.
    emit designer.NameEdit->editingFinished();
    // The cast holds because row 0 is the memo that SetUp appended first.
    const auto *memo = static_cast<const ReportMemoView *>(title);
    EXPECT_EQ(memo->top, 120);
    EXPECT_EQ(memo->fontSize, 16);
    EXPECT_EQ(memo->bandAlign, BandAlign::Center);
    EXPECT_EQ(memo->lines, QStringList({QStringLiteral("压缩试验报告"), QStringLiteral("第二行")}));
    // Found under a spelling in lower case: the lookup ignores case and already knows the new
    // name.
    EXPECT_EQ(designer.report().findObject(QStringLiteral("memo_title")), title);
    EXPECT_EQ(designer.ObjectList->item(0)->text(), QStringLiteral("Memo_Title"));

    // The caller's report is not the one being designed.
    EXPECT_EQ(template_.findMemo(QStringLiteral("Memo_Caption1"))->top, 100);
}

// The first name differs from the title's in letter case alone and still counts as taken; the
// second is blanks, which count as empty. Both times the object keeps its name and the field goes
// back to it.
TEST_F(ReportDesignerTest, RefusesADuplicateOrEmptyName)
{
    ReportDesigner designer(template_, file_);
    designer.ObjectList->setCurrentRow(1);
    for (const QString &name : {QStringLiteral("MEMO_caption1"), QStringLiteral("  ")}) {
        designer.NameEdit->setText(name);
        emit designer.NameEdit->editingFinished();
        EXPECT_EQ(designer.selectedObject()->name(), QStringLiteral("Line10"));
        EXPECT_EQ(designer.NameEdit->text(), QStringLiteral("Line10"));
    }
    // One message for each refused name, in the order of the loop. The ASSERT on the size protects
    // the indexing after it.
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("对象名称“MEMO_caption1”已经存在！"));
    EXPECT_EQ(messages_.shown[1].text, QStringLiteral("对象名称不能为空！"));
}

TEST_F(ReportDesignerTest, DragMovesTheObjectUnderThePointer)
{
    ReportDesigner designer(template_, file_);
    designer.show();
    ReportDesignCanvas *canvas = designer.Canvas;
    // Turns report units into canvas pixels. Unit 0 lies 12 pixels in from the canvas's corner,
    // hence the 12 added to the points below.
    const double s = canvas->pixelsPerUnit();
    // A point inside the title's box (left 297, top 100, 180 x 40 units).
    const QPoint inside(12 + static_cast<int>(300 * s), 12 + static_cast<int>(110 * s));
    // Must hold before the press, or the drag would start on nothing and the later checks would
    // say little about moving.
    ASSERT_EQ(canvas->objectAt(inside), designer.report().page(0).object(0));

    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(designer.selectedObject(), designer.report().page(0).object(0));
    QTest::mouseMove(canvas, inside + QPoint(53, 32));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, inside + QPoint(53, 32));

    const ReportObject *title = designer.selectedObject();
    // The pixel distance is divided by the scale and rounded. At 0.5 pixels per unit, 53 pixels
    // are 106 units and 32 pixels are 64, so the title would go from (297, 100) to (403, 164).
    EXPECT_EQ(title->left, 297 + qRound(53 / s));
    EXPECT_EQ(title->top, 100 + qRound(32 / s));
    EXPECT_EQ(designer.LeftSpin->value(), title->left);
    EXPECT_EQ(designer.TopSpin->value(), title->top);

    // A line is caught a few pixels off its length, and nothing where nothing is.
    const QPoint onLine(12 + static_cast<int>(300 * s), 12 + static_cast<int>(210 * s) + 2);
    // The line has no height, so a strict box test would miss a point two pixels below it; the hit
    // test needs some tolerance.
    EXPECT_EQ(canvas->objectAt(onLine), designer.report().page(0).object(1));
    EXPECT_EQ(canvas->objectAt(QPoint(15, 15)), nullptr);
}

// New objects go to the end of the page and become the selection. Their numbers run per kind, and
// Memo_Caption1 and Line10 do not use up a number: the result is Memo1, Line1, Memo2.
TEST_F(ReportDesignerTest, AddsAndDeletesObjects)
{
    ReportDesigner designer(template_, file_);
    designer.AddMemoButton->click();
    designer.AddLineButton->click();
    designer.AddMemoButton->click();
    // This reference is used again after the deletion, so it relies on the designer editing its
    // page in place.
    const ReportPage &page = designer.report().page(0);
    ASSERT_EQ(page.count(), 5);
    EXPECT_EQ(page.object(2)->name(), QStringLiteral("Memo1"));
    EXPECT_EQ(page.object(3)->name(), QStringLiteral("Line1"));
    EXPECT_EQ(page.object(3)->height, 0);
    EXPECT_EQ(page.object(4)->name(), QStringLiteral("Memo2"));
    EXPECT_EQ(designer.selectedObject(), page.object(4));
    EXPECT_EQ(designer.ObjectList->currentRow(), 4);

    designer.ObjectList->setCurrentRow(0);
    designer.DeleteButton->click();
    ASSERT_EQ(page.count(), 4);
    EXPECT_EQ(designer.report().findObject(QStringLiteral("Memo_Caption1")), nullptr);
    // Deleting clears the selection, although four rows are left to choose from.
    EXPECT_EQ(designer.selectedObject(), nullptr);
    EXPECT_EQ(designer.ObjectList->count(), 4);
}

TEST_F(ReportDesignerTest, SaveWritesTheFileAndCloseLeavesIt)
{
    {
        // The inner scope destroys this designer before the file is compared, so a write on
        // destruction would show up too.
        ReportDesigner designer(template_, file_);
        designer.AddLineButton->click();
        designer.CloseButton->click();
        EXPECT_FALSE(designer.saved());
    }
    EXPECT_EQ(fileBytes(file_), original_);

    ReportDesigner designer(template_, file_);
    designer.AddLineButton->click();
    designer.SaveButton->click();
    EXPECT_TRUE(designer.saved());
    Report reloaded;
    ASSERT_TRUE(reloaded.loadFromFile(file_).ok());
    EXPECT_TRUE(reloaded == designer.report());
    // The title and the line from SetUp plus the one added line.
    EXPECT_EQ(reloaded.page(0).count(), 3);

    // A file that cannot be written: the message says why, the old file stays.
    const QByteArray saved = fileBytes(file_);
    designer.AddMemoButton->click();
    {
        // The added memo needs more than the 8 spare bytes, so the write fails part of the way.
        // The limit holds for the whole process and therefore ends with this block.
        const FileSizeLimit diskFull(saved.size() + 8);
        EXPECT_FALSE(designer.save());
    }
    EXPECT_EQ(fileBytes(file_), saved);
    // The failed save gave the one message of this test; closing the first designer, which was not
    // shown on screen, asked nothing.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_TRUE(messages_.shown[0].text.contains(file_));
    EXPECT_EQ(messages_.shown[0].caption, QStringLiteral("警告"));
}

// 关闭, the window's close button and Esc ask before a changed design is
// lost: 取消 stays, 否 closes with the file as it was, 是 saves and closes.
// An unchanged design closes without a word.
TEST_F(ReportDesignerTest, ClosingAChangedDesignAsksToSaveIt)
{
    // A label for the failure trace and the action that closes the window.
    struct Way
    {
        const char *what;
        std::function<void(ReportDesigner &)> close;
    };
    const Way ways[] = {
        {"关闭", [](ReportDesigner &d) { d.CloseButton->click(); }},
        {"window", [](ReportDesigner &d) { d.close(); }},
        {"Esc", [](ReportDesigner &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    struct Change
    {
        const char *what;
        std::function<void(ReportDesigner &)> make;
    };
    // Moving, text and adding change the report at once. The typed name is still pending in its
    // field when the window closes.
    const Change changes[] = {
        {"moved",
         [](ReportDesigner &d) {
             d.ObjectList->setCurrentRow(0);
             d.TopSpin->setValue(130);
         }},
        {"text",
         [](ReportDesigner &d) {
             d.ObjectList->setCurrentRow(0);
             d.TextEdit->setPlainText(QStringLiteral("压缩试验报告"));
         }},
        {"name typed",
         [](ReportDesigner &d) {
             d.ObjectList->setCurrentRow(1);
             // No editingFinished is sent here, so the close itself has to notice the typed name
             // and, on a yes, save it.
             d.NameEdit->setText(QStringLiteral("Line_Top"));
         }},
        {"added", [](ReportDesigner &d) { d.AddMemoButton->click(); }},
    };
    // Three ways times four changes give twelve rounds, each with a new designer on the original
    // file.
    for (const Way &way : ways) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(way.what) + " / " + change.what);
            ReportDesigner designer(template_, file_);
            designer.show();
            way.close(designer);
            EXPECT_FALSE(designer.isVisible()) << "unchanged: closes";
            EXPECT_TRUE(messages_.shown.empty());

            // Closing hides the designer without destroying it, so the same object can be shown
            // again for the next step.
            designer.show();
            change.make(designer);
            messages_.answers = {MsgAnswer::Cancel};
            way.close(designer);
            EXPECT_TRUE(designer.isVisible());
            ASSERT_EQ(messages_.texts(), QStringList{QStringLiteral("报表模板已修改，保存吗?")});
            EXPECT_EQ(messages_.shown[0].caption, QStringLiteral("提示"));
            EXPECT_EQ(messages_.shown[0].buttons, MsgButtons::YesNoCancel);

            // The messages are not cleared after the cancel, so the list holds two questions by
            // the end of this step.
            messages_.answers = {MsgAnswer::No};
            way.close(designer);
            EXPECT_FALSE(designer.isVisible());
            EXPECT_FALSE(designer.saved());
            EXPECT_EQ(fileBytes(file_), original_);

            // Answering no left the edit in the designer's memory, so this close has to ask again.
            designer.show();
            messages_.shown.clear();
            messages_.answers = {MsgAnswer::Yes};
            way.close(designer);
            EXPECT_FALSE(designer.isVisible());
            EXPECT_TRUE(designer.saved());
            Report reloaded;
            ASSERT_TRUE(reloaded.loadFromFile(file_).ok());
            EXPECT_TRUE(reloaded == designer.report());
            // Guards against a save that succeeds but writes the unchanged template.
            EXPECT_FALSE(reloaded == template_);
            EXPECT_EQ(messages_.shown.size(), 1u);

            // Saved: closes without a word.
            designer.show();
            messages_.shown.clear();
            way.close(designer);
            EXPECT_FALSE(designer.isVisible());
            EXPECT_TRUE(messages_.shown.empty());
            // Puts the old contents back for the next round, which compares with original_ again;
            // this relies on equal reports being written as equal bytes.
            ASSERT_TRUE(template_.saveToFile(file_).ok());
        }
    }
}

// 是 when the file cannot be written: the reason is shown and the design stays open.
TEST_F(ReportDesignerTest, ADesignThatCannotBeSavedStaysOpen)
{
    ReportDesigner designer(template_, file_);
    designer.show();
    designer.AddLineButton->click();
    messages_.answers = {MsgAnswer::Yes};
    {
        // Eight bytes do not even hold the XML declaration, so the save cannot succeed.
        const FileSizeLimit diskFull(8);
        designer.CloseButton->click();
    }
    EXPECT_TRUE(designer.isVisible());
    // The first message is the question, the second the reason why the save failed.
    ASSERT_EQ(messages_.shown.size(), 2u);
    EXPECT_TRUE(messages_.shown[1].text.contains(file_));
    EXPECT_EQ(fileBytes(file_), original_);
    // The design still counts as changed after the failed save, so closing asks once more and
    // needs an answer.
    messages_.answers = {MsgAnswer::No};
    designer.CloseButton->click();
    EXPECT_FALSE(designer.isVisible());
}

} // namespace
