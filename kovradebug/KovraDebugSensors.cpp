// The sensor pages: slots, ranges, gains and calibration coefficients.
#include "common/FileDialogRunner.h"
#include "kovradebug/KovraDebugForm.h"
#include "kovradebug/MachineTypeSetup.h"
#include "kovradebug/SensorFile.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString SlotWarning = QStringLiteral("警告对话框");
const QString NoSlotText = QStringLiteral("请选择有效的传感器序号！");
const QString FullText = QStringLiteral("最多只能记录4组传感器的参数！");
const QString LastSlotText = QStringLiteral("最后一组传感器，不能删除！");
const QString CapacityFormat = QStringLiteral("####0.0##");

void warn(const QString &text)
{
    MessageBox(text, SlotWarning, MsgButtons::Ok, MsgIcon::Warning);
}

// Each field's font turns red while it differs from its slot.
void setMark(QWidget *w, bool red)
{
    // Line edits draw with Text, labels with WindowText and buttons with ButtonText, so setting
    // all three lets one helper serve every kind of field. IsMarked reads the Text role back, so
    // that one must stay among them.
    QPalette p = w->palette();
    const QColor color = red ? QColor(Qt::red) : QColor(Qt::black);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

void setComboText(QComboBox *c, const QString &text)
{
    // Writes the edit line and not the selection, so a value that is not in the list can be shown.
    // It has an effect only on an editable combo box.
    c->setEditText(text);
}

// The number a field holds, or a message naming it.
bool takeFloat(const QString &caption, const QString &text, double &value, QString &error)
{
    if (TryStrToFloat(text, value))
        return true;
    // Both arguments go into one arg call, which replaces the two places at once. With chained
    // calls, a typed text such as "%2" could be taken for a place to fill.
    error = QStringLiteral("%1：\"%2\" 不是有效的数值").arg(caption, text);
    return false;
}

bool takeInt(const QString &caption, const QString &text, int32_t &value, QString &error)
{
    // Parsed into a local first, so value is written only when the text is a valid number.
    int v = 0;
    if (!TryStrToInt(text, v)) {
        error = QStringLiteral("%1：\"%2\" 不是有效的整数").arg(caption, text);
        return false;
    }
    value = v;
    return true;
}

void refill(QComboBox *list, const std::array<bool, SensorSlotCount> &inUse)
{
    // Clearing and adding items moves the selection, and the first item added to an empty list
    // becomes current. Signals are blocked so that none of this reaches a change handler and
    // overwrites the fields.
    const QSignalBlocker block(list);
    list->clear();
    // Slot 1 is never deleted: it stays listed even when a file says it is not in use.
    for (int i = 0; i < SensorSlotCount; ++i)
        if (inUse[i] || i == 0)
            list->addItem(QString::number(i + 1));
    // Leaves no entry selected. Until the user picks one, the save, export and import handlers
    // answer with NoSlotText.
    list->setCurrentIndex(-1);
}

// 删除 is enabled on the last entry only; the first entry leaves it as it is.
void deleteButtonRule(QComboBox *list, QPushButton *del)
{
    // The handlers use the list position as the index into the slot array, so removing entries
    // only from the end keeps positions and slot numbers in step. With three entries, position 2
    // enables the button and position 1 disables it. Positions 0 and -1 change nothing.
    const int k = list->currentIndex();
    if (k >= 1)
        del->setEnabled(k == list->count() - 1);
}

// Shows the first shownColumns columns and hides the rest. With 3, columns 0 to 2 are visible and
// 3 to 5 are hidden; with 0, which is what no selected range gives, all are hidden.
void showColumns(const LoadColumns &c, const std::array<QLabel *, 6> &headers,
                 const std::array<QWidget *, 6> &gains, const std::array<QLineEdit *, 6> &ups,
                 const std::array<QLineEdit *, 6> &downs, QLabel *downLabel)
{
    // Keep is not the same as Hide: the label then stays as another handler set it.
    if (c.compressionLabel != Shown::Keep)
        downLabel->setVisible(c.compressionLabel == Shown::Show);
    for (int i = 0; i < LoadRangeCount; ++i) {
        const bool shown = i < c.shownColumns;
        headers[i]->setVisible(shown);
        gains[i]->setVisible(shown);
        ups[i]->setVisible(shown);
        // A compression edit needs both conditions: its column is within the range and the machine
        // set-up uses compression coefficients.
        downs[i]->setVisible(shown && c.compressionEdits);
    }
}

} // namespace

