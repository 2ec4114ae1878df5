/*
 * Saves, loads, overwrites and deletes named templates through the dialog's own handlers, then
 * compares three places: the list box, the Sample table and the input fields. The name prompt and
 * the yes/no questions are answered from queues in the fixture's messages object, so a test has to
 * fill those before it calls a handler. Type codes go in through useType before openDialog,
 * because the open dialog works on the sheet of that type. The fixture's database and messages
 * outlive a single dialog, so rows and recorded messages add up within a test until it clears
 * them.
 */
#include "NewTableFixture.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class SampleTemplatesTest : public NewTableFixture
{
protected:
    QStringList lines(TNewTable &dialog)
    {
        QStringList texts;
        for (int i = 0; i < dialog.SampleModalListBox->count(); ++i)
            texts << dialog.SampleModalListBox->item(i)->text();
        return texts;
    }

    // The name is queued first because the handler asks for it while it runs. If the name already
    // exists, the caller must also have queued an answer to the overwrite question.
    void save(TNewTable &dialog, const QString &name)
    {
        messages.inputs.push_back(name);
        dialog.SaveSampleModalBitBtnClick();
    }

    void load(TNewTable &dialog, int line)
    {
        // Setting the row from code emits no click signal, so the click handler is called by hand
        // afterwards; it needs the current row to be in place.
        dialog.SampleModalListBox->setCurrentRow(line);
        dialog.SampleModalListBoxClick();
    }

    // A stored template column of the named template.
    QString stored(const QString &name, const QString &columnName)
    {
        const QStringList names = column("Sample", "名称");
        return column("Sample", columnName).value(int(names.indexOf(name)), "<none>");
    }
};

// One round trip, applied in field order. The pairs sit in vectors because the order of setting
// matters: typing a diameter recomputes the area, so a case that wants its own area sets that
// last.
struct TemplateCase
{
    int32_t code;
    std::vector<std::pair<QString, QString>> saved; // inputs set before the save
    std::vector<std::pair<QString, QString>> columns; // stored columns
    std::vector<std::pair<QString, QString>> scribbled; // inputs changed before the load
    // Mixes fields that must come back with fields that must keep the scribbled text because the
    // load skips them.
    std::vector<std::pair<QString, QString>> loaded;  // inputs after the load
};

