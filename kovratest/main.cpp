// KovraTest: the measurement and control program of the testing machine.
#include "common/InstallDir.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/MainRecords.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/shell/StartupList.h"
#include "platform/ReportingApplication.h"

#include <cstdio>

int main(int argc, char **argv)
{
    // The main window places the boards around itself, which X11 allows and
    // Wayland does not: run on xcb (XWayland in a Wayland session) unless the
    // platform is chosen explicitly.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fputs("KovraTest needs a display: start it in a desktop session, or under xvfb-run.\n",
                       stderr);
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ReportingApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KovraTest"));

    SingleInstance instance(SingleInstance::defaultLockPath(), SingleInstance::defaultServerName());
    return RunAsOnlyKovraTest(instance, [] {
        // After the instance checks: the running instance may be halfway through a write.
        if (!PrepareInstallDir())
            return 1;
        {
            StartupForms forms;
            if (forms.create() && MainFrame) {
                MainFrame->show();
                QApplication::exec();
            }
        }
        // Every form is gone and the tick was stopped when the main window closed.
        ReleaseMainRecords();
        return 0;
    });
}
