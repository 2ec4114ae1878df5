#pragma once
// The machine the panel tests run on: an electronic machine without a card,
// 600 kN force and 10 mm deformation full scales, 50 ms control period, the
// speed ranges of the rate pages; and a temporary installation folder named
// through the registry lookup file.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline void SetPanelMachine(SYSPARA &sys)
{
    sys.MachineType = 0;
    sys.CardType = 0;
    sys.CurMaxLoad = 600;
    sys.LoadFullScale = 600;
    sys.LoadRangeFullScale = 300;
    sys.DeforFullScale = 10;
    sys.DeforRangeFullScale = 10;
    sys.nCtrlPeriod = 50;
    sys.LoadDirection = 1;
    sys.MinStrokeSpeed = 0.0005;
    sys.StrokeSpeedSteps = 16;
    sys.MaxStrokeSpeed = 500;
    sys.MinLoadSpeed = 0.005;
    sys.LoadSpeedSteps = 16;
    sys.MaxLoadSpeed = 500;
    sys.MinDeforSpeed = 0.005;
    sys.DeforSpeedSteps = 16;
    sys.MaxDeforSpeed = 500;
}

// Lays out <dir>/install and points the installation-folder lookup at it.
inline QString UseInstallFolder(const QTemporaryDir &dir, ScopedEnvironment &env)
{
    const QString root = dir.path() + "/install";
    QDir().mkpath(root);
    writeFileBytes(dir.path() + "/registry.ini", "[Software\\KovraTest]\r\nDir=" + root.toUtf8() + "\r\n");
    env.set("KOVRATEST_REGISTRY", (dir.path() + "/registry.ini").toUtf8());
    return root;
}

// The shared records of one test, put in place of the program's for its
// lifetime: SysPara and TestPara point at its own copies.
class ScopedRecords
{
public:
    ScopedRecords() : savedSys_(SysPara), savedTest_(TestPara)
    {
        SysPara = &sys;
        TestPara = &test;
    }
    ~ScopedRecords()
    {
        SysPara = savedSys_;
        TestPara = savedTest_;
    }
    ScopedRecords(const ScopedRecords &) = delete;
    ScopedRecords &operator=(const ScopedRecords &) = delete;

    SYSPARA sys;
    TESTPARAMETER test;

private:
    SYSPARA *savedSys_;
    TESTPARAMETER *savedTest_;
};