void TKovraDebug::markField(QWidget *field)
{
    setMark(field, true);
}

void TKovraDebug::unmarkField(QWidget *field)
{
    setMark(field, false);
}

bool TKovraDebug::IsMarked(const QWidget *field)
{
    // Works because setMark writes exactly this red. Another shade there would make every field
    // look unmarked, and the import handlers would lose the marks they save.
    return field->palette().color(QPalette::Text) == QColor(Qt::red);
}

// Called when the fields and the slot agree: after a slot has been loaded into the fields and
// after the fields have been saved into the slot.
void TKovraDebug::unmarkLoadFields()
{
    setMark(MaxLoadComboBox, false);
    for (QLineEdit *e : upLoadEdits())
        setMark(e, false);
    for (QLineEdit *e : downLoadEdits())
        setMark(e, false);
    setMark(LoadRangeComboBox, false);
}

void TKovraDebug::unmarkDeforFields()
{
    setMark(MaxDeforComboBox, false);
    setMark(ExtensometerRangeComboBox, false);
    for (QLineEdit *e : deforEdits())
        setMark(e, false);
    setMark(DeforRangeComboBox, false);
}

void TKovraDebug::LoadSensorIndexComboBoxDropDown()
{
    // AddSymbol says whether a slot is in use. Saving sets it and deleting clears it, so the list
    // is built afresh from the record each time this runs, and an entry that was added but not
    // saved drops out.
    std::array<bool, SensorSlotCount> inUse{};
    for (int i = 0; i < SensorSlotCount; ++i)
        inUse[i] = SysPara->LoadSensor[i].AddSymbol;
    refill(LoadSensorIndexComboBox, inUse);
}

void TKovraDebug::DeforSensorIndexComboBoxDropDown()
{
    std::array<bool, SensorSlotCount> inUse{};
    for (int i = 0; i < SensorSlotCount; ++i)
        inUse[i] = SysPara->DeforSensor[i].AddSymbol;
    refill(DeforSensorIndexComboBox, inUse);
}

// Loads the chosen slot into the fields and stores nothing. An index outside the slots, such as
// the -1 left by refill, leaves the fields as they are.
void TKovraDebug::LoadSensorIndexComboBoxChange()
{
    const int k = LoadSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount)
        return;
    const LOADSENSOR &slot = SysPara->LoadSensor[k];
    setComboText(MaxLoadComboBox, FormatFloat(CapacityFormat, slot.MaxLoad));
    LoadAmplifyOneComboBox->setCurrentIndex(slot.Amplify);
    // Called before the range is set, because for gain code 1 this handler can pull the range
    // selection down to index 4. Setting SelRange afterwards gives the slot's stored value the
    // last word.
    LoadAmplifyOneComboBoxChange();
    LoadRangeComboBox->setCurrentIndex(slot.SelRange);
    const auto ups = upLoadEdits();
    const auto downs = downLoadEdits();
    for (int r = 0; r < LoadRangeCount; ++r) {
        ups[r]->setText(IntToStr(slot.UpAdjust[r]));
        downs[r]->setText(IntToStr(slot.DownAdjust[r]));
    }
    unmarkLoadFields();
    deleteButtonRule(LoadSensorIndexComboBox, DelLoadItemBtn);
    // Called by hand, since setCurrentIndex emits no change when the slot has the same range as
    // the one before. It marks the range red, so the mark is cleared once more.
    LoadRangeComboBoxChange();
    setMark(LoadRangeComboBox, false);
}

// Works as for the load sensor, with the gauge length as a further field. The range handler again
// marks its box, which is why the unmarking follows it.
void TKovraDebug::DeforSensorIndexComboBoxChange()
{
    const int k = DeforSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount)
        return;
    const DEFORSENSOR &slot = SysPara->DeforSensor[k];
    setComboText(MaxDeforComboBox, FormatFloat(CapacityFormat, slot.MaxDefor));
    setComboText(ExtensometerRangeComboBox, FormatFloat(CapacityFormat, slot.Range));
    DeforAmplifyOneComboBox->setCurrentIndex(slot.Amplify);
    DeforAmplifyOneComboBoxChange();
    DeforRangeComboBox->setCurrentIndex(slot.SelRange);
    const auto edits = deforEdits();
    for (int r = 0; r < DeforRangeCount; ++r)
        edits[r]->setText(IntToStr(slot.Adjust[r]));
    unmarkDeforFields();
    deleteButtonRule(DeforSensorIndexComboBox, DelDeforItemBtn);
    DeforRangeComboBoxChange();
    setMark(DeforRangeComboBox, false);
}

