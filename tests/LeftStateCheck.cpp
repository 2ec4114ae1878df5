#include "LeftStateCheck.h"

#include "common/DebugPasswordForm.h"
#include "common/PasswordDialog.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovradebug/KovraDebugForm.h"
#include "kovraprogram/JumpConditionForm.h"
#include "kovraprogram/ProgramMainForm.h"
#include "kovrareport/KovraReportForm.h"
#include "kovrareport/MainDataModuleForm.h"
#include "kovratest/analysisboard/AnalyzeConfigParaForm.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/browse/ConfigBatchReportForm.h"
#include "kovratest/browse/SelectDispFieldForm.h"
#include "kovratest/control/ExternalButtons.h"
#include "kovratest/curveprint/CurvePreviewForm.h"
#include "kovratest/curveprint/PrintCurveForm.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/machine/SerialLinks.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/office/XltPreviewForm.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/CurvePictures.h"
#include "kovratest/reports/DefaultItemTitles.h"
#include "kovratest/reports/FastSimpleReportForm.h"
#include "kovratest/reports/TempleReportForm.h"
#include "kovratest/settings/DeforAdjustForm.h"
#include "kovratest/settings/HardwareTestForm.h"
#include "kovratest/settings/HardwareZeroValueForm.h"
#include "kovratest/settings/LoadAdjustForm.h"
#include "kovratest/settings/StrokeAdjustForm.h"
#include "kovratest/settings/StrokeRateAdjustForm.h"
#include "kovratest/shell/ExternalButtonHandlers.h"
#include "kovratest/shell/LoginInForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/MainRecords.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/SingleInstance.h"
#include "kovratest/shell/UserManagerForm.h"
#include "kovratest/shell/UserTable.h"
#include "kovratest/specimens/MultiNewTableForm.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testtypes/AdhesiveShearTestDataForm.h"
#include "kovratest/testtypes/BendTestDataForm.h"
#include "kovratest/testtypes/CalculateSuForm.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/HuiTanTestDataForm.h"
#include "kovratest/testtypes/MetalScaffoldingTestDataForm.h"
#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"
#include "kovratest/testtypes/PeelTestDataForm.h"
#include "kovratest/testtypes/PressboardPresspaperTestDataForm.h"
#include "kovratest/testtypes/RubberTensionTestDataForm.h"
#include "kovratest/testtypes/ShearTestDataForm.h"
#include "kovratest/testtypes/SlippageTestDataForm.h"
#include "kovratest/testtypes/SpringTestDataForm.h"
#include "kovratest/testtypes/SteelBarsTestDataForm.h"
#include "kovratest/testtypes/SteelBoard.h"
#include "kovratest/testtypes/SteelStrandTestDataForm.h"
#include "kovratest/testtypes/SteelWireStrandTestDataForm.h"
#include "kovratest/testtypes/TearTestDataForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"
#include "kovratest/testtypes/VehicleWireTestDataForm.h"
#include "kovratest/testtypes/WheelCompressionTestDataForm.h"
#include "kovratest/testtypes/WoodTestDataForm.h"
#include "platform/MessageBox.h"
#include "platform/report/ReportOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

// Its header's texts clash with KovraTest's user manager's; the pointer is all
// the check needs.
class TDebugChangePassword;
extern TDebugChangePassword *DebugChangePassword;