// Saved and loaded per type: numbers for empty defaults, the shapes' own
// order of reading back, the loads of 15 and 16 always 0.
TEST_F(SampleTemplatesTest, SaveAndLoadPerType)
{
    // An empty area is stored as 100 and an empty gauge length as 0. On load, a recomputed area
    // wins over the stored one: the round bar stores 5 but shows 78.54, which is 10 * 10 * pi / 4,
    // and seven wires of 5 mm store 100 but show 137.44, which is 7 * 19.635. Where a dimension is
    // not read back, as with 其他, 方材 or 19 wires, the scribbled value stays although the column
    // holds the saved one.
    const TemplateCase cases[] = {
        {1,
         {{"Edit1_1", "B7"}, {"ComboBox1_7", "其他"}, {"Edit1_11", ""}, {"Edit1_12", ""}, {"Edit1_8", "3"}},
         {{"序号", "1"}, {"批号", "B7"}, {"形状", "其他"}, {"面积", "100"}, {"原始标距", "0"}, {"尺寸1", "3"}},
         {{"Edit1_1", "x"}, {"Edit1_11", "1"}, {"Edit1_8", "9"}, {"Edit1_12", "5"}},
         {{"Edit1_1", "B7"}, {"Edit1_11", "100"}, {"Edit1_8", "9"}, {"Edit1_12", "0"}}},
        // 圆材 reads 尺寸1 only; the area comes from the handlers.
        {1,
         {{"ComboBox1_7", "圆材"}, {"Edit1_8", "10"}, {"Edit1_9", "7"}, {"Edit1_11", "5"}},
         {{"面积", "5"}, {"尺寸2", "7"}},
         {{"ComboBox1_7", "板材"}, {"Edit1_9", "1"}, {"Edit1_8", "1"}},
         {{"Edit1_8", "10"}, {"Edit1_9", "1"}, {"Edit1_11", "78.54"}, {"ComboBox1_7", "圆材"}}},
        {2,
         {{"ComboBox2_5", "板材"}, {"Edit2_6", "2"}, {"Edit2_7", "3"}, {"Edit2_10", "50"}},
         {{"形状", "板材"}, {"尺寸1", "2"}, {"尺寸2", "3"}, {"面积", "6.00"}, {"原始标距", "50"}},
         {{"ComboBox2_5", "圆材"}, {"Edit2_6", "9"}, {"Edit2_7", "9"}, {"Edit2_10", "1"}},
         {{"Edit2_6", "2"}, {"Edit2_7", "3"}, {"ComboBox2_5", "板材"}, {"Edit2_10", "50"}}},
        {3,
         {{"ComboBox3_5", "板材"}, {"Edit3_6", "2"}, {"Edit3_7", "3"}, {"Edit3_9", ""}},
         {{"跨距", "100"}, {"尺寸2", "3"}},
         {{"ComboBox3_5", "圆材"}, {"Edit3_7", "9"}, {"Edit3_9", "1"}},
         {{"Edit3_7", "3"}, {"ComboBox3_5", "板材"}, {"Edit3_9", "100"}}},
        // A shape none of the entries: no dimension is read back.
        {4,
         {{"ComboBox4_6", "方材"}, {"Edit4_7", "4"}, {"Edit4_3", "45#"}},
         {{"形状", "方材"}, {"尺寸1", "4"}, {"钢号", "45#"}},
         {{"Edit4_7", "8"}, {"Edit4_3", ""}},
         {{"Edit4_7", "8"}, {"Edit4_3", "45#"}, {"ComboBox4_6", "方材"}}},
        {7,
         {{"ComboBox7_8", "7"}, {"Edit7_9", "5"}, {"Edit7_10", ""}, {"Edit7_11", ""}},
         {{"钢丝数目", "7"}, {"钢丝直径", "5"}, {"面积", "100"}, {"原始标距", "0"}},
         {{"ComboBox7_8", "2"}, {"Edit7_9", "1"}, {"Edit7_10", "9"}},
         {{"Edit7_9", "5"}, {"Edit7_10", "137.44"}, {"Edit7_11", "0"}}},
        {7,
         {{"ComboBox7_8", "19"}, {"Edit7_9", "5"}},
         {{"钢丝数目", "19"}, {"钢丝直径", "5"}},
         {{"Edit7_9", "1"}},
         {{"Edit7_9", "1"}, {"ComboBox7_8", "19"}}},
        {8,
         {{"Edit16_8", "12.7"}, {"Edit16_9", "3"}},
         {{"钢丝直径", "12.7"}, {"面积", "3"}},
         {{"Edit16_8", "1"}, {"Edit16_9", "9"}},
         {{"Edit16_8", "12.7"}, {"Edit16_9", "126.7"}}},
        {14,
         {{"Edit17_8", "10"}, {"Edit17_10", ""}},
         {{"钢棒直径", "10"}, {"原始标距", "0"}},
         {{"Edit17_8", "1"}},
         {{"Edit17_8", "10"}, {"Edit17_9", "78.54"}, {"Edit17_10", "0"}}},
        {15,
         {{"Edit19_7", "12"}, {"Edit19_8", "13"}, {"Edit19_3", "Q345"}},
         {{"载荷P1", "0"}, {"载荷P2", "0"}, {"材质", "Q345"}},
         {{"Edit19_7", "5"}},
         {{"Edit19_7", "0"}, {"Edit19_8", "0"}}},
        {16,
         {{"Edit18_7", "12"}, {"Edit18_8", "13"}},
         {{"预载荷", "0"}, {"主载荷", "0"}},
         {{"Edit18_8", "5"}},
         {{"Edit18_7", "0"}, {"Edit18_8", "0"}}},
    };
    for (const TemplateCase &c : cases) {
        SCOPED_TRACE(c.code);
        // Types 1 and 7 occur twice; with the earlier "T" still there, the second save would stop
        // at an overwrite question that has no queued answer.
        exec("delete from Sample");
        useType(c.code);
        auto dialog = openDialog();
        for (const auto &[input, text] : c.saved)
            setText(*dialog, input, text);
        save(*dialog, "T");
        EXPECT_EQ(lines(*dialog), QStringList{"T"});
        for (const auto &[name, text] : c.columns)
            EXPECT_EQ(stored("T", name), text) << name.toStdString();

        for (const auto &[input, text] : c.scribbled)
            setText(*dialog, input, text);
        const QDate date(2001, 2, 3);
        // Set between save and load, so a load that touched the date would show up in the check
        // below.
        dialog->DateNamed(FindSpecimenEntry(c.code)->datePicker)->setDate(date);
        load(*dialog, 0);
        for (const auto &[input, text] : c.loaded) {
            // Names of edits and selectors share one list; EditNamed gives null for a selector,
            // and its current text is compared instead.
            const QString now = dialog->EditNamed(input) ? dialog->EditNamed(input)->text()
                                                         : dialog->ComboNamed(input)->currentText();
            EXPECT_EQ(now, text) << input.toStdString();
        }
        EXPECT_EQ(dialog->DateNamed(FindSpecimenEntry(c.code)->datePicker)->date(), date);
        EXPECT_TRUE(dialog->DelSampleModalBitBtn->isEnabled());
        // The streamed part is evaluated only when the check fails, so shown[0] is never read from
        // an empty list.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
    }
}