void TKovraDebug::LoadAmplifyOneComboBoxChange()
{
    const int code = LoadAmplifyOneComboBox->currentIndex();
    if (code < 0)
        return;
    // A code other than 0 or 1 gives empty strings, which blank the gain fields.
    const auto gains = LoadGains(code);
    const auto fields = loadGainFields();
    // Starts at 1 because the first gain field is not rewritten here. The others must be line
    // edits: static_cast checks nothing at run time.
    for (int r = 1; r < LoadRangeCount; ++r)
        static_cast<QLineEdit *>(fields[r])->setText(gains[r]);
    // Gain code 1 has five distinct ranges, so index 5 is moved to 4, which shows five columns.
    // The columns are laid out again even when the index did not move, and the range ends up
    // unmarked either way.
    if (code == 1) {
        if (LoadRangeComboBox->currentIndex() > 4)
            LoadRangeComboBox->setCurrentIndex(4);
        LoadRangeComboBoxChange();
        setMark(LoadRangeComboBox, false);
    }
}

void TKovraDebug::DeforAmplifyOneComboBoxChange()
{
    const int code = DeforAmplifyOneComboBox->currentIndex();
    if (code < 0)
        return;
    // Both gain codes have four distinct ranges here, so the range selection needs no limit.
    const auto gains = DeforGains(code);
    const auto fields = deforGainFields();
    for (int r = 1; r < DeforRangeCount; ++r)
        static_cast<QLineEdit *>(fields[r])->setText(gains[r]);
}

// Treats each call as an edit by the user and marks the box first. Callers that only refresh the
// columns have to unmark it afterwards.
void TKovraDebug::LoadRangeComboBoxChange()
{
    setMark(LoadRangeComboBox, true);
    // The index counts from 0 and the column count from 1, so index 2 asks for three columns and
    // no selection asks for none. For a machine type outside 0 to 7 the columns are left alone
    // unless LoadColumns applies by default.
    const LoadColumns c = LoadColumnsFor(SysPara->MachineType, DoubleSpaceCheckBox->isChecked(),
                                         LoadRangeComboBox->currentIndex() + 1);
    if (c.applies)
        showColumns(c, loadColumnLabels(), loadGainFields(), upLoadEdits(), downLoadEdits(),
                    DownLoadSoftwareAdjustLabel);
}

void TKovraDebug::DeforRangeComboBoxChange()
{
    setMark(DeforRangeComboBox, true);
    // Unlike the load columns, these depend on the range alone: index 1 gives n = 2 and shows
    // columns 0 and 1, whatever the machine type.
    const int n = DeforRangeComboBox->currentIndex() + 1;
    const auto headers = deforColumnLabels();
    const auto gains = deforGainFields();
    const auto edits = deforEdits();
    for (int i = 0; i < DeforRangeCount; ++i) {
        headers[i]->setVisible(i < n);
        gains[i]->setVisible(i < n);
        edits[i]->setVisible(i < n);
    }
}

// With the box ticked one coefficient per range is enough, so the compression label and edits go
// and the remaining row gets the neutral caption. Unticked, both rows are shown, up to the
// selected range.
void TKovraDebug::DoubleSpaceCheckBoxClick()
{
    const bool doubleSpace = DoubleSpaceCheckBox->isChecked();
    UpLoadSoftwareAdjustLabel->setText(doubleSpace ? QStringLiteral("校准系数：")
                                                   : QStringLiteral("拉伸校准："));
    showColumns(DoubleSpaceColumns(doubleSpace, LoadRangeComboBox->currentIndex() + 1), loadColumnLabels(),
                loadGainFields(), upLoadEdits(), downLoadEdits(), DownLoadSoftwareAdjustLabel);
    // The caption set above is worded for tension and does not fit type 6, so that type's own
    // texts are put back. This has to come after the general setText.
    if (SysPara->MachineType == 6) {
        const MachineTypeTexts texts = TextsOfMachineType(6);
        UpLoadSoftwareAdjustLabel->setText(texts.upLabel);
        DownLoadSoftwareAdjustLabel->setText(texts.downLabel);
        PageControl->setTabText(PageControl->indexOf(LoadTabSheet), texts.loadPage);
        MaxLoadUnitLabel->setText(texts.capacityUnit);
    }
}

