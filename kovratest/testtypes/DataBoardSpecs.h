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

// A column carried from the last saved row into each quick-new row, with the
// value the board starts with.
struct CarriedInput
{
    const char *column;
    const char *first;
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

struct DataBoardSpec
{
    int32_t code;
    const char *title; // "(测试已完成)" / "(测试未完成)" follow it
    // Status-bar panel 1: caption + slot ("###0.#") + unit; no caption: none.
    const char *specimenCaption;
    float ANALYSISRESULT::*specimenSlot;
    const char *specimenUnit;
    const char *word;
    BoardWordWhen wordWhen;
    bool purgesPlaceholders; // set-up deletes the '/' rows still "未完成"
    InputsOrder inputsOrder;
    const char *printHint;
    std::vector<BlinkInput> blink = {};
    // Boards whose panel is a plain list of captions and controls; boards
    // with pages or items bind their own.
    std::vector<BoundControl> controls = {};
    std::vector<CarriedInput> carried = {};
    std::vector<SpecimenInput> inputs = {};
    // The result edits only AllowModifyData lets the operator type into.
    std::vector<const char *> modifiable = {};
    // F5 and F6 always go to the panel with displacement (the wood board).
    bool keysAlwaysWithStroke = false;
};

// The row of a test type; null for a code without a board.
const DataBoardSpec *DataBoardSpecOf(int32_t code);