// Names are exact texts: case and blanks count, an empty name is a name, a
// cancelled prompt saves nothing; an existing name asks before it replaces.
TEST_F(SampleTemplatesTest, NamesAndOverwrite)
{
    auto dialog = openDialog();
    for (const char *name : {"Ab", "ab", "ab ", ""})
        save(*dialog, name);
    EXPECT_EQ(lines(*dialog), (QStringList{"Ab", "ab", "ab ", ""}));

    // nullopt stands for the cancelled prompt, as opposed to the empty string, which was just
    // saved as a name.
    messages.inputs.push_back(std::nullopt);
    dialog->SaveSampleModalBitBtnClick();
    EXPECT_EQ(rowCount("Sample"), 4);
    EXPECT_TRUE(messages.shown.empty());

    // No: the prompt again; then Yes replaces, and the template goes last.
    setText(*dialog, "Edit1_1", "new");
    // Each input pairs with one answer: "ab" is refused, the prompt returns, and the second "ab"
    // is accepted.
    messages.inputs = {QString("ab"), QString("ab")};
    messages.answers = {MsgAnswer::No, MsgAnswer::Yes};
    dialog->SaveSampleModalBitBtnClick();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "模板ab已存在, 是否覆盖?");
    EXPECT_EQ(messages.shown[0].caption, "提示");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
    // Four saves, one cancelled prompt and the two just now make 7; the prompts are not cleared in
    // between.
    EXPECT_EQ(messages.prompts.size(), 7);
    EXPECT_EQ(lines(*dialog), (QStringList{"Ab", "ab ", "", "ab"}));
    EXPECT_EQ(column("Sample", "名称"), (QStringList{"Ab", "ab ", "", "ab"}));
    EXPECT_EQ(stored("ab", "批号"), "new");

    // The empty name finds its line too.
    messages.shown.clear();
    // shown was cleared so that index 0 is this question. The empty name sits in the middle of the
    // list and must move to the end like any other.
    messages.inputs = {QString("")};
    messages.answers = {MsgAnswer::Yes};
    dialog->SaveSampleModalBitBtnClick();
    EXPECT_EQ(messages.shown.at(0).text, "模板已存在, 是否覆盖?");
    EXPECT_EQ(lines(*dialog), (QStringList{"Ab", "ab ", "ab", ""}));
}

// A failed overwrite keeps the old template, and the list matches the table.
TEST_F(SampleTemplatesTest, FailedOverwriteKeepsTheOldTemplate)
{
    auto dialog = openDialog();
    setText(*dialog, "Edit1_1", "old");
    save(*dialog, "T");
    // Created after the first save, which it would refuse as well. It blocks inserts but not
    // deletes, so an overwrite that removed the old row before a failing insert, without undoing
    // that, would leave the table empty.
    exec("create trigger refuse before insert on Sample begin select raise(abort, '模板表只读'); end");
    setText(*dialog, "Edit1_1", "new");
    messages.inputs = {QString("T")};
    messages.answers = {MsgAnswer::Yes};
    dialog->SaveSampleModalBitBtnClick();
    // The first message is the overwrite question, the second the error carrying the trigger's
    // text.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[1].text.contains("模板表只读"));
    EXPECT_EQ(column("Sample", "批号"), QStringList{"old"});
    EXPECT_EQ(lines(*dialog), QStringList{"T"});
    // The field still holds "new" from the failed save, so reading "old" shows that the load
    // fetched the stored row.
    load(*dialog, 0);
    EXPECT_EQ(dialog->EditNamed("Edit1_1")->text(), "old");
}

TEST_F(SampleTemplatesTest, DeleteAndTypesKeepTheirOwn)
{
    // Written straight to the table with type code 2 in 序号, so the type 1 dialog has a foreign row
    // it must neither list nor delete. It also makes the row count 4 with three saved templates.
    insertRow("Sample", {{"序号", "2"}, {"名称", "压缩"}});
    auto dialog = openDialog();
    for (const char *name : {"A", "B", "C"})
        save(*dialog, name);
    EXPECT_EQ(lines(*dialog), (QStringList{"A", "B", "C"}));

    load(*dialog, 1);
    messages.answers = {MsgAnswer::No};
    dialog->DelSampleModalBitBtnClick();
    EXPECT_EQ(messages.shown.back().text, "是否删除模板B?");
    EXPECT_EQ(messages.shown.back().caption, "提示");
    EXPECT_EQ(rowCount("Sample"), 4);
    EXPECT_TRUE(dialog->DelSampleModalBitBtn->isEnabled());

    messages.answers = {MsgAnswer::Yes};
    dialog->DelSampleModalBitBtnClick();
    EXPECT_EQ(lines(*dialog), (QStringList{"A", "C"}));
    EXPECT_EQ(column("Sample", "名称"), (QStringList{"压缩", "A", "C"}));
    // With B gone no template is chosen, so the button is disabled again.
    EXPECT_FALSE(dialog->DelSampleModalBitBtn->isEnabled());

    // Another type lists only its own.
    dialog.reset();
    useType(2);
    dialog = openDialog();
    EXPECT_EQ(lines(*dialog), QStringList{"压缩"});
}

} // namespace
