/*
 * Starts the main window over different settings files and checks what its constructor leaves
 * behind: the words written to the card, the order of the card calls, the boxes shown, the shared
 * records and the serial lines. A test first prepares the settings and the fixture's canned
 * answers, then calls create(), because the whole start runs inside the constructor. Results are
 * read from card.writes(), calls, texts() and the globals. A test that starts twice must destroy
 * the window and release the records in between. The last but one test builds the start-up list
 * itself and does without create().
 */
#include "MainFrameFixture.h"

#include "kovratest/machine/Comm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/shell/StartupList.h"
#include "platform/PtyPair.h"

#include <algorithm>

namespace {

using MainFrameCreate = MainFrameFixture;

TEST_F(MainFrameCreate, CardWritesAtStartByCardTypeAndDrive)
{
    struct Case
    {
        const char *name;
        QString lines;
        Writes expected;
    };
    // The nine writes common to the three ISA card types, 1 to 3. The vectors are compared whole,
    // so order and repeated words count, as with 0x92 written twice to port 0x300.
    const Writes isaStart{{0x301, 0x12}, {0x300, 0x12}, {0x300, 0x92}, {0x300, 0x92}, {0x313, 0x36},
                          {0x313, 0x76}, {0x313, 0xB0}, {0x312, 0xF1}, {0x312, 0xFF}};
    // Takes the first list by value, so isaStart stays as it is for the cases that follow. The
    // pulse case becomes nine start words and one stop word, ten in all.
    auto plus = [](Writes w, const Writes &more) {
        w.insert(w.end(), more.begin(), more.end());
        return w;
    };
    const Case cases[] = {
        // No card: not one port is touched.
        {"no card", QStringLiteral("MachineType=0\r\nCardType=0\r\nCtrlMode=2\r\n"), {}},
        // Pulse drive: the start-up words, then the stop clears the pulse gates.
        {"ISA pulse", QStringLiteral("MachineType=0\r\nCardType=1\r\nCtrlMode=0\r\n"),
         plus(isaStart, {{0x300, 0x92}})},
        // Voltage drive: both DA outputs to their middle before the stop.
        {"ISA voltage", QStringLiteral("MachineType=1\r\nCardType=3\r\nCtrlMode=2\r\n"),
         plus(isaStart, {{0x30D, 128}, {0x30E, 128}, {0x302, 0x08}})},
        // A hydraulic machine has no drive to stop.
        {"ISA hydraulic", QStringLiteral("MachineType=2\r\nCardType=2\r\nCtrlMode=2\r\n"), isaStart},
        {"PCI",
         QStringLiteral("MachineType=3\r\nCardType=4\r\n"),
         {{0xE002, 0x00}, {0xE002, 0x80}, {0xE002, 0x80}, {0xE002, 0xC0}, {0xE002, 0xC0}, {0xE002, 0xE0}}},
        {"second PCI card", QStringLiteral("MachineType=3\r\nCardType=5\r\n"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings(c.lines);
        card.reset();
        create();
        EXPECT_TRUE(frame->created());
        EXPECT_EQ(card.writes(), c.expected);
        // The message log is not emptied between cases, so a box from an earlier case fails here
        // too.
        EXPECT_TRUE(texts().isEmpty()) << texts().join('|').toStdString();
        // Assigning a new window in create() would build it before the old one is destroyed, so
        // the old one goes first, then its records, then the globals. resetShared() also detaches
        // the card; the openPortIo hook attaches it again in the next start.
        frame.reset();
        ReleaseMainRecords();
        resetShared();
    }
}

TEST_F(MainFrameCreate, IsaCounterStartsLoadedAndPciCountsAtZero)
{
    // Values a start must overwrite: with 7 and 99 set beforehand, the zeros below can only come
    // from create().
    nCounterNow = 7;
    bCounterReloaded = false;
    nStrokeTotal = 99;
    settings(QStringLiteral("MachineType=2\r\nCardType=1\r\n"));
    create();
    EXPECT_EQ(nCounterNow.load(), 0);
    EXPECT_EQ(nStrokeTotal.load(), 0);
    EXPECT_TRUE(bCounterReloaded.load());
    frame.reset();
    ReleaseMainRecords();

    nLargeDefor1Zero = 5;
    nStrokeZeroCount = 5;
    fLargeDefor2 = 1.5f;
    settings(QStringLiteral("MachineType=2\r\nCardType=4\r\n"));
    create();
    EXPECT_EQ(nLargeDefor1Zero.load(), 0);
    EXPECT_EQ(nStrokeZeroCount.load(), 0);
    EXPECT_EQ(fLargeDefor2.load(), 0.0f);
    // The base reported by the fixture's getIoBaseAddr hook, whose default is 0xE000.
    EXPECT_EQ(nIoBase, 0xE000);
}

TEST_F(MainFrameCreate, PciCardIsOpenedASecondTimeAfterTheFirstFails)
{
    settings(QStringLiteral("MachineType=3\r\nCardType=4\r\n"));
    // One answer is taken from the front for each open: the first fails, the second gives 0, which
    // counts as opened.
    openResults = {CH365_INVALID_HANDLE, 0};
    create();
    EXPECT_TRUE(frame->created());
    // The delay follows the first open whether or not it worked; the test without an I/O base
    // shows the same delay after a successful open. Only the second open depends on the failure.
    EXPECT_EQ(calls, QStringList({"open 0", "delay 100", "open 0", "base", "ports 4"}));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(MainFrameCreate, NoPciCardEndsTheStart)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=5\r\n"));
    // Both failures must be queued, since an empty queue answers 0, a success. The calls end at
    // the second open: no base is asked for and no ports are opened.
    openResults = {CH365_INVALID_HANDLE, CH365_INVALID_HANDLE};
    create();
    EXPECT_FALSE(frame->created());
    EXPECT_EQ(texts(), QStringList({"请插入万能试验卡!"}));
    EXPECT_EQ(calls, QStringList({"open 0", "delay 100", "open 0"}));
    EXPECT_TRUE(card.writes().empty());
    EXPECT_FALSE(bStarted);
}

TEST_F(MainFrameCreate, PciCardWithoutIoBaseRunsAsNoCard)
{
    // Without its base the card's registers would be ports 0 to 15 of the PC.
    settings(QStringLiteral("MachineType=0\r\nCardType=4\r\nCtrlMode=0\r\n"));
    // Zero makes the getIoBaseAddr hook return false as well. The opened card is then closed
    // before the ports are opened as type 0, and the type in SysPara becomes 0 too. The empty
    // write log shows that the pulse drive's stop is left out along with the start-up words.
    ioBase = 0;
    create();
    EXPECT_TRUE(frame->created());
    EXPECT_EQ(texts(), QStringList({"获得I/O基址失败！"}));
    EXPECT_EQ(calls, QStringList({"open 0", "delay 100", "base", "close 0", "ports 0"}));
    EXPECT_TRUE(card.writes().empty());
    EXPECT_EQ(SysPara->CardType, 0);
}

TEST_F(MainFrameCreate, PortsThatCannotBeReachedAreReportedAndTheStartGoesOn)
{
    settings(QStringLiteral("MachineType=0\r\nCardType=1\r\n"));
    // Returned by the openPortIo hook after it has attached the card. The text is shown unchanged,
    // line break included, and the window still counts as created.
    portMessage = QStringLiteral("无法访问采集卡端口0x300-0x313，请以root权限运行!\nOperation not permitted");
    create();
    EXPECT_TRUE(frame->created());
    EXPECT_EQ(texts(), QStringList({portMessage}));
}

TEST_F(MainFrameCreate, AllocationFailureEndsTheStartWithItsMessage)
{
    // Must be set before create(), because hooks() installs allocateRecords only when a message is
    // present. The empty call list shows that the start ends before it turns to the card.
    allocationFailure = QStringLiteral("内存不够!");
    create();
    EXPECT_FALSE(frame->created());
    EXPECT_EQ(texts(), QStringList({"内存不够!"}));
    EXPECT_TRUE(card.writes().empty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(MainFrameCreate, SettingsAreForcedIntoTheirWorkingRange)
{
    // The file holds 10, 1000 and 2; the records end up with 2, 10 and 1. The control mode and
    // target state are not in the file and must still start at rest.
    settings(QStringLiteral("MachineType=3\r\nCardType=0\r\n采样=10\r\nnCtrlPeriod=1000\r\n拉压试验=2\r\n"));
    create();
    EXPECT_EQ(SysPara->SamplePeriod, 2);
    EXPECT_EQ(SysPara->nCtrlPeriod, 10);
    EXPECT_EQ(SysPara->LoadDirection, 1);
    EXPECT_EQ(TestPara->nCtrlMode, ControlModeNone);
    EXPECT_EQ(TestPara->nTargetState, TargetFinished);
}

TEST_F(MainFrameCreate, SerialLinesByMachineType)
{
    // Pseudo-terminals take the place of COM1 and COM2. The paths must be in the environment
    // before create(), which opens the lines.
    PtyPair com1, com2;
    ASSERT_TRUE(com1.ok() && com2.ok());
    env.set("KOVRATEST_COM1", com1.slavePath().toLocal8Bit());
    env.set("KOVRATEST_COM2", com2.slavePath().toLocal8Bit());

    // A serial drive is opened on COM1 and told to stop at once.
    settings(QStringLiteral("MachineType=0\r\nCardType=1\r\nCtrlMode=1\r\n"));
    create();
    EXPECT_TRUE(CtrlComm->GetPortOpen());
    EXPECT_EQ(com1.receive(int(DriveStopCommand().size())), DriveStopCommand());
    EXPECT_FALSE(CompressDeforComm->GetPortOpen());
    frame->StopForExit();
    EXPECT_FALSE(CtrlComm->GetPortOpen());
    frame.reset();
    ReleaseMainRecords();

    // The hydraulic machine's meters only when the stored test is compression.
    const QString meters =
        QStringLiteral("MachineType=2\r\nCardType=1\r\nCompressDefor=1\r\nSlippageStroke=1\r\n");
    settings(meters + QStringLiteral("数据板类型=1\r\n"));
    create();
    EXPECT_FALSE(CompressDeforComm->GetPortOpen());
    EXPECT_FALSE(SlippageComm->GetPortOpen());
    frame.reset();
    ReleaseMainRecords();

    settings(meters + QStringLiteral("数据板类型=2\r\n"));
    create();
    EXPECT_TRUE(CompressDeforComm->GetPortOpen());
    EXPECT_TRUE(CompressDeforComm->GetDTRStatus());
    EXPECT_TRUE(CompressDeforComm->GetRTSStatus());
    EXPECT_TRUE(SlippageComm->GetPortOpen());
    EXPECT_EQ(SlippageComm->GetCommPort(), TComPortNumber::pnCOM2);
    EXPECT_FALSE(CtrlComm->GetPortOpen());
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(MainFrameCreate, StartupListCreatesTheFormsInOrderMainWindowFirst)
{
    // The size and the positions are fixed here on purpose: adding, removing or moving an entry of
    // the list means changing these numbers with it.
    EXPECT_EQ(StartupList.size(), 58u);
    EXPECT_STREQ(StartupList[0].global, "MainFrame");
    EXPECT_STREQ(StartupList[1].global, "MainDataModule");
    EXPECT_STREQ(StartupList[11].global, "Res");
    EXPECT_STREQ(StartupList[41].global, "TestCtrl");
    EXPECT_STREQ(StartupList[57].global, "FastSimpleReport");
    {
        // The inner block ends the life of the forms, so that the globals can be checked after
        // their destruction.
        StartupForms forms;
        ASSERT_TRUE(forms.create());
        std::vector<std::string> names;
        for (const char *name : forms.created())
            names.emplace_back(name);
        // Every form that exists, in the list's order.
        std::vector<std::string> built;
        // An entry without a create function is a form that is not built; it keeps its place in
        // the list but is absent from created().
        for (const StartupForm &form : StartupList)
            if (form.create)
                built.emplace_back(form.global);
        EXPECT_EQ(names, built);
        // The comparison above would still pass if an entry lost its create function, as both
        // lists would shrink together. Naming these forms catches that.
        for (const char *form :
             {"MainFrame", "MainDataModule", "DispLoadValue", "DispStroke", "DispCurve", "AnalyzeData", "Res",
              "TestCtrl", "LoadAdjust", "DeforAdjust", "StrokeAdjust", "StrokeRateAdjust", "TestCtrlNoStroke",
              "UserManager", "LoginIn", "DebugPasswordDlg", "PasswordDlg", "TempleReport",
              "FastSimpleReport"})
            EXPECT_NE(std::find(names.begin(), names.end(), form), names.end()) << form;
        EXPECT_EQ(LoginIn->parentWidget(), MainFrame);
        EXPECT_NE(UserManager, nullptr);
        EXPECT_NE(PasswordDlg, nullptr);
        EXPECT_NE(DebugPasswordDlg, nullptr);
        ASSERT_NE(TestCtrl, nullptr);
        EXPECT_EQ(TestCtrl->parentWidget(), MainFrame);
        // It has the main window as parent, yet is a window of its own and not a child drawn
        // inside it.
        EXPECT_TRUE(TestCtrl->isWindow());
        EXPECT_TRUE(DispCurve->isHidden());
        EXPECT_NE(Res, nullptr);
        EXPECT_NE(MainDataModule, nullptr);
    }
    // The pointers are copied into this list as it is built, so it has to stand after the block;
    // inside, it would hold the live addresses.
    for (const void *global : {static_cast<const void *>(MainFrame), static_cast<const void *>(TestCtrl),
                               static_cast<const void *>(DispCurve), static_cast<const void *>(Res),
                               static_cast<const void *>(MainDataModule), static_cast<const void *>(LoginIn),
                               static_cast<const void *>(UserManager), static_cast<const void *>(PasswordDlg),
                               static_cast<const void *>(DebugPasswordDlg)})
        EXPECT_EQ(global, nullptr);
}

TEST_F(MainFrameCreate, SerialDriveWithoutACardOpensNoLine)
{
    // The same serial drive opens COM1 in the test of the serial lines with CardType=1; here only
    // the card is absent, and the line stays closed without a message.
    settings(QStringLiteral("MachineType=0\r\nCardType=0\r\nCtrlMode=1\r\n"));
    create();
    EXPECT_FALSE(CtrlComm->GetPortOpen());
    EXPECT_TRUE(texts().isEmpty());
}

} // namespace
