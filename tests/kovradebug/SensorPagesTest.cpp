/*
 * Drives the two sensor pages of the settings window: choosing, adding, saving, deleting,
 * exporting and importing slots. The fixture writes a settings file with two slots in use for each
 * kind, opens the window and answers file dialogs from a list. Data moves in steps: the edits hold
 * what is typed, the slot's save button copies it into SysPara, and the OK button writes SysPara
 * to the file. Handlers are mostly called directly, so a test has to keep the order in which a
 * user would trigger them.
 */
#include "kovradebug/KovraDebugTestSupport.h"
#include "kovradebug/SensorFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// A settings file with slots 1 and 2 of both kinds in use.
class KovraDebugSensors : public KovraDebugFixture
{
protected:
    QStringList chosenFiles; // answers of the file dialogs, in turn; none cancels

    void SetUp() override
    {
        // The base SetUp has to run first, as it creates the form whose dialog hook is replaced
        // next.
        KovraDebugFixture::SetUp();
        // Stands in for the modal dialog, which would block the test. It notes the title and hands
        // out the next prepared path; an empty string means the user cancelled.
        form->runFileDialog = [this](QFileDialog &dialog) {
            dialogTitles << dialog.windowTitle();
            return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
        };
    }

    QStringList dialogTitles;

    // The extra text is put at the end, so keys in it without a section header of their own belong
    // to Defor.
    void openWith(const QString &extra = {}, int machineType = 0)
    {
        // SelRange counts from 0: SelRange1=5 means six columns in use, SelRange2=2 means three.
        // Slot 1 gets no AddSymbol key and is in use by default, while slot 2 needs the key.
        writeSettings(
            QStringLiteral("[System]\r\nMachineType=%1\r\nDebugPassword=%2\r\n"
                           "[Load]\r\nMaxLoad1=100\r\nSelRange1=5\r\nUpAdjust1_1=10010\r\n"
                           "AddSymbol2=1\r\nMaxLoad2=0.5\r\nAmplify2_1=1\r\nSelRange2=2\r\n"
                           "DownAdjust2_6=9990\r\n"
                           "[Defor]\r\nMaxDefor1=25\r\nRange1_1=20\r\nAddSymbol2=1\r\nMaxDefor2=2.5\r\n%3")
                .arg(machineType)
                .arg(quickDigest("a"), extra));
        ASSERT_TRUE(open("a"));
    }