void TKovraDebug::AddLoadItemBtnClick()
{
    // Tests the count after adding, so a full list is refused before anything changes.
    if (LoadSensorIndexComboBox->count() + 1 > SensorSlotCount) {
        warn(FullText);
        return;
    }
    // The new number is the count plus one: after entries 1 and 2 comes 3. Only the list and the
    // fields change here. The slot counts as in use once SaveLoadItemBtnClick has set its
    // AddSymbol.
    LoadSensorIndexComboBox->addItem(QString::number(LoadSensorIndexComboBox->count() + 1));
    LoadSensorIndexComboBox->setCurrentIndex(LoadSensorIndexComboBox->count() - 1);
    MaxLoadComboBox->setCurrentIndex(0);
    setComboText(MaxLoadComboBox, MaxLoadComboBox->itemText(0));
    LoadAmplifyOneComboBox->setCurrentIndex(0);
    LoadAmplifyOneComboBoxChange();
    for (QLineEdit *e : upLoadEdits())
        e->setText(QStringLiteral("10000"));
    for (QLineEdit *e : downLoadEdits())
        e->setText(QStringLiteral("10000"));
    deleteButtonRule(LoadSensorIndexComboBox, DelLoadItemBtn);
}

void TKovraDebug::AddDeforItemBtnClick()
{
    if (DeforSensorIndexComboBox->count() + 1 > SensorSlotCount) {
        warn(FullText);
        return;
    }
    DeforSensorIndexComboBox->addItem(QString::number(DeforSensorIndexComboBox->count() + 1));
    DeforSensorIndexComboBox->setCurrentIndex(DeforSensorIndexComboBox->count() - 1);
    // The first entry of each list serves as the starting value. As with load sensors, the record
    // is not changed until the slot is saved.
    setComboText(MaxDeforComboBox, MaxDeforComboBox->itemText(0));
    setComboText(ExtensometerRangeComboBox, ExtensometerRangeComboBox->itemText(0));
    DeforAmplifyOneComboBox->setCurrentIndex(0);
    DeforAmplifyOneComboBoxChange();
    for (QLineEdit *e : deforEdits())
        e->setText(QStringLiteral("10000"));
    deleteButtonRule(DeforSensorIndexComboBox, DelDeforItemBtn);
}

void TKovraDebug::SaveLoadItemBtnClick()
{
    const int k = LoadSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount) {
        warn(NoSlotText);
        return;
    }
    // Every field is checked before anything is stored: a bad one leaves the slot as it was.
    LOADSENSOR slot = SysPara->LoadSensor[k];
    QString error;
    // Points to the first field that failed and also stops the checks after it, so error still
    // describes that field when it gets the focus.
    QWidget *bad = nullptr;
    if (!takeFloat(QStringLiteral("最大量程"), MaxLoadComboBox->currentText(), slot.MaxLoad, error))
        bad = MaxLoadComboBox;
    slot.Amplify = LoadAmplifyOneComboBox->currentIndex();
    slot.SelRange = LoadRangeComboBox->currentIndex();
    const auto ups = upLoadEdits();
    const auto downs = downLoadEdits();
    // All columns are checked and stored, including those the selected range hides.
    for (int r = 0; r < LoadRangeCount && !bad; ++r)
        if (!takeInt(QStringLiteral("%1档%2").arg(r + 1).arg(UpLoadSoftwareAdjustLabel->text()),
                     ups[r]->text(), slot.UpAdjust[r], error))
            bad = ups[r];
    for (int r = 0; r < LoadRangeCount && !bad; ++r)
        if (!takeInt(QStringLiteral("%1档%2").arg(r + 1).arg(DownLoadSoftwareAdjustLabel->text()),
                     downs[r]->text(), slot.DownAdjust[r], error))
            bad = downs[r];
    if (bad) {
        MessageBox(error, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        bad->setFocus();
        return;
    }
    // Marks the slot as in use, so it is listed when the list is next opened. The copy then
    // replaces the slot in one assignment; this changes the record in memory and writes no file.
    slot.AddSymbol = true;
    SysPara->LoadSensor[k] = slot;
    unmarkLoadFields();
}

