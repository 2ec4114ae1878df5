#pragma once
// The constants in which the data boards' common handlers differ, one row per
// test type. The board's form name and message pair are the test-type table's
// (common/CodeTables); this table adds what only the boards use.

#include "kovratest/analysis/AnalysisResult.h"

#include <cstdint>
#include <vector>

// An input that blinks red and white while its results-record slot is below
// the threshold (compared in double), or, with a check, while the check fails.
struct BlinkInput
{
    const char *control; // objectName of the data-aware edit or list
    float ANALYSISRESULT::*slot;
    double threshold;
    bool (*valid)(const ANALYSISRESULT &) = nullptr;
};

// A data-aware control of the board's panel and the column it shows, with
// the caption before it; in the order the set-up binds them.
struct BoundControl
{
    const char *control; // objectName: DBEdit1_<n> or DBComboBox1_<n>
    const char *column;
    const char *caption;
};

// A specimen input read from the current row into the results record: an
// empty text gives 0, a text that is no number stops the reading.
struct SpecimenInput
{
    const char *column;
    float ANALYSISRESULT::*slot;
};

// When the board sends its test-type word through the main window's client
// socket (only with bTelecontrol set).
enum class BoardWordWhen { Never, EveryShow, AtSetUp };

// How a shown row is read back: the tension family reads the specimen inputs
// first and lets the stored results record replace them; the other boards read
// the inputs after the record.
enum class InputsOrder { BeforeRecord, AfterRecord };

// A column quick new writes into each new row: the value the last save left,
// at first `first`; a gauge column takes the selected extensometer's gauge
// length instead (the carried text is still refreshed by each save).
struct CarriedColumn
{
    const char *column;
    const char *first;
    bool gauge = false;
};

// A force caption by the load sensor's capacity: kN above 5, N otherwise.
struct ForceCaption
{
    const char *label; // objectName
    const char *kN;
    const char *N;
};

// When the force captions are set: at every show, or at show and activation.
enum class CaptionsWhen { Show, ShowAndActivate };
// Which of the private pair a board posts first after a move or an open.
enum class PostOrder { StatusFirst, ShowFirst };
// The specimen value of the status bar: "###0.#", or the settings' area
// format where the board's Enter writes 面积 so.
enum class SpecimenFormat { Tenths, AreaSettings };

struct DataBoardConstants
{
    int32_t code;
    const char *title; // "(测试已完成)" / "(测试未完成)" follow it
    // Status-bar panel 1: caption + slot (specimenFormat) + unit; no caption:
    // none. The show, the activation and the Enters write the same text.
    const char *specimenCaption;
    float ANALYSISRESULT::*specimenSlot;
    const char *specimenUnit;
    SpecimenFormat specimenFormat = SpecimenFormat::Tenths;
    const char *word;
    BoardWordWhen wordWhen;
    bool purgesPlaceholders; // set-up deletes the '/' rows still "未完成"
    InputsOrder inputsOrder;
    const char *printHint;
    std::vector<BlinkInput> blink;
    // The order of the pair after the open dialog and after paging; what the
    // new-specimen dialog's re-display posts (the status, or the record).
    PostOrder openOrder = PostOrder::ShowFirst;
    PostOrder pageOrder = PostOrder::StatusFirst;
    bool newShowsRecord = false;
    // The status enables the analysis board's point panel (and disables it
    // without a record set).
    bool statusTogglesPointPanel = true;
    // Deleting the last row takes only Pm off the curve board.
    bool lastDeleteClearsPmOnly = false;
    bool printHidden = false;
    // What a failed text export shows (the tension board's has an ASCII "!").
    const char *exportErrorText = "有错误！";
    // Boards that fill these get the frame's defaults for carrying values,
    // force captions and the results the operator may type.
    std::vector<CarriedColumn> carried = {};
    std::vector<ForceCaption> forceCaptions = {};
    CaptionsWhen captionsWhen = CaptionsWhen::Show;
    std::vector<const char *> typedResults = {}; // enabled only with AllowModifyData
    bool activates = true;                       // false: activation posts nothing
    bool reshowsPoints = true;                   // the curve board's marks redrawn after a show
    bool showFailsLoudly = false;                // a failing show is reported, not dropped
    bool restoreHidesPointLabels = false;        // the restore hides the curve board's point labels first
    // Boards whose panel is a plain list of captions and controls; boards
    // with pages or items bind their own.
    std::vector<BoundControl> controls = {};
    // What the frame's ReadSpecimenInputs reads, in order.
    std::vector<SpecimenInput> inputs = {};
};

// The row of a test type; null for a code without a board.
const DataBoardConstants *DataBoardConstantsOf(int32_t code);