    // Takes a position in the list from 0, not a slot number. The list is refilled first, as when
    // a user opens it, which leaves nothing selected; the change handler then loads the chosen
    // slot into the fields.
    void pickLoadSlot(int position)
    {
        form->LoadSensorIndexComboBoxDropDown();
        form->LoadSensorIndexComboBox->setCurrentIndex(position);
        form->LoadSensorIndexComboBoxChange();
    }
    // Follows the same three steps as pickLoadSlot, for the extensometer list.
    void pickDeforSlot(int position)
    {
        form->DeforSensorIndexComboBoxDropDown();
        form->DeforSensorIndexComboBox->setCurrentIndex(position);
        form->DeforSensorIndexComboBoxChange();
    }
    QStringList items(QComboBox *box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

TEST_F(KovraDebugSensors, ShowingASlotFillsTheFieldsAndTurnsTheMarksBlack)
{
    openWith();
    // Listed from the in-use flags from the start.
    EXPECT_EQ(items(form->LoadSensorIndexComboBox), QStringList({"1", "2"}));
    EXPECT_EQ(items(form->DeforSensorIndexComboBox), QStringList({"1", "2"}));
    // Only the last entry can be deleted, and the window opens on the first of two.
    EXPECT_FALSE(form->DelLoadItemBtn->isEnabled());
    EXPECT_EQ(form->MaxLoadComboBox->currentText(), "100.0");
    EXPECT_EQ(form->LoadRangeComboBox->currentIndex(), 5);
    EXPECT_EQ(form->UpLoadSoftwareAdjustOneEdit->text(), "10010");
    // Slot 1 has no gain key, so code 0 applies and the sixth gain is 20000; slot 2 has code 1 and
    // shows 16000 below.
    EXPECT_EQ(form->LoadAmplifySixEdit->text(), "20000");
    EXPECT_FALSE(TKovraDebug::IsMarked(form->MaxLoadComboBox));
    EXPECT_FALSE(TKovraDebug::IsMarked(form->UpLoadSoftwareAdjustOneEdit));
    EXPECT_EQ(form->MaxDeforComboBox->currentText(), "25.0");
    EXPECT_EQ(form->ExtensometerRangeComboBox->currentText(), "20.0");

    pickLoadSlot(1);
    EXPECT_EQ(form->MaxLoadComboBox->currentText(), "0.5");
    EXPECT_EQ(form->LoadAmplifyOneComboBox->currentIndex(), 1);
    EXPECT_EQ(form->LoadAmplifyTwoEdit->text(), "1600");
    EXPECT_EQ(form->LoadAmplifySixEdit->text(), "16000");
    EXPECT_EQ(form->LoadRangeComboBox->currentIndex(), 2);
    // The sixth coefficient is filled in although slot 2 uses three columns, so hidden columns
    // still carry the slot's values.
    EXPECT_EQ(form->DownLoadSoftwareAdjustSixEdit->text(), "9990");
    EXPECT_TRUE(form->DelLoadItemBtn->isEnabled()); // the last entry
    for (QWidget *w :
         {static_cast<QWidget *>(form->MaxLoadComboBox), static_cast<QWidget *>(form->LoadRangeComboBox),
          static_cast<QWidget *>(form->DownLoadSoftwareAdjustSixEdit)})
        EXPECT_FALSE(TKovraDebug::IsMarked(w)) << w->objectName().toStdString();
    // Columns for three ranges on an electronic machine, with compression edits.
    EXPECT_FALSE(form->UpLoadSoftwareAdjustThreeEdit->isHidden());
    EXPECT_FALSE(form->DownLoadSoftwareAdjustThreeEdit->isHidden());
    EXPECT_TRUE(form->UpLoadSoftwareAdjustFourEdit->isHidden());
    EXPECT_TRUE(form->LoadSoftwareAdjustFourLabel->isHidden());

    // A change marks the field until the slot is saved.
    form->UpLoadSoftwareAdjustTwoEdit->setText("10020");
    form->MaxLoadComboBox->setEditText("300");
    EXPECT_TRUE(TKovraDebug::IsMarked(form->UpLoadSoftwareAdjustTwoEdit));
    EXPECT_TRUE(TKovraDebug::IsMarked(form->MaxLoadComboBox));
    // Saving copies the edits into SysPara, where slot 2 is index 1, and takes the marks away.
    form->SaveLoadItemBtnClick();
    EXPECT_FALSE(TKovraDebug::IsMarked(form->UpLoadSoftwareAdjustTwoEdit));
    EXPECT_EQ(form->SysPara->LoadSensor[1].UpAdjust[1], 10020);
    EXPECT_DOUBLE_EQ(form->SysPara->LoadSensor[1].MaxLoad, 300);
}

TEST_F(KovraDebugSensors, TheX800GainHoldsFiveRanges)
{
    openWith();
    EXPECT_EQ(form->LoadRangeComboBox->currentIndex(), 5);
    // Gain code 1 has five distinct gains, so a range choice of six, index 5, drops to index 4.
    // The window made this change itself, so the box is not marked.
    form->LoadAmplifyOneComboBox->setCurrentIndex(1);
    EXPECT_EQ(form->LoadRangeComboBox->currentIndex(), 4);
    EXPECT_FALSE(TKovraDebug::IsMarked(form->LoadRangeComboBox));
    EXPECT_TRUE(form->UpLoadSoftwareAdjustSixEdit->isHidden());
    EXPECT_FALSE(form->UpLoadSoftwareAdjustFiveEdit->isHidden());
    // Six ranges can still be picked by hand; that brings the sixth column back and marks the box
    // as a change.
    form->LoadRangeComboBox->setCurrentIndex(5);
    EXPECT_FALSE(form->UpLoadSoftwareAdjustSixEdit->isHidden());
    EXPECT_EQ(form->LoadAmplifySixEdit->text(), "16000");
    EXPECT_TRUE(TKovraDebug::IsMarked(form->LoadRangeComboBox));
    form->LoadAmplifyOneComboBox->setCurrentIndex(0);
    EXPECT_EQ(form->LoadAmplifyTwoEdit->text(), "800");
    EXPECT_EQ(form->LoadAmplifySixEdit->text(), "20000");
    form->DeforAmplifyOneComboBox->setCurrentIndex(1);
    EXPECT_EQ(form->DeforAmplifyFourEdit->text(), "8000");
}

TEST_F(KovraDebugSensors, DoubleSpaceReLaysTheForceGrid)
{
    // Type 1 is used because its compression row depends on double space; on type 0 ticking the
    // box would leave the row in place.
    openWith({}, 1);
    form->DoubleSpaceCheckBox->setChecked(true);
    // setChecked does not emit the clicked signal, so the handler is called by hand.
    form->DoubleSpaceCheckBoxClick();
    EXPECT_EQ(form->UpLoadSoftwareAdjustLabel->text(), "校准系数：");
    EXPECT_TRUE(form->DownLoadSoftwareAdjustLabel->isHidden());
    EXPECT_TRUE(form->DownLoadSoftwareAdjustOneEdit->isHidden());
    form->DoubleSpaceCheckBox->setChecked(false);
    form->DoubleSpaceCheckBoxClick();
    EXPECT_EQ(form->UpLoadSoftwareAdjustLabel->text(), "拉伸校准：");
    EXPECT_FALSE(form->DownLoadSoftwareAdjustOneEdit->isHidden());
    // The hydraulic options do not re-lay the grid.
    form->CompressDeforCheckBox->click();
    EXPECT_FALSE(form->DownLoadSoftwareAdjustOneEdit->isHidden());
}

TEST_F(KovraDebugSensors, TorsionMachineKeepsItsRowNames)
{
    openWith({}, 6);
    // Ticking double space would rename the first row to 校准系数： on type 1; type 6 has to keep its
    // own row names and unit.
    form->DoubleSpaceCheckBox->setChecked(true);
    form->DoubleSpaceCheckBoxClick();
    EXPECT_EQ(form->UpLoadSoftwareAdjustLabel->text(), "左旋校准：");
    EXPECT_EQ(form->DownLoadSoftwareAdjustLabel->text(), "右旋校准：");
    EXPECT_EQ(form->MaxLoadUnitLabel->text(), "N.m");
}

TEST_F(KovraDebugSensors, AddSaveAndDeleteWithTheirMessages)
{
    openWith();
    // Adding appends the next slot, selects it and fills the fields with the defaults, such as 600
    // for the maximum.
    form->AddLoadItemBtnClick();
    EXPECT_EQ(items(form->LoadSensorIndexComboBox), QStringList({"1", "2", "3"}));
    EXPECT_EQ(form->LoadSensorIndexComboBox->currentIndex(), 2);
    EXPECT_EQ(form->MaxLoadComboBox->currentText(), "600");
    EXPECT_EQ(form->DownLoadSoftwareAdjustFourEdit->text(), "10000");
    EXPECT_FALSE(form->SysPara->LoadSensor[2].AddSymbol); // in use only when saved
    // This takes the fourth and last slot, so the add after it must be refused and the count stay
    // at 4.
    form->AddLoadItemBtnClick();
    messages.shown.clear();
    form->AddLoadItemBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"最多只能记录4组传感器的参数！"});
    EXPECT_EQ(messages.shown[0].caption, "警告对话框");
    EXPECT_EQ(form->LoadSensorIndexComboBox->count(), 4);

