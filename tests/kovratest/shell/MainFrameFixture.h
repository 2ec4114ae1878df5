#pragma once
// A main window over a temporary installation folder, with a recording card,
// stand-ins for the CH365 functions and the tick, and the forms of the
// start-up list that exist. Nothing reaches real hardware or starts a thread.

#include "common/DebugPasswordForm.h"
#include "common/Password.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/control/ControlCommand.h"
#include "kovratest/control/ControlState.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/shell/LoginInForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/MainRecords.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/UserManagerForm.h"
#include "kovratest/shell/UserTable.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Ch365.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetConnection.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include "ModalAnswers.h"
#include "ScopedValue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>

using Writes = std::vector<SimulatedPortIo::Write>;

class MainFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = dir.path() + "/install";
        QDir().mkpath(root + "/Control");
        writeFileBytes(dir.path() + "/registry.ini",
                       "[Software\\KovraTest]\r\nDir=" + root.toUtf8() + "\r\n");
        env.set("KOVRATEST_REGISTRY", (dir.path() + "/registry.ini").toUtf8());
        database({});
        settings(QStringLiteral("MachineType=0\r\nCardType=0\r\n权限管理=0\r\n"));
        resetShared();
    }

    void TearDown() override
    {
        delete dataModule;
        frame.reset();
        // The control images the main window asked for live on their own.
        delete Res;
        Res = nullptr;
        QCoreApplication::removePostedEvents(nullptr);
        ReleaseMainRecords();
        resetShared();
    }

    static void resetShared()
    {
        SetCardPortIo(nullptr);
        ResetCardIo();
        ResetLiveValues();
        ResetControlCommands();
        ResetLiveControl();
        SetSpecimenFields(nullptr, nullptr, nullptr);
        nIoBase = 0;
        bStarted = false;
        nUserRight = 0;
        nLoginResult = 0;
        strUserName.clear();
        strUserPassword.clear();
        bPasswordOk = bDebugPasswordOk = bMasterPassword = false;
        UserPasswordIterations = 1;
    }

    struct User
    {
        const char *name, *password, *role;
        bool plain = false; // an old row holding its password in clear
    };
    // The results file with the users table (these rows, in this order) and
    // the overload log (the default: no users).
    void database(const std::vector<User> &users)
    {
        const QString file = root + "/KovraTest.db";
        QFile::remove(file);
        DbConnection::Create(
            file, {QStringLiteral("CREATE TABLE \"login\" (\"用户名\" TEXT NOT NULL UNIQUE, "
                                  "\"密码\" TEXT, \"权限\" TEXT)"),
                   QStringLiteral("CREATE TABLE \"OverLoad\" (\"ID\" INTEGER PRIMARY KEY, "
                                  "\"过载试验力\" TEXT, \"过载开始时间\" TEXT, \"过载百分比\" TEXT)")});
        DbConnection db;
        db.Open(file);
        for (const User &u : users) {
            const QString password = QString::fromUtf8(u.password);
            db.Execute(QStringLiteral("INSERT INTO login VALUES (?, ?, ?)"),
                       {QString::fromUtf8(u.name), u.plain ? password : HashPassword(password, 1),
                        QString::fromUtf8(u.role)});
        }
    }
    // The results file with the program's whole schema, in place of the default one.
    void fullDatabase()
    {
        QFile::remove(root + "/KovraTest.db");
        CreateResultsDatabaseCopy(root + "/KovraTest.db");
    }
    // Stored rows of the users table: name, password (digest or plain), role.
    std::vector<QStringList> userRows()
    {
        DbConnection db;
        db.Open(root + "/KovraTest.db");
        auto statement = db.Prepare(QStringLiteral("SELECT * FROM login ORDER BY rowid"));
        std::vector<QStringList> rows;
        auto text = [&](int column) {
            const std::string_view t = statement->Text(column);
            return QString::fromUtf8(t.data(), qsizetype(t.size()));
        };
        while (statement->Step())
            rows.push_back({text(0), text(1), text(2)});
        return rows;
    }

    // The settings file: the section [System] with these lines, then `more`.
    void settings(const QString &systemLines, const QString &more = {})
    {
        writeFileBytes(root + "/KovraTest.ini", toGbk(QStringLiteral("[System]\r\n") + systemLines + more));
    }

    StartupHooks hooks()
    {
        StartupHooks h;
        h.card.openDevice = [this](unsigned long index, bool, bool) {
            calls << QStringLiteral("open %1").arg(index);
            const intptr_t result = openResults.empty() ? intptr_t(0) : openResults.front();
            if (!openResults.empty())
                openResults.pop_front();
            return result;
        };
        h.card.delayUs = [this](unsigned long us) {
            calls << QStringLiteral("delay %1").arg(us);
            return true;
        };
        h.card.getIoBaseAddr = [this](unsigned long, int32_t *base) {
            calls << QStringLiteral("base");
            *base = ioBase;
            return ioBase != 0;
        };
        h.card.closeDevice = [this](unsigned long index) { calls << QStringLiteral("close %1").arg(index); };
        h.card.openPortIo = [this](int32_t type) {
            calls << QStringLiteral("ports %1").arg(type);
            SetCardPortIo(&card);
            return portMessage;
        };
        h.startTick = [this] {
            ++tickStarts;
            return tickStarts > failTickStarts;
        };
        h.stopTick = [this] {
            ++tickStops;
            writesAtTickStop = card.writes().size();
        };
        h.quitProgram = [this] { ++quits; };
        if (allocationFailure)
            h.allocateRecords = [this] { return *allocationFailure; };
        return h;
    }

    // The main window alone.
    TMainFrame &create()
    {
        frame = std::make_unique<TMainFrame>(nullptr, hooks());
        return *frame;
    }

    // The forms of the start-up list that exist, in its order.
    TMainFrame &createForms()
    {
        create();
        if (!frame->created())
            return *frame;
        dataModule = new TMainDataModule;
        new TDispLoadValue(frame.get());
        new TDispStroke(frame.get());
        new TDispCurve(frame.get());
        new TTestCtrl(frame.get());
        new TUserManager(frame.get());
        new TLoginIn(frame.get());
        DebugPasswordDlg = new TDebugPasswordDlg([] { return SysPara ? SysPara->DebugPassword : QString(); },
                                                 frame.get(), [this] { return masterPassword; });
        QObject::connect(DebugPasswordDlg, &QObject::destroyed, [] { DebugPasswordDlg = nullptr; });
        new TPasswordDlg(frame.get(), [this] { return masterPassword; });
        return *frame;
    }

    // Shown as the message loop shows it; the queued show and the notices run.
    TMainFrame &shown()
    {
        if (!frame)
            createForms();
        frame->show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return *frame;
    }

    QStringList texts() const { return messages.texts(); }

    // What the settings file and the user table set in the process, put back
    // after the test (they outlive the fixture's own clean-up).
    ScopedValue keptIterations{UserPasswordIterations};
    ScopedValue keptXInterval{fXAxisInterval};
    ScopedValue keptYInterval{fYAxisInterval};
    ScopedValue keptTypeForSingle{TypeForSingle};
    ScopedValue keptTypeForTestData{TypeForTestData};
    QTemporaryDir dir;
    QString root;
    ScopedEnvironment env;
    AnsweringMessageService messages;
    // Every modal dialog is answered (cancelled when no step is queued).
    ModalAnswers dialogs;
    QString masterPassword = HashPassword(QStringLiteral("kfrn6294wqe"), 1);
    SimulatedPortIo card;
    QStringList calls;
    std::deque<intptr_t> openResults;
    int32_t ioBase = 0xE000;
    QString portMessage;
    int tickStarts = 0;
    int failTickStarts = 0;
    int tickStops = 0;
    size_t writesAtTickStop = 0; // card writes logged when the tick was stopped
    int quits = 0;
    std::optional<QString> allocationFailure;
    std::unique_ptr<TMainFrame> frame;
    TMainDataModule *dataModule = nullptr;
};