void TKovraDebug::SaveDeforItemBtnClick()
{
    const int k = DeforSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount) {
        warn(NoSlotText);
        return;
    }
    DEFORSENSOR slot = SysPara->DeforSensor[k];
    QString error;
    QWidget *bad = nullptr;
    // The title's last character is dropped because takeFloat puts its own colon after the
    // caption.
    if (!takeFloat(MaxDeforTitleLabel->text().chopped(1), MaxDeforComboBox->currentText(), slot.MaxDefor,
                   error))
        bad = MaxDeforComboBox;
    else if (!takeFloat(QStringLiteral("标距"), ExtensometerRangeComboBox->currentText(), slot.Range, error))
        bad = ExtensometerRangeComboBox;
    slot.Amplify = DeforAmplifyOneComboBox->currentIndex();
    slot.SelRange = DeforRangeComboBox->currentIndex();
    const auto edits = deforEdits();
    for (int r = 0; r < DeforRangeCount && !bad; ++r)
        if (!takeInt(QStringLiteral("%1档校准系数").arg(r + 1), edits[r]->text(), slot.Adjust[r], error))
            bad = edits[r];
    if (bad) {
        MessageBox(error, QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        bad->setFocus();
        return;
    }
    slot.AddSymbol = true;
    // Reached only when every field was valid, so the slot never gets a mix of new and old values.
    SysPara->DeforSensor[k] = slot;
    unmarkDeforFields();
}

void TKovraDebug::DelLoadItemBtnClick()
{
    const int k = LoadSensorIndexComboBox->currentIndex();
    // Covers both no selection (-1) and the first entry (0), which must stay.
    if (k <= 0) {
        warn(LastSlotText);
        return;
    }
    // Only the flag is cleared; the slot's values stay in the record.
    SysPara->LoadSensor[k].AddSymbol = false;
    LoadSensorIndexComboBox->removeItem(k);
    // Selects the entry that is now last. After deleting position 2 of three entries, the count is
    // 2 and position 1 is chosen. The change handler is then called directly, so the fields show
    // that slot even if the selection emits no signal.
    LoadSensorIndexComboBox->setCurrentIndex(LoadSensorIndexComboBox->count() - 1);
    LoadSensorIndexComboBoxChange();
}

// Follows the same steps as for a load sensor: clear the flag, drop the entry, then load the last
// one left.
void TKovraDebug::DelDeforItemBtnClick()
{
    const int k = DeforSensorIndexComboBox->currentIndex();
    if (k <= 0) {
        warn(LastSlotText);
        return;
    }
    SysPara->DeforSensor[k].AddSymbol = false;
    DeforSensorIndexComboBox->removeItem(k);
    DeforSensorIndexComboBox->setCurrentIndex(DeforSensorIndexComboBox->count() - 1);
    DeforSensorIndexComboBoxChange();
}