    // A bad field: message, slot unchanged, marks still red.
    pickLoadSlot(1);
    // A copy rather than a reference, as the slot has to be compared with its state before the
    // failed save.
    const LOADSENSOR before = form->SysPara->LoadSensor[1];
    messages.shown.clear();
    // The first edit is valid and the second is not a whole number. Since saving is all or
    // nothing, the valid 123 must not reach the slot either.
    form->UpLoadSoftwareAdjustOneEdit->setText("123");
    form->DownLoadSoftwareAdjustTwoEdit->setText("1.5");
    form->SaveLoadItemBtnClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("1.5"));
    EXPECT_EQ(form->SysPara->LoadSensor[1].UpAdjust, before.UpAdjust);
    EXPECT_TRUE(TKovraDebug::IsMarked(form->UpLoadSoftwareAdjustOneEdit));

    // Delete: the first entry never; the last clears its flag and shows the one before.
    messages.shown.clear();
    pickLoadSlot(0);
    form->DelLoadItemBtnClick();
    EXPECT_EQ(messages.texts(), QStringList{"最后一组传感器，不能删除！"});
    // Slots 3 and 4 were added but not saved, so their flags are off and the refilled list ends at
    // slot 2. That makes position 1 the last entry, which may be deleted.
    pickLoadSlot(1);
    form->DelLoadItemBtnClick();
    EXPECT_FALSE(form->SysPara->LoadSensor[1].AddSymbol);
    EXPECT_DOUBLE_EQ(form->SysPara->LoadSensor[1].MaxLoad, 0.5); // values stay
    EXPECT_EQ(items(form->LoadSensorIndexComboBox), QStringList({"1"}));
    EXPECT_EQ(form->MaxLoadComboBox->currentText(), "100.0");

    // After a refill closed without a pick, the slot buttons want a slot.
    form->LoadSensorIndexComboBoxDropDown();
    messages.shown.clear();
    form->SaveLoadItemBtnClick();
    form->BitBtn6Click();
    form->BitBtn7Click();
    // One message for each of the three buttons: save, import and export.
    EXPECT_EQ(messages.texts(), QStringList(3, "请选择有效的传感器序号！"));
}

