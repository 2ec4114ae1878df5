#pragma once
// One test from the panel's start to its end: the checks and resets of the
// start, the end's single run (whoever asks), the previous-test copy, the
// curve file, the board's save and what follows it. The control panel does
// its own pictures and pages through TestRunPanel; the other forms are
// reached through testRunHooks().

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct SYSPARA;
struct ANALYSISRESULT;

using RecordFields = std::vector<std::pair<QString, QString>>;

// What the start and the end need of the control panel.
class TestRunPanel
{
public:
    virtual ~TestRunPanel() = default;
    virtual int activePage() const = 0;
    virtual QString programName() const = 0;
    // The chosen page cannot start (a program without steps): says so and
    // returns true. Runs before anything of the start is changed.
    virtual bool pageRefusesStart() = 0;
    // Start and stop pictures: running or idle.
    virtual void showRunning(bool running) = 0;
    // HandAdjustImage disabled and hidden, ResetImage enabled.
    virtual void lockForTest() = 0;
    // The page's control and the drive start (the start's page work).
    virtual void startPageControl(int page) = 0;
    // The panel's part of the end: hand images, pages by machine type, the
    // three locks pressed, the six lock and run buttons disabled.
    virtual void idleAfterTest() = 0;
    // Puts the open record into edit, writes the fields, posts; false while
    // no record set is open.
    virtual bool writeRecord(const RecordFields &fields) = 0;
    virtual void setMainStatus(const QString &text) = 0;
    // WM_CTRL_RETURN to the panel's own queue.
    virtual void postReturn() = 0;
};

// WM_UPDATE_STATUS of the data board of a test type; 0 when it has none.
int32_t BoardStatusMessage(int32_t testType);
// The test type has a data board (its save, next record and re-open).
bool HasDataBoard(int32_t testType);

// Which steps a panel's start and end take. The control panel takes them
// all; the panel of the machine without displacement leaves out the drive,
// the pages and the return, and moves or widens a few others.
struct TestRunSteps
{
    // Start.
    bool askArea = false; // "试验之前，请先输入试样面积!" before the stress-strain question
    bool recordCheckAlways = false; // the finished-record question on every machine, no program check
    bool lockAlways = false;        // the interface lock whatever LockInterfaceForTest
    bool controlResets = true;      // nSineIndex, the cupping value, the test time, the run tip
    bool pageControl = true;        // displacement zero, return target, the page's run, "A"
    bool zoomBeforeGauge = false;   // the curve zoom before the gauge length, not with the series
    bool clearCurveAlways = false;  // the series cleared whatever their number of points
    bool stepperRamp = true;        // fInitSpeed and the sine table before the run flag
    // End.
    bool panelAndDrive = true;        // the panel's pages and jog flags, the control state, "T"
    bool analysisBeforeSave = false;  // the automatic analysis before the board's save
    bool elongationAlways = false;    // the elongation after fracture for every test type
    bool wheelAreaToFall = false;     // the wheel-compression area ends at 70 % after the peak
    bool machineEndSteps = true;      // wood end time, cupping value, spring evaluation
    bool withoutSpringBoards = false; // types 100 and 102: no next record, no re-open; 102 no save
    bool returnAfter = true;          // the crosshead's return and the table reset
    // Sent through the main window's network client when bTelecontrol is set.
    const char *startText = nullptr;
    const char *stopText = nullptr;
};
extern const TestRunSteps ControlPanelSteps;
extern const TestRunSteps NoStrokePanelSteps;

// Steps 1 to 3 of the start: nullopt when the start is refused (nothing
// changed); otherwise whether the stored curve count is kept (a finished
// record is redone). The questions about the specimen's area and gauge
// length ask only about what the board's inputs give: the area question
// where an area is given and missing, the stress-strain one where a size
// given is missing.
std::optional<bool> CheckTestStart(const SYSPARA &sp, float fSo, float fLo, int activePage,
                                   const QString &programName, const TestRunSteps &steps = ControlPanelSteps);

// The open record holds a tested specimen (试验状态 已完成): a start asks
// before it redoes it, and nothing else rewrites what the test stored.
bool OpenRecordTested();

// The whole start; false when it was refused and nothing changed. Once the
// program has ended nothing starts, also where a question of the start was
// closed by the end.
bool StartTest(TestRunPanel &panel, const TestRunSteps &steps = ControlPanelSteps);

// The whole end; false when no test was running (nothing happens then).
// bTestRunning is exchanged first, so of any number of callers one ends.
bool EndTest(TestRunPanel &panel, const TestRunSteps &steps = ControlPanelSteps);

// A test runs, or its end is still storing it into its row (the end's own
// boxes may stand): the board, the row and the rounding it goes into must
// stay. The end's re-open of the board comes after the storing.
bool TestRunOrEndStoring();

// The one check at the entry of every command that would reach what a run
// owns: its row and the board's record set, its sample buffers, its program,
// its sensors and its loading direction. While TestRunOrEndStoring() holds it
// shows one notice "试验进行中，不能<what>!" over the active window and
// returns true: the command then does nothing. The run's own end does not go
// through it, so the end's save and move stay below the commands' entries.
bool RefusedWhileRunOwnsRow(const QString &what);
// The text of that notice.
QString RunOwnsRowText(const QString &what);
// Counts every run begun and every end that stored (whatever it stored): a
// question or dialog raised with no run compares it when answered, and acts
// only while it is unchanged, so nothing it asked about is taken for the row
// a run began on or the row the end moved to.
quint64 RunsBegunOrStored();

// Points of the force-deformation curve (forces in order) that fill the
// wheel-compression area: all but the last; or, ending at the fall, from the
// first up to the first point at or after the peak whose force is 70 % of
// the peak or less.
int WheelAreaPointCount(const std::vector<float> &force, bool toFall);

// Elongation after fracture from the force and deformation curves as drawn:
// Lo is `fLo` plus the deformation at the pre-load, or stays where `fLo` is
// 0 or less (a row that gives no gauge length).
struct Elongation
{
    float fDeforAtProLoad = 0;
    float fLo = 0;
    std::optional<float> fLu; // when MaxDeforToLu is set
};
Elongation ElongationAfterFracture(const std::vector<float> &force, const std::vector<float> &defor,
                                   double proLoadToLu, bool maxDeforToLu, float sysErrorToLu, float fLo);

// Copies the first `count` points of the six buffers to the previous-test
// copy and writes tmp.crv, their stress 0 when the results record holds no
// area and their strain 0 when it holds no gauge length. A file that cannot
// be written is reported ("警告") and the old one kept; the copy is made
// either way. True when the file was written.
bool StoreFinishedCurve(int32_t count);
