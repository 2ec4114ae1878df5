// KovraReport: overlays the stored curves of chosen specimens and reports on
// several specimens at once. It only reads the results database.
#include "common/InstallDir.h"
#include "kovrareport/KovraReportForm.h"
#include "kovrareport/MainDataModuleForm.h"
#include "platform/ReportingApplication.h"

#include <QScreen>

int main(int argc, char **argv)
{
    ReportingApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KovraReport"));
    if (!PrepareInstallDir())
        return 1;

    kovrareport::TMainReport mainWindow;
    kovrareport::MainReport = &mainWindow;
    kovrareport::TMainDataModule dataModule;
    if (const QScreen *screen = app.primaryScreen())
        mainWindow.move(screen->availableGeometry().center() - mainWindow.rect().center());
    mainWindow.show();
    // No database: the program ends without writing its settings.
    if (mainWindow.Terminated())
        return 1;
    return app.exec();
}