namespace {

// A text that changes when the value does: for a function, the type of what
// it calls (each lambda has its own) and a plain function's address.
template <typename Signature> std::string fingerprint(const std::function<Signature> &function)
{
    if (!function)
        return "empty";
    std::string text = function.target_type().name();
    if (const auto *plain = function.template target<std::add_pointer_t<Signature>>())
        text += " at " + std::to_string(reinterpret_cast<std::uintptr_t>(*plain));
    return text;
}

template <typename T> std::string fingerprint(T *pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", reinterpret_cast<const void *>(pointer));
    return text;
}

template <typename T>
requires std::is_arithmetic_v<T> std::string fingerprint(T value)
{
    return std::to_string(value);
}

std::string fingerprint(const QString &text)
{
    return '"' + text.toStdString() + '"';
}

// A hook set through a function that returns the one it replaced: read by
// putting it back at once.
template <typename Setter> std::string fingerprintThrough(Setter setter)
{
    auto held = setter({});
    std::string text = fingerprint(held);
    setter(std::move(held));
    return text;
}

struct Watched
{
    const char *name;
    std::function<std::string()> read;
};

#define KOVRA_WATCH(variable)                                                                                \
    Watched                                                                                                  \
    {                                                                                                        \
#variable, [] { return fingerprint(variable); }                                                      \
    }
#define KOVRA_WATCH_SETTER(setter)                                                                           \
    Watched                                                                                                  \
    {                                                                                                        \
#setter, [] { return fingerprintThrough(setter); }                                                   \
    }

const std::vector<Watched> &watchedState()
{
    static const std::vector<Watched> state = {
        // Hooks that tests replace.
        KOVRA_WATCH(TDataBoardFrame::RunModal),
        KOVRA_WATCH(TDataBoardFrame::Clock),
        KOVRA_WATCH(TDataBoardFrame::BoardsLocked),
        KOVRA_WATCH(TDataBoardFrame::BoardMode),
        KOVRA_WATCH(TDataBoardFrame::SetMainStatus),
        KOVRA_WATCH(TDataBoardFrame::SetMainCaption),
        KOVRA_WATCH(TDataBoardFrame::ShowPrintReportTemplet),
        KOVRA_WATCH(TDataBoardFrame::RunSaveDialog),
        KOVRA_WATCH(TDataBoardFrame::RunOpenDialog),
        KOVRA_WATCH(TPrestressingSteelBoard::RunAnalyzeCall),
        KOVRA_WATCH(TMetalsCuppingTestData::SwitchCaptionOf),
        KOVRA_WATCH(TNewTable::KeepRecordCount),
        KOVRA_WATCH(TNewTable::StopForExit),
        KOVRA_WATCH(TMultiNewTable::KeepRange),
        KOVRA_WATCH(DriveSerialSend),
        KOVRA_WATCH_SETTER(SetMainWindowLink),
        KOVRA_WATCH_SETTER(SetSerialLinkClock),
        KOVRA_WATCH_SETTER(SetRunTipSink),
        KOVRA_WATCH_SETTER(SetOnlyOneHook),
        KOVRA_WATCH_SETTER(SetInformAsNotice),
        KOVRA_WATCH_SETTER(SetBoardCurveSource),
        KOVRA_WATCH_SETTER(SetWoodTestItemIndexSource),
        Watched{"ExternalButtonPanelInUse()", [] { return fingerprint(ExternalButtonPanelInUse()); }},
        Watched{"reportOutput()", [] { return fingerprint(reportOutput()); }},
        Watched{"messageService()", [] { return fingerprint(messageService()); }},
        // Report settings kept beside the records.
        KOVRA_WATCH(fXAxisInterval),
        KOVRA_WATCH(fYAxisInterval),
        KOVRA_WATCH(TypeForSingle),
        KOVRA_WATCH(TypeForTestData),
        // The session: who is logged in, and how.
        KOVRA_WATCH(bStarted),
        KOVRA_WATCH(nUserRight),
        KOVRA_WATCH(nLoginResult),
        KOVRA_WATCH(strUserName),
        KOVRA_WATCH(strUserPassword),
        KOVRA_WATCH(bPasswordOk),
        KOVRA_WATCH(bMasterPassword),
        KOVRA_WATCH(bDebugPasswordOk),
        KOVRA_WATCH(UserPasswordIterations),
        // The programs' global forms and objects.
        KOVRA_WATCH(MainFrame),
        KOVRA_WATCH(MainDataModule),
        KOVRA_WATCH(LoginIn),
        KOVRA_WATCH(PasswordDlg),
        KOVRA_WATCH(UserManager),
        KOVRA_WATCH(LoadLedFrame),
        KOVRA_WATCH(DeforLedFrame),
        KOVRA_WATCH(StrokeLedFrame),
        KOVRA_WATCH(PeakLedFrame),
        KOVRA_WATCH(CtrlComm),
        KOVRA_WATCH(RLComm),
        KOVRA_WATCH(CompressDeforComm),
        KOVRA_WATCH(SlippageComm),
        KOVRA_WATCH(TestCtrl),
        KOVRA_WATCH(TestCtrlNoStroke),
        KOVRA_WATCH(CtrlParaSee),
        KOVRA_WATCH(DispCurve),
        KOVRA_WATCH(DispLoadValue),
        KOVRA_WATCH(DispStroke),
        KOVRA_WATCH(AnalyzeData),
        KOVRA_WATCH(AnalyzeConfigPara),
        KOVRA_WATCH(BrowseData),
        KOVRA_WATCH(ConfigBatchReport),
        KOVRA_WATCH(SelectDispField),
        KOVRA_WATCH(PrintCurve),
        KOVRA_WATCH(CurvePreview),
        KOVRA_WATCH(XltPreview),
        KOVRA_WATCH(PrintReportTemplet),
        KOVRA_WATCH(TempleReport),
        KOVRA_WATCH(FastSimpleReport),
        KOVRA_WATCH(StrokeAdjust),
        KOVRA_WATCH(LoadAdjust),
        KOVRA_WATCH(StrokeRateAdjust),
        KOVRA_WATCH(DeforAdjust),
        KOVRA_WATCH(HardwareZeroValue),
        KOVRA_WATCH(HardwareTest),
        KOVRA_WATCH(TensionTestData),
        KOVRA_WATCH(CompressionTestData),
        KOVRA_WATCH(BendTestData),
        KOVRA_WATCH(ShearTestData),
        KOVRA_WATCH(PeelTestData),
        KOVRA_WATCH(TearTestData),
        KOVRA_WATCH(SpringTestData),
        KOVRA_WATCH(TorsionSpringTestData),
        KOVRA_WATCH(WoodTestData),
        KOVRA_WATCH(RubberTensionTestData),
        KOVRA_WATCH(AdhesiveShearTestData),
        KOVRA_WATCH(SteelBarsTestData),
        KOVRA_WATCH(SteelStrandTestData),
        KOVRA_WATCH(SteelWireStrandTestData),
        KOVRA_WATCH(VehicleWireTestData),
        KOVRA_WATCH(WheelCompressionTestData),
        KOVRA_WATCH(PressboardPresspaperTestData),
        KOVRA_WATCH(HuiTanTestData),
        KOVRA_WATCH(MetalScaffoldingTestData),
        KOVRA_WATCH(MetalsCuppingTestData),
        KOVRA_WATCH(SlippageTestData),
        KOVRA_WATCH(CalculateSu),
        KOVRA_WATCH(ProgramMain),
        KOVRA_WATCH(JumpCondition),
        KOVRA_WATCH(KovraDebug),
        KOVRA_WATCH(DebugChangePassword),
        KOVRA_WATCH(DebugPasswordDlg),
        KOVRA_WATCH(kovrareport::MainDataModule),
        KOVRA_WATCH(kovrareport::MainReport),
        // Where relative paths lead.
        Watched{"the current folder", [] { return fingerprint(QDir::currentPath()); }},
        // Connections left open hold their database files.
        Watched{"database connections",
                [] { return fingerprint(QSqlDatabase::connectionNames().join(QLatin1Char(' '))); }},
    };
    return state;
}

std::map<std::string, std::string> environment()
{
    std::map<std::string, std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    return variables;
}

// Objects given to deleteLater() go now, so that only what a test really
// left behind counts as left.
void deletePostedDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string describe(const QWidget *window)
{
    std::string text = window->metaObject()->className();
    if (!window->objectName().isEmpty())
        text += " \"" + window->objectName().toStdString() + '"';
    if (!window->windowTitle().isEmpty())
        text += " titled \"" + window->windowTitle().toStdString() + '"';
    return text;
}

} // namespace

