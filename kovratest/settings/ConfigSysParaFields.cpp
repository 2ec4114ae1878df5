/*
 * Describes the settings window as data: which control edits which field, how its text is
 * formatted and parsed, and what each machine type shows. A row of SettingsControls holds a
 * function that picks a field out of the two structures, and the typed pointer it returns drives
 * the rest. SettingsFieldText turns the field into text; on the way back ParseSettingsText makes a
 * value and StoreSettingsValue writes it. Parsing goes by the row's kind and storing by the
 * field's type, so the two must agree in every row. Captions, layout and units depend on the
 * machine type alone, or on it and the maximum load.
 */
#include "kovratest/settings/ConfigSysParaFields.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "platform/NumberFormat.h"

// A field of SYSPARA / TESTPARAMETER for the table below.
#define SYS(name) [](SYSPARA &s, TESTPARAMETER &) -> SettingsFieldRef { return &s.name; }
// The lambda captures nothing, so it converts to the plain function pointer a row holds. The table
// is thus bound to no particular structure: the address is taken when the function is called, on
// whichever objects are passed in. The field's type selects the alternative of SettingsFieldRef.
#define TEST(name) [](SYSPARA &, TESTPARAMETER &t) -> SettingsFieldRef { return &t.name; }

namespace {

using K = SettingsControlKind;

// emptyValue is what an empty field stands for. With std::nullopt an empty text is handed to the
// number conversion like any other text.
SettingsControl edit(const char *control, SettingsFieldRef (*field)(SYSPARA &, TESTPARAMETER &),
                     const char *picture, std::optional<double> emptyValue)
{
    return {control, K::NumberEdit, field, picture, emptyValue};
}

SettingsControl check(const char *control, SettingsFieldRef (*field)(SYSPARA &, TESTPARAMETER &))
{
    return {control, K::CheckBox, field};
}

SettingsControl integer(const char *control, SettingsFieldRef (*field)(SYSPARA &, TESTPARAMETER &))
{
    return {control, K::IntegerCombo, field};
}

// One row covers a whole group of buttons, so it has no control name of its own. A group with
// fewer than three buttons fills the rest with nullptr, and code that walks `buttons` has to skip
// it.
SettingsControl radios(SettingsFieldRef (*field)(SYSPARA &, TESTPARAMETER &),
                       std::array<const char *, 3> buttons, RadioRule rule = RadioRule::ByValue)
{
    SettingsControl row{nullptr, K::RadioButtons, field};
    row.buttons = buttons;
    row.radioRule = rule;
    return row;
}

// Takes the row by value and returns the marked copy, so it can wrap edit() or check() right
// inside the table. bounded() works the same way.
SettingsControl after(SettingsControl row, AfterStore what)
{
    row.after = what;
    return row;
}

// Both ends belong to the range. ParseSettingsText looks at the bounds only for an IntegerCombo
// row, so on another kind they have no effect there.
SettingsControl bounded(SettingsControl row, int32_t lowest, int32_t highest)
{
    row.bounds = std::pair{lowest, highest};
    return row;
}

} // namespace

