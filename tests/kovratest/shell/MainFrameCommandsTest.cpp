/*
 * Tests the main window's commands on a program that has already started: board locking, overload
 * logging, database compaction, the network connection, help and report programs, user management,
 * the splash and the function keys. Commands are triggered through their menu actions or handlers,
 * and supervision events through posted events that need the event loop to run. Results are read
 * from the window, from recorded messages and dialogs, and from the database file through separate
 * connections.
 */
#include "MainFrameFixture.h"

#include "kovratest/shell/ResultsCompaction.h"
#include "kovratest/shell/SplashForm.h"
#include "kovratest/testrun/Supervision.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/tick/NetLine.h"
#include "platform/OfficeLauncher.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace {

class MainFrameCommands : public MainFrameFixture
{
protected:
    // The tests need a started program, so SetUp stops if the start did not complete. Messages are
    // cleared afterwards, so texts() in a test holds only what its own commands said.
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        database({{"admin", "adminpw", "2"}});
        shown();
        ASSERT_TRUE(bStarted);
        messages.shown.clear();
    }

    // Reads the stored overloads through a connection of its own, so a row counts only once it is
    // committed to the file.
    std::vector<QStringList> overloadRows()
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement =
            db.Prepare(QStringLiteral("SELECT 过载试验力, 过载开始时间, 过载百分比 FROM OverLoad"));
        std::vector<QStringList> rows;
        auto text = [&](int column) {
            const std::string_view t = statement->Text(column);
            return QString::fromUtf8(t.data(), qsizetype(t.size()));
        };
        while (statement->Step())
            rows.push_back({text(0), text(1), text(2)});
        return rows;
    }

    // Sends the number as a Qt event type and runs the event loop, so the handler has finished
    // when this returns. The event queue owns and deletes the posted event.
    void post(int message)
    {
        QCoreApplication::postEvent(frame.get(), new QEvent(QEvent::Type(message)));
        QCoreApplication::processEvents();
    }
};

// Both items flip the same state rather than set it: triggering the lock item twice frees the
// boards, and the unlock item then locks them.
TEST_F(MainFrameCommands, BoardLockFlipsBothTicks)
{
    EXPECT_FALSE(frame->bBoardsLocked);
    EXPECT_TRUE(frame->UnlockSubMenu->isChecked());
    frame->LockSubMenu->trigger();
    EXPECT_TRUE(frame->LockSubMenu->isChecked());
    EXPECT_FALSE(frame->UnlockSubMenu->isChecked());
    EXPECT_TRUE(frame->bBoardsLocked);
    EXPECT_TRUE(DispLoadValue->boardsLocked());
    frame->LockSubMenu->trigger(); // twice: free again
    EXPECT_FALSE(frame->LockSubMenu->isChecked());
    EXPECT_TRUE(frame->UnlockSubMenu->isChecked());
    EXPECT_FALSE(frame->bBoardsLocked);
    frame->UnlockSubMenu->trigger();
    EXPECT_TRUE(frame->bBoardsLocked);
    frame->UnlockSubMenu->trigger();
    EXPECT_FALSE(frame->bBoardsLocked);
}

