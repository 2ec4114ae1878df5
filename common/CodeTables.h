#pragma once
// Code tables of the settings records, defined once: every form, dialog and
// program that lists or names a code takes it from here. Names are the texts
// the programs show (UTF-8 in this source).

#include "common/SysPara.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>

struct CodeName
{
    int32_t code;
    const char *name;
};

// The row of a code in a table; null for a code the table does not hold.
template <typename Row, std::size_t N> const Row *FindCode(const std::array<Row, N> &table, int32_t code)
{
    auto it = std::find_if(table.begin(), table.end(), [code](const Row &row) { return row.code == code; });
    return it == table.end() ? nullptr : &*it;
}

// Name of a code in a table (NameOfCode(MachineTypes, SysPara->MachineType));
// empty text for a code the table does not hold.
template <typename Row, std::size_t N> QString NameOfCode(const std::array<Row, N> &table, int32_t code)
{
    const Row *row = FindCode(table, code);
    return row ? QString::fromUtf8(row->name) : QString();
}

// MachineType 0..7, in the order the configuration tool lists them.
extern const std::array<CodeName, 8> MachineTypes;

enum class CardFamily { None, Isa, Pci, Serial };

struct CardTypeInfo
{
    int32_t code;
    const char *name;
    CardFamily family;
};

// CardType 0..8: none (demonstration), ISA, PCI and serial measurement controllers.
extern const std::array<CardTypeInfo, 9> CardTypes;
// Family of a card type; an unknown code counts as no card.
CardFamily CardFamilyOf(int32_t cardType);

// CtrlMode 0..2: pulse, serial drive controller, voltage.
extern const std::array<CodeName, 3> DriveControlModes;

// MotorType 0 AC servo, 1 stepper.
extern const std::array<CodeName, 2> MotorTypes;

// PulseMode 0 direction and pulse, 1 double pulse.
extern const std::array<CodeName, 2> PulseModes;

// LargeDeforType 0 two encoders, 1 one encoder, 2 analogue displacement sensor.
extern const std::array<CodeName, 3> LargeDeforTypes;

// RuptureMode 0..2: drop by a value, drop by a percentage of the peak, fall to a level.
extern const std::array<CodeName, 3> RuptureModes;

// CurrentTestType: 1..18 and the single-type machines' 100, 101, 102. The
// values are stored in the settings file, exported test-data files and the
// results database, so an enumerator never changes its number. The variables
// stay int32_t; they compare with the enumerators directly
// (SysPara->CurrentTestType == TestType::Tension, case TestType::Bend:).
namespace TestType {
enum Code : int32_t {
    Tension = 1,
    Compression = 2,
    Bend = 3,
    Shear = 4,
    WheelCompression = 5,
    Peel = 6,
    SteelStrand = 7,
    SteelWireStrand = 8,
    VehicleWire = 9,
    Tear = 10,
    RubberTension = 11,
    AdhesiveShear = 12,
    MetalScaffolding = 13,
    SteelBars = 14,
    Slippage = 15,
    HuiTan = 16,
    MetalsCupping = 17,
    PressboardPresspaper = 18,
    Wood = 100,
    Spring = 101,
    TorsionSpring = 102,
};
} // namespace TestType

// Each test type with the test name an exported test-data file carries and
// the specimen table of the type in the results database (KovraReport reads
// the same table).
struct TestTypeInfo
{
    int32_t code;
    const char *name;
    const char *table;
};

extern const std::array<TestTypeInfo, 21> TestTypes;

// The specimen table of a test type, and its staging twin ("temp" + table),
// which the new-specimen dialog and the report windows work in; empty text
// for a code the table does not hold.
QString TestTypeTable(int32_t code);
QString TestTypeStagingTable(int32_t code);

// The data board of each test type: the global name of its form, which is
// also the form's objectName, and the board's private message pair, posted
// only to that board (several boards share a pair). Types not listed have no
// data board.
struct TestTypeBoard
{
    int32_t code;
    const char *board;
    int32_t showRecord;   // WM_SHOW_RECORD: load and show the current record
    int32_t updateStatus; // WM_UPDATE_STATUS: position, state in the title, status bar
};
extern const std::array<TestTypeBoard, 21> TestTypeBoards;
// The data board's name of a test type; empty for a type without one.
QString DataBoardName(int32_t testType);
// The board's message pair; 0 for a type without a board.
int32_t DataBoardShowRecordMessage(int32_t testType);
int32_t DataBoardUpdateStatusMessage(int32_t testType);

// The test-method flags of SYSPARA in declared order: the key in section
// TestMethod equals the field name; the menu text is the entry the flag shows
// in KovraTest, the configuration text the entry of KovraDebug's check list.
struct TestMethodFlag
{
    const char *key;
    bool SYSPARA::*member;
    const char *menuText;
    const char *configText;
};

extern const std::array<TestMethodFlag, 23> TestMethodFlags;
