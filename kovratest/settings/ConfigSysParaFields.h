#pragma once
// What the system settings dialog edits, as data: one row per setting in the
// order the dialog stores them (control, field, picture, value of an empty
// text, bounds), the captions in the force unit or in torque, and which
// controls each machine type shows. No widgets: the dialog applies these.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

struct SYSPARA;
struct TESTPARAMETER;

// A field of the records, by its type.
using SettingsFieldRef = std::variant<double *, float *, int32_t *, bool *, QString *>;

enum class SettingsControlKind {
    NumberEdit,   // a number written with the picture
    IntegerCombo, // an integer as decimal text
    NumberCombo,  // a number written with the picture, in a combo box
    CheckBox,     // the checked state
    TextEdit,     // the text as it stands
    RadioButtons, // the button of the value checked (buttons by value)
};

// How a radio set shows and takes its value.
enum class RadioRule {
    ByValue,     // value k checks button k; another value checks none
    SecondForOne // 1 checks the second button, any other value the first
};

// What the dialog does right after the field is stored.
enum class AfterStore { Nothing, StressStrainRescale, ArmTakeDefor };

struct SettingsControl
{
    const char *control; // objectName (RadioButtons: none, see buttons)
    SettingsControlKind kind;
    SettingsFieldRef (*field)(SYSPARA &, TESTPARAMETER &);
    const char *picture = nullptr;         // NumberEdit, NumberCombo
    std::optional<double> emptyValue = {}; // stored for an empty text; none: an empty text fails
    std::array<const char *, 3> buttons = {};
    RadioRule radioRule = RadioRule::ByValue;
    std::optional<std::pair<int32_t, int32_t>> bounds = {}; // IntegerCombo: accepted range
    AfterStore after = AfterStore::Nothing;
};

// Every setting of the dialog, in the order 确定 stores them.
extern const std::vector<SettingsControl> SettingsControls;

// The text an edit or combo box shows for a field's value.
QString SettingsFieldText(const SettingsControl &row, SettingsFieldRef field);

// A typed text converted for the row's field. Throws EConvertError with the
// platform's message when the text does not convert; a value outside the
// row's bounds throws SettingsRangeError.
using SettingsValue = std::variant<double, int32_t, bool, QString>;
SettingsValue ParseSettingsText(const SettingsControl &row, const QString &text);
void StoreSettingsValue(SettingsFieldRef field, const SettingsValue &value);

struct SettingsRangeError
{
    QString message;
};
// "显示刷新周期必须在20到2000ms之间!"
QString DisplayPeriodRangeMessage();

// ---- Captions and layout

// Captions in the force unit (CurMaxLoad above 5: kN) for the break units,
// the contact unit, the draw check box and the removal by force, and on the
// torsion-spring machine (6) the torque captions over them: (control, caption).
std::vector<std::pair<const char *, QString>> SettingsCaptions(int32_t machineType, double curMaxLoad);

enum class Shown { Designed, Yes, No };
// Visibility of a set of controls by machine type: columns 0 ... 7, then any
// other type.
struct SettingsLayoutRow
{
    std::vector<const char *> controls;
    std::array<Shown, 9> byType;
};
extern const std::vector<SettingsLayoutRow> SettingsLayout;
// The spring page's tab: shown on machine types 5 and 6 only.
bool SpringPageShown(int32_t machineType);
// The text of UnloadRateUnitLabel, or nothing where it stays.
std::optional<QString> UnloadRateUnitText(int32_t machineType);
// The visibility of a layout row on a machine type.
Shown SettingsRowShown(const SettingsLayoutRow &row, int32_t machineType);