TEST_F(MainFrameCommands, OverloadsAreLoggedOncePerCaptureAndTheAlarmReArms)
{
    SupervisionState &captured = supervisionState();
    captured.fOverloadForce = 12.345f;
    captured.strOverloadTime = QStringLiteral("2026-12-13 20:01:02");
    captured.fOverloadRecordFactor = 1.03f;
    // The same capture is posted twice with an unchanged time: two alarms but one row. The flag is
    // set to false each time to show that the handler arms it again.
    for (int i = 0; i < 2; ++i) {
        captured.bOverloadArmed = false;
        testRunHooks().postOverload(); // as the display timer posts it
        QCoreApplication::processEvents();
        EXPECT_TRUE(captured.bOverloadArmed);
    }
    // The float nearest to 12.345 lies slightly above it, so two decimals give 12.35.
    EXPECT_EQ(overloadRows(), (std::vector<QStringList>{{"12.35", "2026-12-13 20:01:02", "1.03"}}));
    EXPECT_EQ(dialogs.shown.count(QStringLiteral("OverLoadMessage")), 2);

    // The jog limit's values would be the last overload's: it only alarms.
    captured.strOverloadTime = QStringLiteral("2026-12-13 20:05:00");
    captured.bOverloadArmed = false;
    testRunHooks().postJogLimit();
    QCoreApplication::processEvents();
    EXPECT_TRUE(captured.bOverloadArmed);
    EXPECT_EQ(overloadRows().size(), 1u);
    EXPECT_EQ(dialogs.shown.count(QStringLiteral("OverLoadMessage")), 3);

    int alarms = 0;
    // Replaces the alarm dialog with a counter, so the dialog count above does not change any
    // more.
    frame->showOverLoadMessage = [&] { ++alarms; };
    captured.fOverloadForce = 0.5f;
    // The time set for the jog limit was never logged, so this overload counts as a new capture
    // and adds the second row.
    post(WM_OVERLOAD);
    EXPECT_EQ(alarms, 1);
    ASSERT_EQ(overloadRows().size(), 2u);
    EXPECT_EQ(overloadRows()[1], (QStringList{"0.50", "2026-12-13 20:05:00", "1.03"}));
}

TEST_F(MainFrameCommands, AFailedOverloadWriteIsReportedAndStillAlarms)
{
    // With the table gone the insert fails. The failure must neither suppress the alarm nor leave
    // the overload disarmed.
    MainDataModule->MainADOConnection->Execute(QStringLiteral("DROP TABLE OverLoad"));
    supervisionState().strOverloadTime = QStringLiteral("2026-12-13 20:01:02");
    supervisionState().bOverloadArmed = false;
    post(WM_OVERLOAD);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(QStringLiteral("过载记录未能保存：")));
    EXPECT_EQ(dialogs.shown, QStringList{"OverLoadMessage"}); // the alarm all the same
    EXPECT_TRUE(supervisionState().bOverloadArmed);
}

TEST_F(MainFrameCommands, CompactionShrinksTheFileInPlace)
{
    const QString file = root + "/KovraTest.db";
    DbConnection &db = *MainDataModule->MainADOConnection;
    db.Execute(QStringLiteral("CREATE TABLE filler (x TEXT)"));
    // Stores about 800 KB of text, 200 rows of 4000 characters. Deleting the rows frees the pages
    // but does not by itself shrink the file, which gives the compaction something to reclaim.
    for (int i = 0; i < 200; ++i)
        db.Execute(QStringLiteral("INSERT INTO filler VALUES (?)"), {QString(4000, QChar('a' + i % 26))});
    db.Execute(QStringLiteral("DELETE FROM filler"));
    // Moves the write-ahead log into the main file; otherwise much of the data could still be in
    // the log and the size read below would be too small.
    db.Prepare(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"))->Step();
    struct stat before = {}, after = {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &before), 0);
    frame->CompactDbSubMenu->trigger();
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &after), 0);
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_LT(after.st_size, before.st_size / 4);
    EXPECT_EQ(after.st_ino, before.st_ino); // the same file, never replaced
    EXPECT_EQ(userRows().size(), 1u);

    // A statement still running: the compaction says it failed, the file stays.
    auto running = db.Prepare(QStringLiteral("SELECT * FROM login"));
    ASSERT_TRUE(running->Step());
    frame->CompactDbSubMenuClick();
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].startsWith(CompactFailedText));
    EXPECT_TRUE(QFileInfo::exists(file));
    running.reset();
    EXPECT_EQ(userRows().size(), 1u);
}

