// Sample templates of the new-specimen dialog: the inputs of the current
// type's sheet saved under a name in Sample, loaded back with one click, and
// deleted. The list lines stand for the template record set's rows by
// position, so every change touches both at the same position.

#include "kovratest/specimens/NewTableForm.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <set>

namespace {

// Without settings the type is 0; the callers look it up like any other code and check the entry
// they get for null.
int32_t currentTestType()
{
    return SysPara ? SysPara->CurrentTestType : 0;
}

// The row at a list position: the first row, then that many forward.
void moveToLine(RecordSet &set, int line)
{
    set.First();
    set.MoveBy(line);
}

QString column(RecordSet &row, const char *name)
{
    return row.FieldByName(QString::fromUtf8(name)).AsString();
}

} // namespace

// Sets an input by its name, whichever kind of control it is; a name that fits neither kind is
// ignored. Both ways can emit change signals, so connected handlers may recompute an area or a
// layout as a side effect.
void TNewTable::putInput(const QString &input, const QString &text)
{
    if (QLineEdit *edit = EditNamed(input)) {
        edit->setText(text);
        return;
    }
    if (QComboBox *combo = ComboNamed(input)) {
        // An editable box takes the text even if its list lacks it. In a fixed one findText gives
        // -1 for such a text, which clears the selection.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void TNewTable::reopenTemplates()
{
    RecordSet *samples = MainDataModule->SampleADOQuery;
    // A row still being edited is dropped before the set is read afresh. The list is then rebuilt
    // in row order, which makes lines and rows match by position again.
    samples->Cancel();
    samples->Close();
    samples->Open();
    SampleModalListBox->clear();
    for (samples->First(); !samples->Eof(); samples->Next())
        SampleModalListBox->addItem(column(*samples, "名称"));
}

// ---- Load

void TNewTable::SampleModalListBoxClick()
{
    // The search stops at the first selected line. With none selected the index stays 0, so the
    // first row is the one loaded.
    SelectedTemplateIndex = 0;
    for (int line = 0; line < SampleModalListBox->count(); ++line) {
        if (SampleModalListBox->item(line)->isSelected()) {
            SelectedTemplateIndex = line;
            DelSampleModalBitBtn->setEnabled(true);
            break;
        }
    }
    const SpecimenEntry *entry = FindSpecimenEntry(currentTestType());
    if (!entry)
        return;
    try {
        RecordSet &samples = *MainDataModule->SampleADOQuery;
        moveToLine(samples, SelectedTemplateIndex);
        loadTemplate(*entry, samples);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

// Puts a stored row back in two passes. The plain columns go in first; those in own follow by
// hand, because filling a dimension or a shape sets off handlers that rewrite the area. The gauge
// length or span is loaded last.
void TNewTable::loadTemplate(const SpecimenEntry &entry, RecordSet &row)
{
    // Finds the input that holds a column on this type's sheet; an empty name comes back if the
    // type has no such column.
    const auto input = [&](const char *name) {
        for (const SpecimenItem &item : entry.items) {
            if (qstrcmp(item.column, name) == 0)
                return QString::fromLatin1(item.input);
        }
        return QString();
    };
    const auto load = [&](const char *name) { putInput(input(name), column(row, name)); };

    // The columns each type puts back by its own steps, after the others.
    std::set<std::string> own;
    switch (entry.code) {
    case TestType::Tension:
    case TestType::Compression:
    case TestType::Shear:
        // The area is held back because it is computed from the dimensions for every listed shape
        // but "其他". 尺寸3 is not loaded below either, as layOutShape keeps the third input hidden.
        own = {"形状", "尺寸1", "尺寸2", "尺寸3", "面积", "原始标距"};
        break;
    case TestType::Bend:
        own = {"形状", "尺寸1", "尺寸2", "尺寸3", "跨距"};
        break;
    case TestType::SteelStrand:
        own = {"钢丝数目", "钢丝直径", "面积", "原始标距"};
        break;
    case TestType::SteelWireStrand:
    case TestType::SteelBars:
        own = {"面积", "原始标距"};
        break;
    default:
        break;
    }
    for (const TemplateColumn &c : TemplateColumns(entry)) {
        // own holds std::string, so the column names are compared by content and not by pointer.
        if (!own.count(c.item->column))
            load(c.item->column);
    }

    switch (entry.code) {
    case TestType::Tension:
    case TestType::Compression:
    case TestType::Bend:
    case TestType::Shear: {
        QComboBox *shape = ComboNamed(input("形状"));
        const QString text = column(row, "形状");
        putInput(shape->objectName(), text);
        // Bend knows only the first two shapes. "圆材" gives 0 and loads the first dimension, "管材"
        // gives 2 and loads both, and "其他" gives 3 and loads the stored area instead. A text not
        // listed gives -1, and neither dimensions nor area are loaded.
        const int index = entry.code == TestType::Bend
                              ? QStringList{"圆材", "板材"}.indexOf(text)
                              : QStringList{"圆材", "板材", "管材", "其他"}.indexOf(text);
        if (index == 0 || index == 1 || index == 2)
            load("尺寸1");
        if (index == 1 || index == 2)
            load("尺寸2");
        if (index >= 0)
            shape->setCurrentIndex(index);
        // shapedSheetArea leaves the area alone for this shape, so the stored value survives the
        // handler calls below.
        if (index == 3)
            load("面积");
        if (entry.code == TestType::Tension) {
            // Qt emits no change signal when a text or selection stays the same, so the handlers
            // are called directly to bring the layout and the area in line with the loaded row.
            ComboBox1_7Change();
            Edit1_8Change();
            Edit1_9Change();
        } else if (entry.code == TestType::Compression) {
            ComboBox2_5Change();
        } else if (entry.code == TestType::Bend) {
            ComboBox3_5Change();
        } else {
            ComboBox4_6Change();
        }
        load(entry.code == TestType::Bend ? "跨距" : "原始标距");
        break;
    }
    case TestType::SteelStrand: {
        const QString count = column(row, "钢丝数目");
        putInput("ComboBox7_8", count);
        // The count becomes a list position, so "7" gives 2. Only a count from the list brings
        // back the diameter, and ComboBox7_8Change then works out the area from the two.
        const int index = QStringList{"2", "3", "7"}.indexOf(count);
        if (index >= 0) {
            load("钢丝直径");
            ComboNamed("ComboBox7_8")->setCurrentIndex(index);
        }
        ComboBox7_8Change();
        load("原始标距");
        break;
    }
    case TestType::SteelWireStrand:
        // The plain columns are in by now, so the area is computed from Edit16_8 instead of being
        // loaded.
        Edit16_8Change();
        load("原始标距");
        break;
    case TestType::SteelBars:
        Edit17_8Change();
        load("原始标距");
        break;
    default:
        break;
    }
}

// ---- Save

void TNewTable::SaveSampleModalBitBtnClick()
{
    const SpecimenEntry *entry = FindSpecimenEntry(currentTestType());
    RecordSet &samples = *MainDataModule->SampleADOQuery;
    try {
        // Rows the list lost sight of come back as lines.
        if (!samples.IsEmpty()) {
            for (samples.First(); !samples.Eof(); samples.Next()) {
                const QString name = column(samples, "名称");
                if (SampleModalListBox->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
                    SampleModalListBox->addItem(name);
            }
        }
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return;
    }

    // The name as typed, blanks and all; a cancelled prompt saves nothing.
    QString name;
    // Lines of the templates to overwrite, in ascending order because the search runs down the
    // list.
    std::vector<int> replaced;
    for (bool asking = true; asking;) {
        const std::optional<QString> answer =
            InputBox(QStringLiteral("保存模板"), QStringLiteral("请输入模板名称"), QString());
        if (!answer)
            return;
        name = *answer;
        // Several lines may carry the name, and each is confirmed by itself. A no to a later one
        // asks for a name again, so lines confirmed before it must be forgotten.
        replaced.clear();
        asking = false;
        for (int line = 0; line < SampleModalListBox->count(); ++line) {
            if (SampleModalListBox->item(line)->text() != name)
                continue;
            if (MessageBox(QStringLiteral("模板") + name + QStringLiteral("已存在, 是否覆盖?"),
                           QStringLiteral("提示"), MsgButtons::YesNo) != MsgAnswer::Yes) {
                asking = true;
                break;
            }
            replaced.push_back(line);
        }
    }

    // The old template goes only together with the new one's arrival.
    DbConnection *connection = MainDataModule->MainADOConnection;
    try {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so a locked database fails here,
        // before a row is touched. That failure goes straight to the outer catch, since there is
        // no transaction to roll back yet.
        connection->Execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (auto line = replaced.rbegin(); line != replaced.rend(); ++line) {
                moveToLine(samples, *line);
                samples.Delete();
            }
            samples.Append();
            samples.FieldByName(QStringLiteral("序号")).SetAsString(QString::number(currentTestType()));
            samples.FieldByName(QStringLiteral("名称")).SetAsString(name);
            // Without an entry only the type and the name are stored.
            if (entry) {
                for (const TemplateColumn &c : TemplateColumns(*entry)) {
                    const RecordField field = samples.FieldByName(QString::fromUtf8(c.item->column));
                    const QString text =
                        c.value == TemplateValue::Zero ? QString() : inputText(QString::fromLatin1(c.item->input));
                    // Zero stores 0 whatever the input holds, while EmptyIs0 and EmptyIs100 supply
                    // 0 or 100 only for an empty input; a typed "5" is stored as it stands under
                    // either of them.
                    if (c.value == TemplateValue::Zero || (c.value == TemplateValue::EmptyIs0 && text.isEmpty()))
                        field.SetAsFloat(0.0);
                    else if (c.value == TemplateValue::EmptyIs100 && text.isEmpty())
                        field.SetAsFloat(100.0);
                    else
                        field.SetAsString(text);
                }
            }
            samples.Post();
            connection->Execute(QStringLiteral("COMMIT"));
        } catch (const RecordSetError &) {
            connection->RollBack();
            // The set's rows no longer match the table: read them again.
            reopenTemplates();
            // Passed on so that the outer catch shows the error after the rollback.
            throw;
        }
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return;
    }
    // The old lines go only after the commit. takeItem hands the item over to the caller, so it
    // must be deleted here.
    for (auto line = replaced.rbegin(); line != replaced.rend(); ++line)
        delete SampleModalListBox->takeItem(*line);
    SampleModalListBox->addItem(column(samples, "名称"));
}

// ---- Delete

void TNewTable::DelSampleModalBitBtnClick()
{
    // item() returns null for a position outside the list, for instance when the list is empty.
    QListWidgetItem *line = SampleModalListBox->item(SelectedTemplateIndex);
    if (!line)
        return;
    if (MessageBox(QStringLiteral("是否删除模板") + line->text() + QStringLiteral("?"), QStringLiteral("提示"),
                   MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    try {
        RecordSet &samples = *MainDataModule->SampleADOQuery;
        moveToLine(samples, SelectedTemplateIndex);
        // The row goes before the line: if the delete fails, the return below leaves the line in
        // place.
        samples.Delete();
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return;
    }
    delete SampleModalListBox->takeItem(SelectedTemplateIndex);
    // The index still holds the position just deleted, where the next template may now stand, so
    // the button waits for another click on the list.
    DelSampleModalBitBtn->setEnabled(false);
}
