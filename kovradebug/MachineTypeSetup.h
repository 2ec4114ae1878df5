#pragma once
// What the configuration window shows for each machine type, and which range
// columns of the calibration grids it shows: data and small rules, applied by
// the form.

#include <QString>

#include <array>

// An element of the window that a machine type shows, hides or leaves.
enum class SetupElement {
    OptionPage,
    StrokePage,
    CtrolPage,
    TestMethodPage,
    DeforPage,
    LargeDeforPage,
    CompressionRow,  // the compression label and its six edits
    LoadDeforRates,  // the groups 力速度控制 and 变形速度控制
    CtrlMode,        // 控制方式： with its box
    DriveGroups,     // 电机类型 and 脉冲方式
    DoubleSpace,     // 主机为双空间结构
    CompressOptions, // the three options of compression tests on hydraulic machines
    AutoZeroStroke,  // 试验开始位移自动清零
    AreaGroup,       // 试样面积
    StrokeToDefor,   // 用位移代替变形,进行测量
    UseLargeDefor,   // 启用大变形进行测量
    GaugeLengthRow,  // 标距： with its box and unit
    SlippageStroke,  // 采用千分表测量试样滑移(COM2)
};

enum class Shown { Keep, Show, Hide, ByControlMode };
enum class Tick { Keep, Check, Clear };

// The texts a machine type gives the window; an empty text leaves it.
struct MachineTypeTexts
{
    QString upLabel;
    QString downLabel;
    QString loadPage;
    QString capacityUnit;
    QString strokePage;
    QString strokeUnit;
    QString strokeRateGroup;
    QString strokeRateUnit;
    QString deforPage;
    QString maxDeforUnit;
};

// Machine types 0 to 7; other values give nothing to apply.
bool IsKnownMachineType(int machineType);
MachineTypeTexts TextsOfMachineType(int machineType);
Shown ShownOnMachineType(SetupElement element, int machineType);
Tick TickOnMachineType(SetupElement element, int machineType);

// Gains shown for ranges 1 to 6 (load) or 1 to 4 (extensometer) by the gain
// code of range 1; an unknown code gives nothing.
std::array<QString, 6> LoadGains(int gainCode);
std::array<QString, 4> DeforGains(int gainCode);

// Columns of the force grid for a range count (1 to 6).
struct LoadColumns
{
    bool applies = false; // false: the machine type leaves the grid
    Shown compressionLabel = Shown::Keep;
    int shownColumns = 0;          // columns 1..n shown, the others hidden
    bool compressionEdits = false; // under the shown columns
};
LoadColumns LoadColumnsFor(int machineType, bool doubleSpace, int rangeCount);
// The re-layout by the double-space box, whatever the machine type.
LoadColumns DoubleSpaceColumns(bool doubleSpace, int rangeCount);
