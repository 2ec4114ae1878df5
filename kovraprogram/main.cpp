// KovraProgram: the editor of the control programs that KovraTest runs.
#include "common/InstallDir.h"
#include "kovraprogram/JumpConditionForm.h"
#include "kovraprogram/ProgramMainForm.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QScreen>
#include <exception>

namespace {

// An exception that reaches the event loop is shown and the program goes on.
class KovraProgramApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            MessageBox(QString::fromLocal8Bit(e.what()), applicationName(), MsgButtons::Ok, MsgIcon::Error);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    KovraProgramApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KovraProgram"));
    if (!PrepareInstallDir())
        return 1;

    TProgramMain mainWindow;
    ProgramMain = &mainWindow;
    if (!mainWindow.recordsAllocated())
        return 1;
    TJumpCondition jumpCondition(nullptr, &mainWindow);
    JumpCondition = &jumpCondition;
    if (const QScreen *screen = app.primaryScreen())
        mainWindow.move(screen->availableGeometry().center() - mainWindow.rect().center());
    mainWindow.show();
    const int result = app.exec();
    JumpCondition = nullptr;
    ProgramMain = nullptr;
    return result;
}