StateSnapshot::StateSnapshot() : environment_(environment())
{
    for (const Watched &watched : watchedState())
        values_.push_back(watched.read());
    deletePostedDeletes();
    for (QWidget *window : QApplication::topLevelWidgets())
        windows_.emplace_back(window);
}

std::string StateSnapshot::changesSince() const
{
    std::string changed;
    deletePostedDeletes();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The control images are made once, when first asked for, and kept
        // for the process: one window, not one a test.
        if (window == Res)
            continue;
        const bool before = std::any_of(windows_.begin(), windows_.end(),
                                        [window](const QPointer<QWidget> &known) { return known == window; });
        if (!before)
            changed += "\n  window left alive: " + describe(window);
    }
    const auto &state = watchedState();
    for (size_t i = 0; i < state.size(); ++i) {
        const std::string now = state[i].read();
        if (now != values_[i])
            changed += std::string("\n  ") + state[i].name + ": was " + values_[i] + ", left " + now;
    }
    const auto now = environment();
    for (const auto &[name, value] : environment_) {
        const auto it = now.find(name);
        if (it == now.end())
            changed += "\n  environment variable " + name + ": was \"" + value + "\", left unset";
        else if (it->second != value)
            changed +=
                "\n  environment variable " + name + ": was \"" + value + "\", left \"" + it->second + '"';
    }
    for (const auto &[name, value] : now)
        if (!environment_.count(name))
            changed += "\n  environment variable " + name + ": was unset, left \"" + value + '"';
    return changed;
}

namespace {

class LeftStateCheck : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { before_.emplace(); }

    // Runs before the result printer's OnTestEnd (listeners end in reverse
    // order), so that the failure shows on the test's own result.
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        const std::string changed = before_->changesSince();
        before_.reset();
        if (!changed.empty())
            ADD_FAILURE() << test.test_suite_name() << '.' << test.name()
                          << " did not put back what it changed (restore it with a ScopedValue):" << changed;
    }

    std::optional<StateSnapshot> before_;
};

} // namespace

void AddLeftStateCheck()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftStateCheck);
}