// The default for an empty field is not always 0: an empty OverLoadRateEdit means 1.03,
// RunLoadValueEdit 100 and UnloadRateEdit 5. DrawCurveLoadEdit, DeforJumpValueEdit,
// LoadJumpValueEdit and MaxStrokeComboBox have no default. A new row needs a kind that fits its
// field: a number kind for float or double, IntegerCombo for int32_t, TextEdit for QString.
const std::vector<SettingsControl> SettingsControls{
    // 系统
    edit("RuptureStartValueEdit", SYS(RuptureStart), "##.0#", 0),
    radios(SYS(RuptureMode), {"RuptureValueRadioBtn", "RuptureScaleRadioBtn", "RuptureValueToRadioBtn"}),
    edit("RuptureValueEdit", SYS(RuptureValue), "#0.0#", 0),
    edit("RuptureScaleEdit", SYS(RuptureScale), "##0.0#", 0),
    edit("RuptureValueToEdit", SYS(RuptureValueTo), "#0.0#", 0),
    edit("StrokeToDeforValueEdit", SYS(StrokeToDeforValue), "##0.0#", 0),
    check("MaxDeforToLuCheckBox", SYS(MaxDeforToLu)),
    edit("ProLoadToLuEdit", SYS(ProLoadToLu), "##0.0###", 0),
    edit("SystemErrorEdit", SYS(SysErrorToLu), "##0.0###", 0),
    check("ShiftToNextCheckBox", SYS(bShiftToNext)),
    check("ShiftToDataPanelCheckBox", SYS(bShiftToDataPanel)),
    // 显示: the display timer also runs the overload and break checks, so its
    // period stays within its list.
    bounded(integer("DisplayPeriodComboBox", SYS(DisplayPeriod)), 20, 2000),
    check("LoadRangeStateCheck", SYS(LoadAutoRange)),
    check("SaveLoadRangeCheckBox", SYS(SaveLoadRange)),
    integer("LoadPrecisionComboBox", SYS(LoadDecimals)),
    check("LoadPrecisionStateCheck", SYS(LoadDecimalsAuto)),
    check("DeforRangeStateCheck", SYS(DeforAutoRange)),
    check("SaveDeforRangeCheckBox", SYS(SaveDeforRange)),
    integer("DeforPrecisionComboBox", SYS(DeforDecimals)),
    check("DeforPrecisionStateCheck", SYS(DeforDecimalsAuto)),
    integer("StrokePrecisionComboBox", SYS(StrokeDecimals)),
    check("StrokePrecisionStateCheck", SYS(StrokeDecimalsAuto)),
    check("LockInterfaceForTestCheckBox", SYS(LockInterfaceForTest)),
    check("LockInterfaceForUpDownResetCheckBox", SYS(LockInterfaceForUpDownReset)),
    // 曲线
    integer("CurveRefreshPeriodComboBox", SYS(CurvePeriod)),
    integer("CurveHighSpeedPeriodComboBox", SYS(CurveFastPeriod)),
    integer("CurveMaxPeriodComboBox", SYS(CurveMaxTime)),
    {"MaxStrokeComboBox", K::NumberCombo, SYS(MaxStroke), "###0.##"},
    check("CurveAxisAutoFitCheckBox", SYS(AxisAutoFit)),
    check("HaveDrawCurveLoadCheckBox", SYS(bHaveDrawCurveLoad)),
    edit("DrawCurveLoadEdit", SYS(fDrawCurveLoad), "##0.0##", std::nullopt),
    radios(SYS(AxisAutoFitMode), {"CurveAxisAutoFitOneRadioBtn", "CurveAxisAutoFitTwoRadioBtn", nullptr},
           RadioRule::SecondForOne),
    after(check("StressStrainCurveCheckBox", SYS(StressStrainCurve)), AfterStore::StressStrainRescale),
    // 保护
    edit("OverLoadRateEdit", SYS(OverloadFactor), "#0.0#", 1.03),
    edit("RunLoadValueEdit", SYS(fRunLoadValue), "#0.0#", 100),
    check("RunLoadValueCheckBox", SYS(bRunLoadValue)),
    edit("tmpLoadTargetEdit", SYS(ftmpLoadTarget), "###0.0##", 100),
    check("tmpLoadTargetCheckBox", SYS(btmpLoadTarget)),
    edit("UnloadRateEdit", SYS(fUnloadRate), "###0.0##", 5),
    check("UnloadRateCheckBox", SYS(bUnloadRate)),
    // 弹簧
    edit("SpringProLoadEdit", SYS(SpringProLoadRate), "##0.0###", 0),
    edit("StrokeRepairEdit", SYS(StrokeRepair), "##0.0###", 0),
    edit("InitStrokeEdit", SYS(InitialStroke), "##0.0###", 0),
    // 选项
    check("AutoJumpTwoCheckBox", TEST(bAutoTakeDefor)),
    radios(TEST(IndexOfAutoTakeDefor), {"AutoTakeDeforByDeforValueRadioBtn",
                                        "AutoTakeDeforByLoadValueRadioBtn", "AutoTakeDeforByCalRadioBtn"}),
    edit("DeforJumpValueEdit", TEST(fTakeDeforValue), "###0.###", std::nullopt),
    after(edit("LoadJumpValueEdit", TEST(fTakeLoadValue), "###0.###", std::nullopt),
          AfterStore::ArmTakeDefor),
    check("AutoTakeDeforToStrokeCheckBox", TEST(AutoTakeDeforToStroke)),
    check("TelecontrolCheckBox", SYS(bTelecontrol)),
    edit("MetalsCuppingAdjustToStrokeEdit", SYS(AdjustToStroke), "###0.0##", 0),
    edit("MetalsCuppingAdjustToSpeedEdit", SYS(AdjustToSpeed), "###0.0##", 5),
    edit("MetalsCuppingAdjustZeroDeltaEdit", SYS(AdjustZeroDelta), "###0.0##", 0),
    check("SendDataForNetCheckBox", SYS(bSendNetData)),
    {"IPAddrEdit", K::TextEdit, SYS(strIPAddr)},
};

