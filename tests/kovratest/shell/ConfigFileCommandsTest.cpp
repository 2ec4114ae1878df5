/*
 * Tests the export and import commands for the configuration file without a user at the dialog.
 * The fixture prepares both dialogs, and each test hands its command a runner that answers with a
 * path in place of the user. Message boxes are answered from messages.answers and read back from
 * messages.shown. The outcome is then checked in the ini file written or in the settings held in
 * memory.
 */
#include "kovratest/shell/ConfigFileCommands.h"

#include "StandingNotices.h"
#include "common/SettingsTestSupport.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ConfigFileCommandsTest : public SettingsFixture
{
protected:
    QFileDialog openDialog;
    QFileDialog saveDialog;

    // What the dialog showed when the command ran it.
    QString shownTitle;
    QStringList shownFilters;
    QString shownFilter;
    // Separates a command that refused before its dialog (0) from one that ran the dialog and then
    // gave up (1).
    int runs = 0;

    void SetUp() override
    {
        startUp();
        InitOpenConfigFileDialog(openDialog);
        InitSaveConfigFileDialog(saveDialog);
    }

    // An empty path stands for a cancelled dialog. The title and filters are copied while the
    // command runs the dialog, because the command replaces what the Init functions set: the save
    // dialog starts as "导出配置文件" but is shown as "配置文件另存为". The lambda holds its own copy of the
    // path but points to the fixture.
    FileDialogRunner choose(const QString &file)
    {
        return [this, file](QFileDialog &dialog) {
            ++runs;
            shownTitle = dialog.windowTitle();
            shownFilters = dialog.nameFilters();
            shownFilter = dialog.selectedNameFilter();
            return file;
        };
    }
};

} // namespace

