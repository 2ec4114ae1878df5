/*
 * Turns one table of names and factories into the running set of forms and takes that set down
 * again. The first row is run with no parent and yields the main window; if that succeeded, the
 * remaining rows are run in table order and receive the main window as argument. Two lists grow
 * side by side, guarded pointers for the teardown and names for created(), so entry i of one
 * belongs to entry i of the other. Rows without a factory leave no trace in either list. The
 * teardown walks the pointers backwards.
 */
#include "kovratest/shell/StartupList.h"

#include "common/DebugPasswordForm.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/analysisboard/AnalyzeConfigParaForm.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/DispStrokeForm.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/browse/ConfigBatchReportForm.h"
#include "kovratest/browse/SelectDispFieldForm.h"
#include "kovratest/curveprint/CurvePreviewForm.h"
#include "kovratest/curveprint/PrintCurveForm.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/office/XltPreviewForm.h"
#include "kovratest/panel/CtrlParaSeeForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/panel/TuningDialogs.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/FastSimpleReportForm.h"
#include "kovratest/reports/TempleReportForm.h"
#include "kovratest/settings/DeforAdjustForm.h"
#include "kovratest/settings/HardwareTestForm.h"
#include "kovratest/settings/HardwareZeroValueForm.h"
#include "kovratest/settings/LoadAdjustForm.h"
#include "kovratest/settings/StrokeAdjustForm.h"
#include "kovratest/settings/StrokeRateAdjustForm.h"
#include "kovratest/shell/LoginInForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/PasswordForm.h"
#include "kovratest/shell/UserManagerForm.h"
#include "kovratest/testtypes/AdhesiveShearTestDataForm.h"
#include "kovratest/testtypes/BendTestDataForm.h"
#include "kovratest/testtypes/CalculateSuForm.h"
#include "kovratest/testtypes/CompressionTestDataForm.h"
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
#include "kovratest/testtypes/SteelStrandTestDataForm.h"
#include "kovratest/testtypes/SteelWireStrandTestDataForm.h"
#include "kovratest/testtypes/TearTestDataForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/testtypes/TorsionSpringTestDataForm.h"
#include "kovratest/testtypes/VehicleWireTestDataForm.h"
#include "kovratest/testtypes/WheelCompressionTestDataForm.h"
#include "kovratest/testtypes/WoodTestDataForm.h"

namespace {

// One instantiation per form class gives a plain function whose address fits StartupForm::create.
// The class needs a constructor that takes a QWidget pointer and must derive from QObject, or its
// row does not compile.
template <typename Form> QObject *window(QWidget *mainFrame)
{
    return new Form(mainFrame);
}

// The argument is ignored because this factory runs before a main window exists; create() passes
// null here.
QObject *mainFrame(QWidget *)
{
    return new TMainFrame;
}

// The main window is not handed on, so the data module gets no parent from this factory and relies
// on the delete in ~StartupForms.
QObject *dataModule(QWidget *)
{
    return new TMainDataModule;
}

// Comes from EnsureRes() instead of a new here, yet it is recorded like the other forms and
// deleted by ~StartupForms, which also resets the global Res.
QObject *imageStore(QWidget *)
{
    // Never shown: a window of its own, not one of the main window's.
    return EnsureRes();
}

// The dialog receives a function, not a text: SysPara is looked up whenever the dialog calls it,
// and DefaultDebugPassword stands in while SysPara is null.
QObject *debugPasswordDlg(QWidget *mainFrame)
{
    // The configuration password as read at start; KovraTest never changes it.
    DebugPasswordDlg = new TDebugPasswordDlg(
        [] { return SysPara ? SysPara->DebugPassword : DefaultDebugPassword; }, mainFrame);
    // The global is assigned in this factory, so it is also cleared here. The destroyed signal
    // covers both ways the dialog can end, by the delete in ~StartupForms or as a child of the
    // main window.
    QObject::connect(DebugPasswordDlg, &QObject::destroyed, [] { DebugPasswordDlg = nullptr; });
    return DebugPasswordDlg;
}

} // namespace