TEST_F(KovraDebugSensors, ExtensometerAddSaveAndTheFileRoundTrip)
{
    openWith();
    pickDeforSlot(1);
    EXPECT_EQ(form->MaxDeforComboBox->currentText(), "2.5");
    // The chosen name ends in .txt, but the export is written as ext.ini, so the extension is
    // replaced.
    chosenFiles = {folder.outside("ext.txt")};
    form->BitBtn9Click();
    EXPECT_EQ(dialogTitles, QStringList{"另存为数据文件"});
    const QString written = folder.outside("ext.ini");
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(IniFile(written).ReadString("Defor", "MaxDefor", ""), "2.5"); // not truncated to 2

    // Into another slot: added, imported, saved.
    form->AddDeforItemBtnClick();
    EXPECT_EQ(form->MaxDeforComboBox->currentText(), "50");
    // The file just exported from slot 2 is read into the new third slot, which held the default
    // maximum of 50.
    chosenFiles = {written};
    form->BitBtn8Click();
    EXPECT_EQ(dialogTitles.last(), "调入数据");
    EXPECT_DOUBLE_EQ(form->SysPara->DeforSensor[2].MaxDefor, 2.5);
    EXPECT_EQ(form->MaxDeforComboBox->currentText(), "2.5");
    // An import changes the slot's values in SysPara at once, but the slot counts as in use only
    // after the save below.
    EXPECT_FALSE(form->SysPara->DeforSensor[2].AddSymbol);
    form->SaveDeforItemBtnClick();
    EXPECT_TRUE(form->SysPara->DeforSensor[2].AddSymbol);
}