#undef SYS
#undef TEST

QString SettingsFieldText(const SettingsControl &row, SettingsFieldRef field)
{
    // The lambda is compiled once for each pointer type, and `if constexpr` keeps only the branch
    // that fits. The last branch takes the floating-point fields and is the only one to use the
    // picture, which is why check and integer rows can leave it out. A bool comes out as "1" or
    // "0".
    return std::visit(
        [&row](auto *value) -> QString {
            using T = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return *value;
            else if constexpr (std::is_same_v<T, bool>)
                return *value ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, int32_t>)
                return QString::number(*value);
            else
                return FormatFloat(QString::fromLatin1(row.picture), double(*value));
        },
        field);
}

QString DisplayPeriodRangeMessage()
{
    // The limits are written out in the text, so they have to change together with the bounds of
    // DisplayPeriodComboBox. ParseSettingsText throws this message for any bounded row, so bounds
    // on a second control would need a wording of their own.
    return QStringLiteral("显示刷新周期必须在20到2000ms之间!");
}

SettingsValue ParseSettingsText(const SettingsControl &row, const QString &text)
{
    switch (row.kind) {
    case K::NumberEdit:
    case K::NumberCombo:
        // Skips the conversion only if the row has a default: an empty tmpLoadTargetEdit yields
        // 100. A text of blanks is not empty and goes on to StrToFloat.
        if (text.isEmpty() && row.emptyValue)
            return *row.emptyValue;
        return StrToFloat(text);
    case K::IntegerCombo: {
        const int32_t value = StrToInt(text);
        // With the bounds 20 and 2000, the values 20 and 2000 pass while 19 and 2001 throw.
        // Nothing has been stored at this point, so the field keeps its old value.
        if (row.bounds && (value < row.bounds->first || value > row.bounds->second))
            throw SettingsRangeError{DisplayPeriodRangeMessage()};
        return value;
    }
    case K::TextEdit:
        return text;
    // These kinds have no text to parse, and the call just hands the text back as a QString. Their
    // value has to come from the state of the buttons, because StoreSettingsValue cannot put a
    // QString into a field of another type.
    case K::CheckBox:
    case K::RadioButtons:
        break;
    }
    return text;
}

void StoreSettingsValue(SettingsFieldRef field, const SettingsValue &value)
{
    // The value must hold the alternative that belongs to the field: QString, bool, int32_t, or
    // double for both float and double fields. On a mismatch std::get throws
    // std::bad_variant_access before the assignment, so the field is unchanged. A float field
    // receives the double rounded to float.
    std::visit(
        [&value](auto *target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>)
                *target = std::get<QString>(value);
            else if constexpr (std::is_same_v<T, bool>)
                *target = std::get<bool>(value);
            else if constexpr (std::is_same_v<T, int32_t>)
                *target = std::get<int32_t>(value);
            else
                *target = T(std::get<double>(value));
        },
        field);
}

std::vector<std::pair<const char *, QString>> SettingsCaptions(int32_t machineType, double curMaxLoad)
{
    const bool kN = ForceInKiloNewton(curMaxLoad);
    const QString unit = kN ? QStringLiteral("kN") : QStringLiteral("N");
    // The runs of spaces are part of the layout and leave a gap before the unit. In the last
    // caption 14 spaces plus "kN" and 15 plus "N" both make 16 characters, so the closing words
    // start at the same count with either unit.
    std::vector<std::pair<const char *, QString>> captions{
        {"RuptureValueUnitLabel", unit},
        {"RuptureValueToUnitLabel", unit},
        {"StrokeToDeforValueLabel", unit},
        {"HaveDrawCurveLoadCheckBox",
         QStringLiteral("试验力大于") + QString(8, u' ') + unit + QStringLiteral("时，开始绘制曲线")},
        {"AutoTakeDeforByLoadValueRadioBtn",
         QStringLiteral("当力值达到") + QString(kN ? 14 : 15, u' ') + unit + QStringLiteral(" 时")},
    };
    // The torque captions are appended and do not replace the entries above. RuptureValueUnitLabel
    // and HaveDrawCurveLoadCheckBox then occur twice, so the list has to be applied from front to
    // back, letting "N.m" overwrite the force unit. Taking the first match would show N or kN on a
    // torque machine. Force captions without a torque counterpart, such as
    // RuptureValueToUnitLabel, keep their force unit.
    if (machineType == 6) {
        const std::pair<const char *, QString> torque[] = {
            {"RuptureValueRadioBtn", QStringLiteral("扭距下降 >")},
            {"RuptureValueUnitLabel", QStringLiteral("N.m")},
            {"RuptureScaleRadioBtn", QStringLiteral("扭距下降超过峰值的")},
            {"LoadPrecisionLabel", QStringLiteral("扭距小数点后显示：")},
            {"StrokePrecisionLabel", QStringLiteral("角度小数点后显示：")},
            {"LoadRangeStateCheck", QStringLiteral("扭距自动换档")},
            {"SaveLoadRangeCheckBox", QStringLiteral("扭距档位记忆")},
            {"HaveDrawCurveLoadCheckBox",
             QStringLiteral("扭距大于") + QString(10, u' ') + QStringLiteral("N.m时，开始绘制曲线")},
            {"ProSpringLoadLabel", QStringLiteral(" 初始扭距:")},
        };
        captions.insert(captions.end(), std::begin(torque), std::end(torque));
    }
    return captions;
}

