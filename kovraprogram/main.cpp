// KovraProgram: the editor of the control programs that KovraTest runs.
#include "common/InstallDir.h"
#include "kovraprogram/JumpConditionForm.h"
#include "kovraprogram/ProgramMainForm.h"
#include "platform/ReportingApplication.h"

#include <QScreen>

int main(int argc, char **argv)
{
    ReportingApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KovraProgram"));
    if (!PrepareInstallDir())
        return 1;

    TProgramMain mainWindow;
    ProgramMain = &mainWindow;
    if (!mainWindow.recordsAllocated())
        return 1;
    // Declared after the main window so that it is destroyed first. In the other order the
    // window's destructor would delete this child, which lives on the stack.
    TJumpCondition jumpCondition(nullptr, &mainWindow);
    JumpCondition = &jumpCondition;
    if (const QScreen *screen = app.primaryScreen())
        mainWindow.move(screen->availableGeometry().center() - mainWindow.rect().center());
    mainWindow.show();
    const int result = app.exec();
    // Both globals are cleared before the objects they point at leave scope, so destructors find
    // no dangling pointer.
    JumpCondition = nullptr;
    ProgramMain = nullptr;
    return result;
}