TEST_F(ConfigFileCommandsTest, DialogsAsTheFormCreatesThem)
{
    EXPECT_EQ(openDialog.objectName(), "OpenConfigFileDialog");
    EXPECT_EQ(openDialog.windowTitle(), "调入配置文件");
    EXPECT_EQ(openDialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(openDialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(saveDialog.objectName(), "SaveConfigFileDialog");
    EXPECT_EQ(saveDialog.windowTitle(), "导出配置文件");
    EXPECT_EQ(saveDialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(saveDialog.nameFilters(), QStringList{"ini (*.ini)"});
    // The command asks its own overwrite question.
    EXPECT_TRUE(saveDialog.testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(ConfigFileCommandsTest, ExportToANewFileAsksNothing)
{
    const QString file = folder.outside("new.ini");
    EXPECT_TRUE(SaveConfigFileCommand(saveDialog, records, {}, choose(file)));
    EXPECT_EQ(shownTitle, "配置文件另存为");
    EXPECT_EQ(shownFilters, QStringList{"配置文件(*.ini)"});
    EXPECT_EQ(shownFilter, "配置文件(*.ini)");
    EXPECT_TRUE(messages.shown.empty());
    // The default of 0 makes a missing key fail; 50 is the period in force after start-up.
    EXPECT_EQ(IniFile(file).ReadInteger("System", "nCtrlPeriod", 0), 50);
}

TEST_F(ConfigFileCommandsTest, ExportOverAnExistingFileOnlyAfterOk)
{
    const QString file = folder.outside("old.ini");
    // The period 20 differs from the 50 in force, so an export that went ahead shows. MachineType
    // is there to prove that an export updates its own keys and leaves the others in the file.
    const QString before = "[System]\r\nMachineType=4\r\nnCtrlPeriod=20\r\n";
    writeGbkFile(file, before);

    messages.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(SaveConfigFileCommand(saveDialog, records, {}, choose(file)));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "是否覆盖原有文件");
    EXPECT_EQ(messages.shown[0].caption, "确认");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(readGbkFile(file), before);

    messages.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(SaveConfigFileCommand(saveDialog, records, {}, choose(file)));
    IniFile ini(file);
    EXPECT_EQ(ini.ReadInteger("System", "nCtrlPeriod", 0), 50);
    EXPECT_EQ(ini.ReadInteger("System", "MachineType", 0), 4); // not a key of the export
}

TEST_F(ConfigFileCommandsTest, CancelledDialogDoesNothing)
{
    owned.sys.nCtrlPeriod = 40;
    EXPECT_FALSE(SaveConfigFileCommand(saveDialog, records, {}, choose("")));
    EXPECT_FALSE(LoadConfigFileCommand(openDialog, records, {}, choose("")));
    // One run for each command: both got as far as the dialog, so the false results come from the
    // empty path.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(owned.sys.nCtrlPeriod, 40);
}

TEST_F(ConfigFileCommandsTest, FileErrorsAreReportedWithTheWarning)
{
    EXPECT_FALSE(SaveConfigFileCommand(saveDialog, records, {}, choose(folder.outside("no/such/dir.ini"))));
    owned.sys.nCtrlPeriod = 40;
    EXPECT_FALSE(LoadConfigFileCommand(openDialog, records, {}, choose(folder.outside("gone.ini"))));
    EXPECT_EQ(owned.sys.nCtrlPeriod, 40);
    // One warning for each command, and no overwrite question before the failed export.
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto &shown : messages.shown) {
        EXPECT_EQ(shown.text, "操作配置文件出现错误!");
        EXPECT_EQ(shown.caption, "警告");
        EXPECT_EQ(shown.buttons, MsgButtons::Ok);
    }
}

TEST_F(ConfigFileCommandsTest, ImportLoadsTheChosenFile)
{
    const QString file = folder.outside("in.ini");
    writeGbkFile(file, "[显示]\r\n周期=250\r\n");
    EXPECT_TRUE(LoadConfigFileCommand(openDialog, records, {}, choose(file)));
    EXPECT_EQ(shownTitle, "调入配置文件");
    EXPECT_EQ(shownFilters, QStringList{"配置文件(*.ini)"});
    EXPECT_EQ(owned.sys.DisplayPeriod, 250);
    EXPECT_TRUE(messages.shown.empty());
}

// While a test runs, or when one began while the dialog stood: one notice and
// nothing of the file read.
TEST_F(ConfigFileCommandsTest, ImportDuringATestGivesOneNoticeAndReadsNothing)
{
    const QString file = folder.outside("in.ini");
    writeGbkFile(file, "[显示]\r\n周期=250\r\n[System]\r\n数据板类型=3\r\n");
    const int32_t period = owned.sys.DisplayPeriod;
    const int32_t type = owned.sys.CurrentTestType;
    // Without this difference, an import that wrongly read the file would go unnoticed.
    ASSERT_NE(period, 250);
    // Clears the global flag on every way out of the test, so later tests do not start with a run
    // in progress.
    struct NoRun
    {
        ~NoRun() { bTestRunning.store(false); }
    } putBack;
    // With false the flag is set before the command, which must refuse without running the dialog.
    // With true the run begins inside the dialog, so the command must check again once it has the
    // path.
    for (const bool beginsInDialog : {false, true}) {
        SCOPED_TRACE(beginsInDialog);
        messages.shown.clear();
        runs = 0;
        bTestRunning.store(!beginsInDialog);
        NamedTestType named;
        EXPECT_FALSE(LoadConfigFileCommand(
            openDialog, records, {},
            [&](QFileDialog &) {
                ++runs;
                bTestRunning.store(true);
                return file;
            },
            &named));
        EXPECT_EQ(runs, beginsInDialog ? 1 : 0);
        EXPECT_EQ(messages.texts(), QStringList{"试验进行中，不能调入配置文件!"});
        EXPECT_EQ(owned.sys.DisplayPeriod, period);
        EXPECT_EQ(owned.sys.CurrentTestType, type);
        // The file names type 3; a 0 here shows that it was not passed on to the caller either.
        EXPECT_EQ(named.CurrentTestType, 0);
        // Takes down this pass's notice before the next pass expects one of its own.
        CloseNotices(QStringLiteral("试验进行中，不能调入配置文件!"));
    }
}