namespace {
constexpr Shown D = Shown::Designed, Y = Shown::Yes, N = Shown::No;
} // namespace

// Columns: machine types 0 to 7, then any other type.
const std::vector<SettingsLayoutRow> SettingsLayout{
    {{"StrokePrecisionLabel", "StrokePrecisionComboBox", "StrokePrecisionUnitLabel",
      "StrokePrecisionStateCheck"},
     {Y, Y, Y, N, Y, Y, Y, Y, D}},
    {{"MaxStrokeLabel", "MaxStrokeComboBox", "MaxStrokeUnitLabel"}, {Y, Y, Y, N, Y, Y, Y, Y, D}},
    {{"RunLoadRateLabel", "RunLoadValueEdit", "RunLoadRateUnitLabel", "RunLoadValueCheckBox"},
     {Y, Y, N, N, Y, Y, Y, Y, D}},
    {{"tmpLoadTargetLabel", "tmpLoadTargetEdit", "tmpLoadTargetUnitLabel", "tmpLoadTargetCheckBox"},
     {N, Y, Y, Y, N, N, N, N, D}},
    {{"UnloadRateLabel", "UnloadRateEdit", "UnloadRateUnitLabel", "UnloadRateCheckBox"},
     {Y, Y, N, N, Y, Y, Y, Y, D}},
    {{"MetalsCuppingGroupBox"}, {N, N, N, N, N, N, N, Y, D}},
    {{"MaxDeforToLuCheckBox", "StressStrainCurveCheckBox", "AutoJumpTwoCheckBox", "AutoTakeDeforGroupBox",
      "DeforRangeStateCheck", "SaveDeforRangeCheckBox", "AutoTakeDeforToStrokeCheckBox"},
     {D, D, D, D, D, N, N, N, D}},
    {{"TouchGroupBox"}, {D, D, D, D, D, N, N, Y, D}},
    {{"TelecontrolCheckBox"}, {D, D, D, D, D, D, D, N, D}},
    {{"StrokeRepairLabel", "StrokeRepairEdit", "StrokeRepairUnitLabel", "InitStrokeLabel", "InitStrokeEdit",
      "InitStrokeUnitLabel"},
     {D, D, D, D, D, Y, N, D, D}},
};

Shown SettingsRowShown(const SettingsLayoutRow &row, int32_t machineType)
{
    // Types 0 to 7 have a column each; a negative type or one above 7 falls to column 8. For the
    // StrokeRepairEdit row type 5 gives Y, type 6 gives N and type 9 gives D. The range is tested
    // before the cast because -1 as size_t would index far outside the array.
    return row.byType[machineType >= 0 && machineType <= 7 ? size_t(machineType) : 8];
}

bool SpringPageShown(int32_t machineType)
{
    // The layout refines this choice: for type 6 the rows of StrokeRepairEdit and InitStrokeEdit
    // are set to N although the page itself is shown.
    return machineType == 5 || machineType == 6;
}

// An empty result does not mean that the unit label is hidden: for types 1 and 7 the layout shows
// UnloadRateUnitLabel, yet no text comes from here. The caller has to handle that case separately.
std::optional<QString> UnloadRateUnitText(int32_t machineType)
{
    switch (machineType) {
    case 0:
    case 4:
    case 5:
        return QStringLiteral("mm/min");
    case 6:
        return QStringLiteral("°/min");
    default:
        return std::nullopt;
    }
}