// Returns an empty string both when no file was chosen and when the user declines to overwrite, so
// callers need a single test.
QString TKovraDebug::chooseExportFile(QFileDialog &dialog)
{
    dialog.setWindowTitle(QStringLiteral("另存为数据文件"));
    dialog.setNameFilter(QStringLiteral("数据文件 (*.ini)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the question below asks about the file written
    const QString chosen = runFileDialog(dialog);
    if (chosen.isEmpty())
        return {};
    // The final name is worked out before the existence test, so the question is about the file
    // that will really be replaced.
    const QString file = SensorFileName(chosen);
    if (QFile::exists(file) && MessageBox(QStringLiteral("是否覆盖原有文件"), QStringLiteral("确认"),
                                          MsgButtons::OkCancel, MsgIcon::Question) != MsgAnswer::Ok)
        return {};
    return file;
}

QString TKovraDebug::chooseImportFile(QFileDialog &dialog)
{
    dialog.setWindowTitle(QStringLiteral("调入数据"));
    dialog.setNameFilter(QStringLiteral("数据文件(*.ini)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Restricts the choice to a single file that exists. An empty result means that nothing was
    // chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

void TKovraDebug::BitBtn7Click()
{
    const int k = LoadSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount) {
        warn(NoSlotText);
        return;
    }
    const QString file = chooseExportFile(*LoadSaveDialog);
    if (file.isEmpty())
        return;
    QString error;
    // Writes the slot as it stands in the record, not the text in the fields. Edits still marked
    // red are not exported until they are saved.
    if (!WriteLoadSensorFile(file, SysPara->LoadSensor[k], &error))
        MessageBox(QStringLiteral("有错误！") + "\n" + error, QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
}

void TKovraDebug::BitBtn9Click()
{
    const int k = DeforSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount) {
        warn(NoSlotText);
        return;
    }
    const QString file = chooseExportFile(*DeforSaveDialog);
    if (file.isEmpty())
        return;
    QString error;
    // As with the load export, the source is the stored slot and not the fields.
    if (!WriteDeforSensorFile(file, SysPara->DeforSensor[k], &error))
        MessageBox(QStringLiteral("有错误！") + "\n" + error, QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
}

void TKovraDebug::BitBtn6Click()
{
    const int k = LoadSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount) {
        warn(NoSlotText);
        return;
    }
    const QString file = chooseImportFile(*LoadOpenDialog);
    if (file.isEmpty())
        return;
    // A reference, not a copy: the import goes straight into the record, without a separate save.
    LOADSENSOR &slot = SysPara->LoadSensor[k];
    QString error;
    if (!ReadLoadSensorFile(file, slot, &error)) {
        MessageBox(QStringLiteral("有错误！") + "\n" + error, QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
        return;
    }
    // The marks stay as they are: what is shown now is the slot's.
    const auto ups = upLoadEdits();
    const auto downs = downLoadEdits();
    std::vector<bool> marks;
    std::vector<QWidget *> marked{MaxLoadComboBox};
    for (int r = 0; r < LoadRangeCount; ++r)
        marked.push_back(ups[r]);
    for (int r = 0; r < LoadRangeCount; ++r)
        marked.push_back(downs[r]);
    // The marks are read before the fields are rewritten and put back by position afterwards, so
    // marked and marks must keep the same order and length.
    for (QWidget *w : marked)
        marks.push_back(IsMarked(w));
    setComboText(MaxLoadComboBox, FormatFloat(CapacityFormat, slot.MaxLoad));
    LoadAmplifyOneComboBox->setCurrentIndex(slot.Amplify);
    LoadAmplifyOneComboBoxChange();
    for (int r = 0; r < LoadRangeCount; ++r) {
        ups[r]->setText(IntToStr(slot.UpAdjust[r]));
        downs[r]->setText(IntToStr(slot.DownAdjust[r]));
    }
    for (size_t i = 0; i < marked.size(); ++i)
        setMark(marked[i], marks[i]);
}

void TKovraDebug::BitBtn8Click()
{
    const int k = DeforSensorIndexComboBox->currentIndex();
    if (k < 0 || k >= SensorSlotCount) {
        warn(NoSlotText);
        return;
    }
    const QString file = chooseImportFile(*DeforOpenDialog);
    if (file.isEmpty())
        return;
    // The file is read directly into the record's slot here too, and the fields are refreshed from
    // it only when reading succeeded.
    DEFORSENSOR &slot = SysPara->DeforSensor[k];
    QString error;
    if (!ReadDeforSensorFile(file, slot, &error)) {
        MessageBox(QStringLiteral("有错误！") + "\n" + error, QStringLiteral("警告"), MsgButtons::Ok,
                   MsgIcon::Warning);
        return;
    }
    const auto edits = deforEdits();
    std::vector<QWidget *> marked{MaxDeforComboBox};
    for (QLineEdit *e : edits)
        marked.push_back(e);
    std::vector<bool> marks;
    for (QWidget *w : marked)
        marks.push_back(IsMarked(w));
    setComboText(MaxDeforComboBox, FormatFloat(CapacityFormat, slot.MaxDefor));
    DeforAmplifyOneComboBox->setCurrentIndex(slot.Amplify);
    DeforAmplifyOneComboBoxChange();
    for (int r = 0; r < DeforRangeCount; ++r)
        edits[r]->setText(IntToStr(slot.Adjust[r]));
    for (size_t i = 0; i < marked.size(); ++i)
        setMark(marked[i], marks[i]);
}
