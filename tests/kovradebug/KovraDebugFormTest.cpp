/*
 * Takes the configuration window from its password gate through its pages to the settings file.
 * The fixture's open() queues a password and calls FormShow, which reads the settings, asks for
 * the password and fills the controls from the record SysPara. BitBtn1Click reads the controls
 * back, stores them in the record and writes the file, while BitBtn2Click leaves without writing.
 * The tests fall into three groups under aliases of one fixture: the start and its gate, 确定 with
 * its failures, and the behaviour of the pages. Checks compare the controls, the record and the
 * file separately, because a failure must leave the last two unchanged.
 */
#include "common/CodeTables.h"
#include "common/InstallDir.h"
#include "kovradebug/KovraDebugTestSupport.h"
#include "kovradebug/MachineSettings.h"
#include "kovradebug/PageFields.h"
#include "platform/ScopedEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using KovraDebugStart = KovraDebugFixture;
using KovraDebugOk = KovraDebugFixture;
using KovraDebugPages = KovraDebugFixture;

TEST_F(KovraDebugStart, NoFileDefaultPasswordAndOkWritesTheMachineKeys)
{
    // With no settings file the built-in password applies, and the controls below show the
    // record's defaults.
    ASSERT_TRUE(open("846"));
    EXPECT_TRUE(bDebugPasswordOk);
    EXPECT_FALSE(bMasterPassword);
    EXPECT_FALSE(QFile::exists(settingsPath())); // nothing written before 确定
    EXPECT_EQ(form->MachineTypeComboBox->currentIndex(), 0);
    EXPECT_EQ(form->CardTypeComboBox->currentIndex(), 2);
    EXPECT_EQ(form->StrokePerPulseEdit->text(), "0.0001");
    EXPECT_EQ(form->MaxLargeDeforEdit->text(), "100.0");
    EXPECT_EQ(form->MinStrokeRateEdit->text(), "0.005");
    EXPECT_EQ(form->StrokeRateRangeNumEdit->text(), "16");
    EXPECT_EQ(form->MaxStrokeRateEdit->text(), "500.0");
    EXPECT_EQ(form->LargeDeforOnePerPulseEdit->text(), "0.01");
    EXPECT_TRUE(form->ModifyAnalyzeDataCheckBox->isChecked());
    EXPECT_TRUE(form->AreaEffectiveRadioBtn->isChecked());
    EXPECT_EQ(form->AreaEffectiveEdit->text(), "4");

    ASSERT_TRUE(form->BitBtn1Click());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Reads with an empty default, so a key that was not written fails its comparison.
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.ReadString("System", "MachineType", ""), "0");
    EXPECT_EQ(ini.ReadString("System", "修改数据", ""), "1");
    EXPECT_EQ(ini.ReadString("Ctrol", "最小位移速度", ""), "0.005");
    EXPECT_EQ(ini.ReadString("Stroke", "StrokePerPulse", ""), "0.0001");
    EXPECT_TRUE(CheckPassword("846", ini.ReadString("System", "DebugPassword", "")));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(KovraDebugStart, CancelOrARefusedGateLeavesNoFile)
{
    // The password queue is empty, so the fixture cancels the gate at its first showing.
    EXPECT_FALSE(form->FormShow()); // the gate cancelled at once
    EXPECT_EQ(passwordShowings, 1);
    EXPECT_FALSE(QFile::exists(settingsPath()));

    ASSERT_TRUE(open("846"));
    // An edit is made before cancelling, so there is something that could wrongly be written.
    form->MachineTypeComboBox->setCurrentIndex(5);
    form->BitBtn2Click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(KovraDebugStart, CancelLeavesAnExistingFileByteForByte)
{
    // The password is stored as plain text here and still opens the window. Replacing it with a
    // digest on the way would change the bytes compared at the end.
    const QString text = "[System]\r\nDebugPassword=plain\r\nMachineType=4\r\n";
    writeSettings(text);
    const QByteArray before = toGbk(text);
    ASSERT_TRUE(open("plain"));
    EXPECT_EQ(form->MachineTypeComboBox->currentIndex(), 4);
    form->BitBtn2Click();
    // Read as raw bytes, so a change of encoding or line ends would show as well.
    QFile f(settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(KovraDebugStart, WrongPasswordsAskAgainWithTheMessageEachTime)
{
    writeSettings("[System]\r\nDebugPassword=" + quickDigest("Key1") + "\r\n");
    // open() adds "Key1" behind these three, which makes four showings and three refusals. "key1"
    // differs in letter case alone, and "846" no longer opens once the file has a password of its
    // own.
    passwords = {"key1", "", "846"};
    EXPECT_TRUE(open("Key1"));
    EXPECT_EQ(passwordShowings, 4);
    EXPECT_EQ(messages.texts(), QStringList(3, "密码错误! "));
    for (const auto &shown : messages.shown) {
        EXPECT_EQ(shown.caption, "警告");
        EXPECT_EQ(shown.icon, MsgIcon::Warning);
    }
    // The fixture records the field's text before it types, so these are the texts the dialog came
    // up with.
    EXPECT_EQ(editTextsAtShow, QStringList(4, QString())); // each showing starts empty
    EXPECT_TRUE(passwordDlg->PasswordEdit->text().isEmpty());
}

TEST_F(KovraDebugStart, TheMasterPasswordOpensAndSaysSo)
{
    // Each case gives the file's content, the one password typed and whether it opens the window.
    // The second differs from the first in letter case alone.
    struct Case
    {
        QString settings;
        QString typed;
        bool opens;
    } cases[] = {
        {"[System]\r\nDebugPassword=" + quickDigest("x") + "\r\n", "kfrn6294wqe", true},
        {"[System]\r\nDebugPassword=" + quickDigest("x") + "\r\n", "KFRN6294WQE", false},
        // A machine that changed its master password: only the new one opens.
        {"[System]\r\nMasterPassword=" + quickDigest("other") + "\r\n", "other", true},
        {"[System]\r\nMasterPassword=" + quickDigest("other") + "\r\n", "kfrn6294wqe", false},
    };
    for (const Case &c : cases) {
        // Each case needs new windows and cleared password flags. The folder and the message list
        // belong to the fixture and live on, so the list is emptied and the file overwritten by
        // hand.
        SetUp();
        messages.shown.clear();
        writeSettings(c.settings);
        // With a single entry queued, a refusal shows one message and the next showing is
        // cancelled. That is why FormShow returns false after exactly one message.
        passwords = {c.typed};
        EXPECT_EQ(form->FormShow(), c.opens) << c.typed.toStdString();
        EXPECT_EQ(bMasterPassword, c.opens) << c.typed.toStdString();
        EXPECT_EQ(messages.shown.size(), c.opens ? 0u : 1u);
        TearDown();
    }
}

TEST_F(KovraDebugStart, WithoutAnInstallationFolderItSaysSoBeforeThePassword)
{
    ScopedEnvironment env;
    QTemporaryDir empty;
    // Points the registry lookup at a file that does not exist in an empty folder, so no
    // installation folder is found.
    env.set("KOVRATEST_REGISTRY", QFile::encodeName(empty.filePath("registry.ini")));
    passwords = {"846"};
    EXPECT_FALSE(form->FormShow());
    // The queued password stays unused, which shows that the folder is checked before the gate.
    EXPECT_EQ(passwordShowings, 0);
    EXPECT_EQ(messages.texts(), QStringList{MissingInstallDirText()});
    // This is where the settings would land if an empty folder name were joined with the file
    // name.
    EXPECT_FALSE(QFile::exists("/KovraTest.ini"));
}

TEST_F(KovraDebugOk, ABadFieldIsNamedAndFocusedAndNothingIsStoredOrWritten)
{
    writeSettings("[System]\r\nDebugPassword=" + quickDigest("a") + "\r\n");
    ASSERT_TRUE(open("a"));
    const QByteArray before = toGbk(settingsText());
    form->show();
    // Starts on another page than the bad field's, so that the jump to CtrolTabSheet can be seen.
    form->PageControl->setCurrentIndex(0);
    form->TitleEdit->setText("new title");
    form->StrokeRateRangeNumEdit->setText("ab");
    EXPECT_FALSE(form->BitBtn1Click());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains("位移速度档位数"));
    EXPECT_TRUE(messages.shown[0].text.contains("ab"));
    EXPECT_EQ(form->PageControl->currentWidget(), form->CtrolTabSheet);
    EXPECT_EQ(form->focusWidget(), form->StrokeRateRangeNumEdit);
    // Holds because the controls are read and checked before the first value is stored; storing
    // each field as it is read would leave the new title in the record.
    EXPECT_EQ(form->SysPara->Title, ""); // a field before the bad one is not stored either
    EXPECT_EQ(toGbk(settingsText()), before);
    EXPECT_TRUE(form->isVisible());

    // The same window goes on after the refusal: with the field corrected, the next 确定 also writes
    // the title typed earlier.
    form->StrokeRateRangeNumEdit->setText("10");
    EXPECT_TRUE(form->BitBtn1Click());
    // The default "-" tells a missing key from an empty value.
    EXPECT_EQ(IniFile(settingsPath()).ReadString("System", "Title", "-"), "new title");
    EXPECT_EQ(IniFile(settingsPath()).ReadString("Ctrol", "位移速度档位数", "-"), "10");
}

TEST_F(KovraDebugOk, AFailedWriteSaysSoKeepsTheWindowAndTheRecord)
{
    // Made before the window opens, so no settings can be read either and the built-in password
    // applies.
    ASSERT_TRUE(QDir().mkpath(settingsPath())); // a folder in the file's place
    ASSERT_TRUE(open("846"));
    form->show();
    form->TitleEdit->setText("t");
    EXPECT_FALSE(form->BitBtn1Click());
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(form->SysPara->Title, "");
    EXPECT_TRUE(form->isVisible());
    // The failed write must not have removed the folder to put a file in its place.
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

TEST_F(KovraDebugOk, EmptyLargeDeformationRangeAndTestMethods)
{
    writeSettings("[System]\r\nDebugPassword=" + quickDigest("a") + "\r\n");
    ASSERT_TRUE(open("a"));
    // An emptied range is no error: it is stored as 100.0, so 确定 succeeds.
    form->MaxLargeDeforEdit->clear();
    // Unchecks rows 2 and 5 and checks the rest, so a shift between rows and record members would
    // show up in the flags below.
    for (int i = 0; i < form->TestMethodCheckListBox->count(); ++i)
        form->TestMethodCheckListBox->item(i)->setCheckState(i == 2 || i == 5 ? Qt::Unchecked : Qt::Checked);
    ASSERT_TRUE(form->BitBtn1Click());
    EXPECT_DOUBLE_EQ(form->SysPara->MaxLargeDefor, 100.0);
    EXPECT_FALSE(form->SysPara->Compress);
    EXPECT_FALSE(form->SysPara->WheelCompress);
    EXPECT_TRUE(form->SysPara->Tension);
    EXPECT_TRUE(form->SysPara->Bend);
    EXPECT_TRUE(form->SysPara->PaperboxCompress);
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.ReadString("TestMethod", "Compress", ""), "0");
    EXPECT_EQ(ini.ReadString("TestMethod", "Shear", ""), "1");
}

TEST_F(KovraDebugPages, FillAndStoreOfEveryControlRoundTripAndShowTheFormats)
{
    ASSERT_TRUE(open("846"));
    // A reference into the form's own record. The pointers in PageFields are compared with its
    // address further down, so the record is refilled in place and not replaced.
    SYSPARA &s = *form->SysPara;
    s.MachineType = 4;
    s.CardType = 7;
    s.Title = "标题";
    s.CtrlMode = 2;
    s.MotorType = 1;
    s.PulseMode = 1;
    s.StrokePerPulse = 0.0001234;
    s.StrokeToDefor = true;
    s.UseLargeDefor = true;
    s.MaxLargeDefor = 123.456;
    s.LargeDeforPrecision = 3;
    s.LargeDeforOnePerPulse = 0.5;
    s.LargeDeforTwoPerPulse = 2;
    s.LargeDeforStrokeAdjust = 9876;
    s.LargeDeforType = 2;
    s.MinStrokeSpeed = 0.001;
    s.StrokeSpeedSteps = 7;
    s.MaxStrokeSpeed = 250;
    s.MinLoadSpeed = 0.002;
    s.LoadSpeedSteps = 8;
    s.MaxLoadSpeed = 50;
    s.MinDeforSpeed = 0.003;
    s.DeforSpeedSteps = 9;
    s.MaxDeforSpeed = 5;
    s.RightsManagement = false;
    s.NumericRounding = false;
    s.AllowModifyData = false;
    s.AutoZeroStroke = true;
    s.DoubleSpace = true;
    s.CompressDefor = true;
    s.CompressZeroLoad = true;
    s.RuptureToStop = true;
    s.bAreaEffective = false;
    s.nAreaEffectiveNumber = 5;
    s.nAeraPrecision = 3;
    s.UpDownReverse = true;
    s.SlippageStroke = true;
    // Clears the test methods through the member pointers of the table, so that Spring alone
    // remains set and must appear as the one row checked below, row 17.
    for (const TestMethodFlag &flag : TestMethodFlags)
        s.*flag.member = false;
    s.Spring = true;
    // A copy of the values before the controls have touched them; the end of the test compares
    // against it.
    const SYSPARA filled = s;

    // Each entry ties a control to the record member it shows. Entries whose fill step is None are
    // skipped here.
    const std::vector<PageField> fields = PageFields(*form);
    for (const PageField &f : fields)
        if (f.fill != PageField::FillStep::None)
            FillPageField(f);
    form->CtrlModeComboBoxChange();

    // Pairs a control with the text expected for its value: 123.456 is cut to "123.46", 2 gains a
    // decimal as "2.0", and 0.0001234 keeps its digits. A combo box has no "text" property, so its
    // currentText is compared instead.
    struct Shown
    {
        QWidget *control;
        QString text;
    } texts[] = {
        {form->StrokePerPulseEdit, "0.0001234"},
        {form->MaxLargeDeforEdit, "123.46"},
        {form->LargeDeforPrecisionComboBox, "3"},
        {form->LargeDeforOnePerPulseEdit, "0.5"},
        {form->LargeDeforTwoPerPulseEdit, "2.0"},
        {form->LargeDeforStrokeAdjustEdit, "9876"},
        {form->MinStrokeRateEdit, "0.001"},
        {form->MaxStrokeRateEdit, "250.0"},
        {form->AreaEffectiveEdit, "5"},
        {form->AeraPrecisionEdit, "3"},
        {form->TitleEdit, "标题"},
    };
    for (const Shown &t : texts)
        EXPECT_EQ(t.control->property("text").isValid() ? t.control->property("text").toString()
                                                        : static_cast<QComboBox *>(t.control)->currentText(),
                  t.text)
            << t.control->objectName().toStdString();
    EXPECT_TRUE(form->StrokeSensorRadioBtn->isChecked());
    EXPECT_TRUE(form->AeraPrecisionRadioBtn->isChecked());
    EXPECT_TRUE(form->TestMethodCheckListBox->item(17)->checkState() == Qt::Checked);

    // Storing the shown controls into a fresh record gives the values back
    // (the decimal range as shown).
    s = SYSPARA{};
    // The motor and pulse buttons take their state from the record while the control mode is 0. So
    // the mode is set to 0 first, the two values are put into the record, and the handler is
    // called to show them. Going to mode 2 afterwards, the mode of the filled record, leaves the
    // buttons as they are for reading.
    s.CtrlMode = 0;
    form->CtrlModeComboBox->setCurrentIndex(0); // the drive groups show the record's choice
    s.MotorType = filled.MotorType;
    s.PulseMode = filled.PulseMode;
    form->CtrlModeComboBoxChange();
    form->CtrlModeComboBox->setCurrentIndex(2);
    for (const PageField &f : fields) {
        QString error;
        // Reading and storing are separate steps, so an unreadable text stops the test before its
        // value reaches the record.
        const PageValue v = ReadPageField(f, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        StorePageValue(f, v);
    }
    SYSPARA expected = filled;
    // The control showed two decimals, so 123.456 comes back as 123.46.
    expected.MaxLargeDefor = 123.46;
    for (const PageField &f : fields)
        std::visit(
            [&](auto field) {
                // The field pointer aims into s, so its distance from the start of s finds the
                // same member in expected. This compares each member listed in PageFields without
                // naming it; members without a control are not compared.
                const auto offset =
                    reinterpret_cast<const char *>(field) - reinterpret_cast<const char *>(&s);
                using T = std::remove_pointer_t<decltype(field)>;
                const T &want =
                    *reinterpret_cast<const T *>(reinterpret_cast<const char *>(&expected) + offset);
                EXPECT_EQ(*field, want) << f.caption.toStdString();
            },
            f.field);
}

TEST_F(KovraDebugPages, ControlModeShowsTheDriveGroupsFromTheRecord)
{
    writeSettings("[System]\r\nDebugPassword=" + quickDigest("a") + "\r\nMotorType=5\r\nPulseMode=1\r\n");
    ASSERT_TRUE(open("a"));
    // isVisible is false for children of a hidden window, so the form has to be shown first.
    form->show();
    EXPECT_TRUE(form->MotorTypeGroupBox->isVisible());
    EXPECT_TRUE(form->ServoMotorRadioBtn->isChecked()); // 5 is no stepper
    EXPECT_TRUE(form->DoublePulseRadioBtn->isChecked());
    // These clicks change the buttons but not the record, which still holds 5 and 1. Returning to
    // mode 0 must therefore bring back servo and double pulse.
    form->StepMotorRadioBtn->click();
    form->SinglePulseRadioBtn->click();
    for (int mode : {1, 2}) {
        form->CtrlModeComboBox->setCurrentIndex(mode);
        EXPECT_FALSE(form->MotorTypeGroupBox->isVisible());
        EXPECT_FALSE(form->PulseModeGroupBox->isVisible());
    }
    form->CtrlModeComboBox->setCurrentIndex(0);
    EXPECT_TRUE(form->PulseModeGroupBox->isVisible());
    EXPECT_TRUE(form->ServoMotorRadioBtn->isChecked()); // the record's, not the last click
    EXPECT_TRUE(form->DoublePulseRadioBtn->isChecked());
}

TEST_F(KovraDebugPages, PickUpButtonsEnableTheirFields)
{
    // 7 matches none of the three pick-up buttons, so the choice made in the form's design stays.
    writeSettings("[System]\r\nDebugPassword=" + quickDigest("a") + "\r\nLargeDeforType=7\r\n");
    ASSERT_TRUE(open("a"));
    EXPECT_TRUE(form->DoubleEncoderRadioBtn->isChecked()); // as designed
    // Lists which of the three inputs each button enables. DoubleEncoderRadioBtn is checked at the
    // start and comes last, so each click really changes the choice.
    struct Case
    {
        QRadioButton *button;
        bool one, two, sensor;
    } cases[] = {
        {form->SingleEncoderRadioBtn, true, false, false},
        {form->StrokeSensorRadioBtn, false, false, true},
        {form->DoubleEncoderRadioBtn, true, true, false},
    };
    for (const Case &c : cases) {
        c.button->click();
        EXPECT_EQ(form->LargeDeforOnePerPulseEdit->isEnabled(), c.one);
        EXPECT_EQ(form->LargeDeforOnePerPulseLabel->isEnabled(), c.one);
        EXPECT_EQ(form->LargeDeforOnePerPulseUnitLabel->isEnabled(), c.one);
        EXPECT_EQ(form->LargeDeforTwoPerPulseEdit->isEnabled(), c.two);
        EXPECT_EQ(form->LargeDeforTwoPerPulseUnitLabel->isEnabled(), c.two);
        EXPECT_EQ(form->LargeDeforStrokeAdjustEdit->isEnabled(), c.sensor);
        EXPECT_EQ(form->LargeDeforStrokeAdjustLabel->isEnabled(), c.sensor);
    }
}

TEST_F(KovraDebugPages, AreaButtonsAndKeyFilters)
{
    ASSERT_TRUE(open("846"));
    form->show();
    form->AeraPrecisionRadioBtn->click();
    EXPECT_FALSE(form->AreaEffectiveEdit->isEnabled());
    EXPECT_TRUE(form->AeraPrecisionEdit->isEnabled());
    form->AreaEffectiveRadioBtn->click();
    EXPECT_TRUE(form->AreaEffectiveEdit->isEnabled());
    EXPECT_FALSE(form->AeraPrecisionEdit->isEnabled());

    form->AreaEffectiveEdit->clear();
    // The filter drops the point, the second minus and the letter, leaving "-123".
    QTest::keyClicks(form->AreaEffectiveEdit, "-1.2-a3");
    EXPECT_EQ(form->AreaEffectiveEdit->text(), "-123");
    form->StrokePerPulseEdit->clear();
    // This field takes one point, so the second is dropped along with "+" and "x". The minus is
    // let through even at the end: keys are filtered one by one, not the number as a whole.
    QTest::keyClicks(form->StrokePerPulseEdit, "0.0.1-+x");
    EXPECT_EQ(form->StrokePerPulseEdit->text(), "0.01-");
}

TEST_F(KovraDebugPages, TheCheckListShowsTheToolsTexts)
{
    ASSERT_TRUE(open("846"));
    // Asserted first because item() returns null for a row beyond the end, and the lines below use
    // its result directly.
    ASSERT_EQ(form->TestMethodCheckListBox->count(), 23);
    EXPECT_EQ(form->TestMethodCheckListBox->item(0)->text(), "金属材料室温拉伸试验(GB228-2002)");
    EXPECT_EQ(form->TestMethodCheckListBox->item(6)->text(), "剥离强度试验(用户定制)");
    EXPECT_EQ(form->TestMethodCheckListBox->item(10)->text(), "薄膜拉伸试验(用户定制)");
    EXPECT_EQ(form->TestMethodCheckListBox->item(11)->text(), "撕裂强度试验(用户定制)");
    EXPECT_EQ(form->TestMethodCheckListBox->item(15)->text(), "预应力混凝土用钢棒试验");
    EXPECT_EQ(form->TestMethodCheckListBox->item(22)->text(), "纸箱压缩试验");
    const QStringList pages = {"系统", "力传感器", "引伸计", "大变形", "位移", "控制", "选项", "试验方法"};
    // The order counts as well as the names, since pages are also chosen by index.
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(form->PageControl->tabText(i), pages[i]);
    EXPECT_EQ(form->windowTitle(), "配置工具箱");
}