TEST_F(KovraDebugSensors, LoadExportOverwriteAndImportWithItsFailures)
{
    openWith();
    pickLoadSlot(1);
    form->UpLoadSoftwareAdjustOneEdit->setText("55555"); // not saved: the slot's value is exported
    const QString file = folder.outside("load.ini");
    // The target already has an unrelated section and an old maximum, to show what an overwrite
    // keeps and what it replaces.
    writeGbkFile(file, "[Other]\r\nKeep=1\r\n[Load]\r\nMaxLoad=9\r\n");
    chosenFiles = {file};
    messages.answers = {MsgAnswer::Cancel};
    form->BitBtn7Click();
    EXPECT_EQ(messages.texts(), QStringList{"是否覆盖原有文件"});
    EXPECT_EQ(IniFile(file).ReadString("Load", "MaxLoad", ""), "9"); // refused
    // Each dialog uses up one prepared answer, so the path is given again for the second try.
    chosenFiles = {file};
    messages.answers = {MsgAnswer::Ok};
    form->BitBtn7Click();
    IniFile ini(file);
    EXPECT_EQ(ini.ReadString("Load", "MaxLoad", ""), "0.5");
    EXPECT_EQ(ini.ReadString("Load", "Amplify", ""), "1");
    EXPECT_EQ(ini.ReadString("Load", "UpAdjust1", ""), "10000");
    EXPECT_EQ(ini.ReadString("Load", "DownAdjust6", ""), "9990");
    // Overwriting replaces the keys of the Load section; other sections in the file stay.
    EXPECT_EQ(ini.ReadString("Other", "Keep", ""), "1");
    // The 14 exported keys leave out the range count and the in-use flag, which is why an import
    // can keep the target slot's own range count.
    EXPECT_EQ(ini.ReadSection("Load"),
              QStringList({"MaxLoad", "Amplify", "UpAdjust1", "UpAdjust2", "UpAdjust3", "UpAdjust4",
                           "UpAdjust5", "UpAdjust6", "DownAdjust1", "DownAdjust2", "DownAdjust3",
                           "DownAdjust4", "DownAdjust5", "DownAdjust6"}));

    // Import into slot 1, keeping its range count; a missing file or section changes nothing.
    pickLoadSlot(0);
    const LOADSENSOR before = form->SysPara->LoadSensor[0];
    // The first path is a file that does not exist, the second one that has just a Defor section.
    // Each must give a single message and leave the slot alone.
    for (const QString &bad : {folder.outside("none.ini"), folder.outside("other.ini")}) {
        writeGbkFile(folder.outside("other.ini"), "[Defor]\r\nMaxDefor=3\r\n");
        messages.shown.clear();
        chosenFiles = {bad};
        form->BitBtn6Click();
        EXPECT_EQ(messages.shown.size(), 1u) << bad.toStdString();
        EXPECT_DOUBLE_EQ(form->SysPara->LoadSensor[0].MaxLoad, before.MaxLoad);
    }
    chosenFiles = {file};
    form->BitBtn6Click();
    EXPECT_DOUBLE_EQ(form->SysPara->LoadSensor[0].MaxLoad, 0.5);
    EXPECT_EQ(form->SysPara->LoadSensor[0].Amplify, 1);
    EXPECT_EQ(form->SysPara->LoadSensor[0].DownAdjust[5], 9990);
    // The file carries no range count, so slot 1 keeps its own although its gain code is now 1.
    EXPECT_EQ(form->SysPara->LoadSensor[0].SelRange, before.SelRange);
    EXPECT_EQ(form->MaxLoadComboBox->currentText(), "0.5");
}

TEST_F(KovraDebugSensors, CoefficientKeyFiltersLookAtTheEditTypedIn)
{
    openWith();
    form->show();
    // The decimal point in this neighbouring edit must not stop one from being typed into the
    // fifth edit, which has none yet.
    form->UpLoadSoftwareAdjustFourEdit->setText("1.5");
    form->UpLoadSoftwareAdjustFiveEdit->setText("10");
    QTest::keyClicks(form->UpLoadSoftwareAdjustFiveEdit, ".5");
    EXPECT_EQ(form->UpLoadSoftwareAdjustFiveEdit->text(), "10.5");
    form->DownLoadSoftwareAdjustSixEdit->setText("10000");
    // Of the five keys typed, the first minus and the point get through; the plus, the second
    // minus and the letter are dropped.
    QTest::keyClicks(form->DownLoadSoftwareAdjustSixEdit, "-+-a.");
    EXPECT_EQ(form->DownLoadSoftwareAdjustSixEdit->text(), "10000-.");
    form->DeforSoftwareAdjustTwoEdit->setText("1");
    QTest::keyClicks(form->DeforSoftwareAdjustTwoEdit, "x2");
    EXPECT_EQ(form->DeforSoftwareAdjustTwoEdit->text(), "12");
}

TEST_F(KovraDebugSensors, SlotsReachTheFileOnOkOnly)
{
    openWith();
    pickLoadSlot(1);
    form->MaxLoadComboBox->setEditText("250");
    // This save reaches SysPara; the file gets the value from BitBtn1Click below, under MaxLoad2
    // for the slot at position 1.
    form->SaveLoadItemBtnClick();
    ASSERT_TRUE(form->BitBtn1Click());
    EXPECT_EQ(IniFile(settingsPath()).ReadString("Load", "MaxLoad2", ""), "250");
}