// The row order is the creation order, and backwards the destruction order. The main window must
// stay in row 0, since create() takes front() and createAfter() starts one past it. The size is
// repeated in the header: one row too many does not compile, while one too few leaves an empty
// last row that createAfter() skips without a word. Of the 58 rows three have no factory, so a
// full start makes 55 forms.
const std::array<StartupForm, 58> StartupList{{
    {"MainFrame", mainFrame},
    {"MainDataModule", dataModule},
    {"DispLoadValue", window<TDispLoadValue>},
    {"DispStroke", window<TDispStroke>},
    {"DispCurve", window<TDispCurve>},
    {"AnalyzeData", window<TAnalyzeData>},
    {"DeforAdjust", window<TDeforAdjust>},
    {"UserManager", window<TUserManager>},
    {"XltPreview", window<TXltPreview>},
    {"CompressionTestData", window<TCompressionTestData>},
    {"AdhesiveShearTestData", window<TAdhesiveShearTestData>},
    {"Res", imageStore},
    {"LoginIn", window<TLoginIn>},
    {"AnalyzeConfigPara", window<TAnalyzeConfigPara>},
    {"CtrlParaSee", window<TCtrlParaSee>},
    {"StepMotorPIDParaAdjust", window<TStepMotorPIDParaAdjust>},
    // The control panel's "更多设置..." makes its own modal instance each time.
    {"MoreCtrPara", nullptr},
    // Both control panels' "其他设置..." make their own modal instance each time.
    {"AutoTakeDefor", nullptr},
    {"HardwareZeroValue", window<THardwareZeroValue>},
    {"DebugPasswordDlg", debugPasswordDlg},
    {"PasswordDlg", window<TPasswordDlg>},
    {"BendTestData", window<TBendTestData>},
    {"ShearTestData", window<TShearTestData>},
    {"CalculateSu", window<TCalculateSu>},
    {"WheelCompressionTestData", window<TWheelCompressionTestData>},
    {"PrintCurve", window<TPrintCurve>},
    {"CurvePreview", window<TCurvePreview>},
    {"StrokeRateAdjust", window<TStrokeRateAdjust>},
    {"HardwareTest", window<THardwareTest>},
    {"ConfigBatchReport", window<TConfigBatchReport>},
    {"LoadAdjust", window<TLoadAdjust>},
    {"StrokeAdjust", window<TStrokeAdjust>},
    {"VehicleWireTestData", window<TVehicleWireTestData>},
    {"TearTestData", window<TTearTestData>},
    {"WoodTestData", window<TWoodTestData>},
    {"TorsionSpringTestData", window<TTorsionSpringTestData>},
    {"RubberTensionTestData", window<TRubberTensionTestData>},
    {"SpringTestData", window<TSpringTestData>},
    {"MetalScaffoldingTestData", window<TMetalScaffoldingTestData>},
    {"PeelTestData", window<TPeelTestData>},
    {"TestCtrlNoStroke", window<TTestCtrlNoStroke>},
    {"TestCtrl", window<TTestCtrl>},
    {"SlippageTestData", window<TSlippageTestData>},
    {"SteelStrandTestData", window<TSteelStrandTestData>},
    {"SteelBarsTestData", window<TSteelBarsTestData>},
    {"SteelWireStrandTestData", window<TSteelWireStrandTestData>},
    {"MetalsCuppingTestData", window<TMetalsCuppingTestData>},
    // The system settings dialog's overload log button makes its own modal instance.
    {"BrowseOverLoadMessage", nullptr},
    {"HuiTanTestData", window<THuiTanTestData>},
    {"PressboardPresspaperTestData", window<TPressboardPresspaperTestData>},
    {"PIDParaAdjust", window<TPIDParaAdjust>},
    {"AdjustStepMotor", window<TAdjustStepMotor>},
    {"TensionTestData", window<TTensionTestData>},
    {"BrowseData", window<TBrowseData>},
    {"SelectDispField", window<TSelectDispField>},
    {"PrintReportTemplet", window<TPrintReportTemplet>},
    {"TempleReport", window<TTempleReport>},
    {"FastSimpleReport", window<TFastSimpleReport>},
}};

// Deleting a child form by itself also takes it out of its parent's child list, so the main
// window, deleted last, does not delete it again.
StartupForms::~StartupForms()
{
    // Forms that are the main window's children go with it; the guards skip them.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        // Null when the form is gone already; the delete below then does nothing.
        QObject *form = it->data();
        // Compared while the object still exists, and cleared before the delete so that the global
        // never points to a destroyed object.
        if (form && form == Res)
            Res = nullptr;
        delete form;
    }
}

// On false the main window is the one form recorded, and it is still deleted by the destructor.
bool StartupForms::create()
{
    const StartupForm &first = StartupList.front();
    QObject *main = first.create(nullptr);
    // Recorded before the check below, so that a main window whose creation ended early is not
    // leaked.
    forms_.emplace_back(main);
    names_.push_back(first.global);
    // Three conditions: the global is set, it points to the window made just now and not to
    // another instance, and the window itself reports that its creation went through.
    if (!MainFrame || main != MainFrame || !MainFrame->created())
        return false;
    createAfter(MainFrame);
    return true;
}

// When called directly, without create(), the main window is not in forms_ and stays the caller's
// to delete. A second call would make a second set of forms.
void StartupForms::createAfter(QWidget *mainFrame)
{
    for (auto form = StartupList.begin() + 1; form != StartupList.end(); ++form) {
        // Skipped rows shift the later positions: after create(), names_[16] is
        // "HardwareZeroValue", although its row has index 18. Do not use a row index on forms_ or
        // names_.
        if (!form->create)
            continue;
        forms_.emplace_back(form->create(mainFrame));
        names_.push_back(form->global);
    }
}
