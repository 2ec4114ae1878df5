#pragma once
// What a test's start, end, jogs and stops need of forms built elsewhere (the
// main window, the value, displacement and curve boards, the data boards, the
// analysis board, the specimen records). Each form fills in its part when it
// is created and clears it when it goes; a hook left empty is skipped, so the
// test runs with whatever forms exist.

#include <QString>

class QObject;

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Controls of other forms locked during a test (LockInterfaceForTest) and
// during a jog or return (LockInterfaceForUpDownReset), in their order.
enum class LockForm { MainFrame, DispLoadValue, DispStroke, DispCurve };
struct InterfaceLockItem
{
    LockForm form;
    const char *name; // objectName of the control
};
const std::vector<InterfaceLockItem> &InterfaceLockList();

// The data board of a test type as the test run, the control panels and the
// main window's paging and quit reach it (defined by the data-board frame).
// Each does nothing while the type has no board.
std::optional<QString> ReadOpenRecordField(const QString &field);
// Puts the open record into edit, writes the fields (name, text) and posts
// it; false, writing nothing, while no record set is open or has no row.
// A database error is shown and the edit cancelled.
bool WriteOpenRecordFields(const std::vector<std::pair<QString, QString>> &fields);
void PostDataBoardMessage(int32_t testType, int32_t message);
void DataBoardSave(int32_t testType);
void DataBoardFindNext(int32_t testType);
void DataBoardFindPrior(int32_t testType);
// A test waiting to be saved is asked about before something would lose it
// (a new start, a switch of the test type): false when the operator said
// yes and it could not be stored. True with no board or nothing waiting.
bool DataBoardAskSaveWaiting(int32_t testType);
// The answer no to that question: the waiting test is given up whole (its
// row keeps what the table holds, and what the operator typed).
void DataBoardDropWaiting(int32_t testType);
// The program has ended (a termination signal's way out ran to its end): a
// box that returns now was closed by the end, and nothing after it acts.
bool ProgramHasEnded();
// The gauge length the current test type's board reads from its shown row,
// as its show reads it: 0 where the row's inputs give none; none while no
// such board shows a row.
std::optional<float> ShownRowGaugeLength();
// What is typed into that board's shown row and not yet left, taken as
// leaving its input takes it: false when a typed text was no number (said,
// and the typing put back) or the program has ended. True with no board.
bool TakeShownRowTyping();
// The numeric inputs of the boards' rows that a run owns take no typing
// (held) or take it again (HoldRunInputs of the data-board frame).
void HoldRowInputsForRun(bool held);

struct TestRunHooks
{
    // Main window: enable or disable one control of the lock list. Left
    // empty, the control is looked up by name in the window formWindow gives.
    std::function<void(const InterfaceLockItem &item, bool enabled)> setLockItemEnabled;
    std::function<QObject *(LockForm form)> formWindow;

    // Main window: WM_OVERLOAD and WM_JOG_LIMIT posted to itself.
    std::function<void()> postOverload;
    std::function<void()> postJogLimit;
    // Value board: ZeroLoadAdSpeedBtnClick before an automatic start.
    std::function<void()> zeroLoad;

    // Specimen records: a field of the open record as text; nullopt while no
    // record set is open. Writes go through TTestCtrl::writeSpecimenFields.
    std::function<std::optional<QString>(const QString &field)> readRecordField = ReadOpenRecordField;
    // The shown row's gauge length (ShownRowGaugeLength): what a start
    // measures over and a crop derives the kept samples over.
    std::function<std::optional<float>()> rowGaugeLength = ShownRowGaugeLength;
    // The typing into the shown row's inputs (TakeShownRowTyping): what a
    // start takes before it reads the row.
    std::function<bool()> takeRowTyping = TakeShownRowTyping;
    // The inputs a run owns held from its start to the end of its storing
    // (HoldRowInputsForRun).
    std::function<void(bool held)> holdRowInputs = HoldRowInputsForRun;

    // The data board of a test type: post its WM_UPDATE_STATUS (message number
    // given), its save and its moves to the next and previous row as its
    // buttons run them, but without their refusal during a run (the end's
    // own save and move; also the main window's paging and quit, which refuse
    // at their own entry); and the main window's re-open action of the board
    // after a test.
    std::function<void(int32_t testType, int32_t message)> postBoardStatus = PostDataBoardMessage;
    std::function<void(int32_t testType)> boardSave = DataBoardSave;
    std::function<void(int32_t testType)> boardFindNext = DataBoardFindNext;
    std::function<void(int32_t testType)> boardFindPrior = DataBoardFindPrior;
    std::function<bool(int32_t testType)> askSaveWaiting = DataBoardAskSaveWaiting;
    std::function<void(int32_t testType)> boardDropWaiting = DataBoardDropWaiting;
    std::function<void(int32_t testType)> reopenDataBoard;
    std::function<bool()> programEnded = ProgramHasEnded;

    // Value board: FreshDeforTakeSpeedBtn set down or up and clicked;
    // ZeroDeforAdSpeedBtnClick.
    std::function<void(bool down)> pressFreshDeforTake;
    std::function<void()> zeroDeforAd;

    // Displacement board: RunTipLabel; the direction symbol
    // RunUpDownSymbolImage (1 RunUpImage shown, 2 RunDownImage shown, 0 hidden).
    std::function<void(const QString &)> setRunTip;
    std::function<void(int32_t symbol)> runSymbol;

    // Curve board at the start: DispPpLabel hidden and emptied; every axis
    // back at full scale as 复原 sets it; StartCurveZoom; Series1 .. Series10
    // cleared when Series1 holds 2 points or more (or always), and the
    // seventeen point labels hidden.
    std::function<void()> hideDispPp;
    std::function<void()> restoreCurveAxes;
    std::function<void()> startCurveZoom;
    // The curve board decides how the test's force-deformation chart is drawn.
    std::function<void()> decideLiveChart;
    std::function<void(bool always)> clearCurveForStart;
    // Curve board at the end: the Y values of Series1 (force over time) or
    // Series2 (deformation over time) as drawn; the yellow area Series9 of a
    // wheel-compression test (WheelAreaPointCount's points).
    std::function<std::vector<float>(int series)> seriesY;
    std::function<void(bool toFall)> fillWheelArea;
    // Curve board: DispPpLabel text while hidden (live proof point).
    std::function<void(const QString &)> setDispPpText;
    // Curve board: FormShow after a full scale grew.
    std::function<void()> rebuildCurveAxes;

    // Analysis board: AutoCalculateSpeedBtn clicked; the spring evaluations
    // (machine type 5 EvaluateSpringTest, 6 EvaluateTorsionSpringTest).
    std::function<void()> autoCalculate;
    std::function<void(int32_t machineType)> evaluateSpring;
    // Specimen records: the results record's bytes into the open record's
    // column analysis once more, after the analysis that follows the save,
    // and the row posted with the result columns the analysis wrote.
    std::function<void()> storeResults;
};

// The one set of hooks of the program.
TestRunHooks &testRunHooks();

// Locks (false) or frees (true) the whole lock list. The value board's
// UpDownSpeedBtn stays disabled on the hydraulic machines when freed.
void SetInterfaceEnabled(bool enabled, int32_t machineType);