TEST_F(MainFrameCommands, NetworkConnectionToAListenerAndToNobody)
{
    SysPara->bSendNetData = true;
    // A connection needs both an address and the sending switch. Each is missing once, and the
    // socket must stay unconnected both times.
    SysPara->strIPAddr = QString();
    frame->N4Click(); // no address: nothing
    EXPECT_EQ(ClientSocket->socket()->state(), QAbstractSocket::UnconnectedState);

    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    SysPara->strIPAddr = QStringLiteral("127.0.0.1");
    // The server listens on a free port chosen by the system, so the window is given that port.
    frame->clientSocketPort = server.serverPort();
    SysPara->bSendNetData = false;
    frame->N4Click(); // not sending: nothing
    EXPECT_EQ(ClientSocket->socket()->state(), QAbstractSocket::UnconnectedState);
    SysPara->bSendNetData = true;
    frame->N4->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ClientSocket->isActive(); }, 5000));
    // The connection may already have been accepted while the wait above ran events; the wait for
    // a new one would then time out, and the pending check covers that.
    EXPECT_TRUE(server.waitForNewConnection(1000) || server.hasPendingConnections());
    EXPECT_TRUE(frame->StatusPanel(0).startsWith(QStringLiteral("Connect to: ")));

    ClientSocket->close();
    // Read before close(), since a server that no longer listens has no port to report.
    const quint16 port = server.serverPort();
    server.close(); // nobody listens there now
    frame->clientSocketPort = port;
    frame->N4Click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame->StatusPanel(0) == QStringLiteral("Error connecting to: 127.0.0.1"); }, 5000));
}

TEST_F(MainFrameCommands, HelpAndTheReportProgramSayWhenTheyCannot)
{
    RecordingDocumentLauncher launcher;
    frame->HelpSubMenuClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("找不到操作规程文件：") + root + "/operation.hlp"});
    EXPECT_TRUE(launcher.opened.isEmpty());
    // With the file present the launcher gets its path; setting its result to false afterwards
    // separates a missing file from a missing program to open it.
    writeFileBytes(root + "/operation.hlp", "help");
    frame->HelpSubMenuClick();
    EXPECT_EQ(launcher.opened, QStringList{root + "/operation.hlp"});
    launcher.result = false;
    frame->HelpSubMenuClick();
    EXPECT_EQ(texts().last(), QStringLiteral("没有可以打开操作规程文件的程序：") + root + "/operation.hlp");

    frame->ComplexReportSubMenuClick();
    EXPECT_EQ(texts().last(), QStringLiteral("找不到复杂报表编辑器：") + root + "/KovraReport");
    const QString marker = root + "/started";
    // A small script takes the report program's place and leaves a marker file. It needs the
    // execute permission set below to start, and it runs as a separate process, so the marker is
    // waited for.
    writeFileBytes(root + "/KovraReport", "#!/bin/sh\ntouch \"" + marker.toUtf8() + "\"\n");
    QFile::setPermissions(root + "/KovraReport", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int shownBefore = int(texts().size());
    frame->ComplexReportSubMenuClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 5000));
    EXPECT_EQ(texts().size(), shownBefore);
}

TEST_F(MainFrameCommands, UserManagementAndTheSplashAreModal)
{
    frame->N6->trigger();
    EXPECT_EQ(dialogs.shown, QStringList{"UserManager"});
    post(WM_SHOW_SPLASH);
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("Splash"));
    EXPECT_TRUE(frame->isVisible()); // back after the splash

    // The timer handler is called by hand: for TicksShown - 1 calls the main window stays hidden,
    // and the next call shows it and accepts the splash.
    TSplash splash(frame.get());
    frame->hide();
    splash.show();
    for (int i = 1; i < TSplash::TicksShown; ++i)
        splash.Timer1Timer();
    EXPECT_FALSE(frame->isVisible());
    splash.Timer1Timer();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST_F(MainFrameCommands, FunctionKeysAreSeenOnceAndPassedOn)
{
    // Queued first, because the password dialog opens and closes inside sendEvent. Exactly one
    // entry in dialogs.shown proves that one key press was handled once.
    dialogs.steps.push_back(ModalAnswers::press("BitBtn2"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &press);
    EXPECT_EQ(dialogs.shown, QStringList{"PasswordDlg"});
}

} // namespace
