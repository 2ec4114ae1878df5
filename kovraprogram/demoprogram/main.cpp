// KovraMakeDemoProgram FILE: writes the control program of the demonstration
// for the demonstration's electronic machine (type 0): a preload, a hold, the
// loading to break and the stop, as the editor would save them. An existing
// file is never touched.

#include "common/ControlProgramFile.h"
#include "common/TestParameter.h"
#include "kovraprogram/ProgramSteps.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

constexpr int32_t DemoMachineType = 0;

struct DemoStep
{
    int32_t mode;
    double speed, target;
    int32_t jumpOption; // the step ends by itself when this is met
    double jumpValue;
    const char *memo;
};

// Force in kN, displacement in mm, speeds per minute (displacement) or per
// second (force), the hold in seconds.
const DemoStep DemoSteps[] = {
    {ControlModeStroke, 5, 5, JumpOptionLoad, 0.5, "预加载"},
    {ControlModeLoad, 0.2, 1, JumpOptionHoldTime, 10, "保载"},
    {ControlModeStroke, 10, 100, JumpOptionLoadDrop, 1, "拉断"},
};

std::unique_ptr<TESTPARAMETER> demoProgram()
{
    auto program = std::make_unique<TESTPARAMETER>();
    program->LoadPlusDirect = 1; // tension
    program->SpringTCMode = 2;   // what the editor saves with a new program
    int32_t n = 0;
    for (const DemoStep &d : DemoSteps) {
        const std::span<TestStep> step = StepRecords(*program, DemoMachineType, n++);
        SetDefaultStep(step, DemoMachineType);
        TestStep &s = step.front();
        s.ControlMode = d.mode;
        s.Speed = d.speed;
        s.Target = d.target;
        s.AutoJump = true;
        s.JumpOption = d.jumpOption;
        s.JumpValue = d.jumpValue;
        s.Memo = QString::fromUtf8(d.memo);
    }
    // The last record stops the machine.
    const std::span<TestStep> stop = StepRecords(*program, DemoMachineType, n++);
    SetDefaultStep(stop, DemoMachineType);
    stop.front().ControlMode = ControlModeStop;
    ClearForHoldOrStop(stop.front());
    program->Count = n;
    return program;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: KovraMakeDemoProgram FILE\n";
        return 2;
    }
    const QString file = args[1];
    if (QFileInfo::exists(file)) {
        QTextStream(stdout) << "kept: " << file << "\n";
        return 0;
    }
    if (!WriteControlProgramFile(*demoProgram(), file)) {
        err << "KovraMakeDemoProgram: cannot write " << file << "\n";
        return 1;
    }
    QTextStream(stdout) << "created: " << file << "\n";
    return 0;
}
