#pragma once
// The test-type switches of the main window, one row per test type: what a
// switch does differently from the others (the board's plain title, the test
// text of the main caption, the activation step, its own-type rule). The
// steps themselves are TMainFrame's (MainFrameSwitch.cpp).

#include "common/SysPara.h"

#include <QString>

#include <cstdint>
#include <optional>

enum class SwitchActivation {
    None,
    BoardAndAnalysis, // the board's FormActivate, then the analysis board's FormShow and FormActivate
};

enum class SameTypeRule {
    Light,          // visible or a set open: nothing; else only let go of the controls
    CloseAndReshow, // the bend board: let go as above when hidden and closed, then always closed
};

struct TestTypeSwitchRow
{
    int32_t code;
    const char *title;    // the board's plain title; null: the switch leaves it
    const char *testText; // in "--[...]"; null: no test part
    SwitchActivation activation;
    SameTypeRule sameType;
    // Machine titles of their own: every machine type (compression rebound),
    // or the cupping machine's (7) besides the universal machines'.
    const char *machineTitleAlways;
    bool cuppingMachineTitle;
};

// The row of a test type; null for a code no switch makes current (100, 102).
const TestTypeSwitchRow *TestTypeSwitchOf(int32_t code);

// The main caption a switch writes: machine title, the role when rights
// management is on, "--[" test text "]". Nothing (the caption stays) for the
// machine types without a title in the row.
std::optional<QString> SwitchCaption(const TestTypeSwitchRow &row, const SYSPARA &sp, int32_t userRight,
                                     const char *testText);

// The test texts of the tension variants and of the paper-box compression.
inline constexpr const char *OldTensionTestText = "金属材料室温拉伸试验(GB/T228-87)";
inline constexpr const char *SimpleTensionTestText = "薄膜拉伸试验";
inline constexpr const char *ReHeTensionTestText = "塑料薄膜包装带热合试验";
inline constexpr const char *PaperboxCompressTestText = "纸箱压缩试验";

// The caption of deformation range button 0..3 after the compression board
// with the serial meter: the full scale x 1, 0.5, 0.2, 0.1 and "mm".
QString DeforRangeCaption(double fullScale, int button);
