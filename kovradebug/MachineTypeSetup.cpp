/*
 * Holds the rules that tie machine types and gain codes to what the configuration window shows, as
 * plain functions that touch no widget. Visibility and ticks come from rows of eight letters
 * indexed by machine type, and the lookup functions turn a letter into Shown or Tick. Captions,
 * gains and column layouts are computed from their arguments alone. The range check on the type
 * has to come before any row is indexed.
 */
#include "kovradebug/MachineTypeSetup.h"

namespace {

// One letter per machine type 0..7: S show, H hide, M by control mode, - keep.
const char *shownRow(SetupElement e)
{
    // The position in the row is the machine type: in "MMHHMMMM" type 1 reads M and type 2 reads
    // H. Each row needs exactly eight letters, because the caller indexes it without looking at
    // its length.
    switch (e) {
    case SetupElement::OptionPage:
        return "SSSSSHHH";
    case SetupElement::StrokePage:
        return "SSSHSSSS";
    case SetupElement::CtrolPage:
        return "SSHHSSSS";
    case SetupElement::TestMethodPage:
        return "SSSSHHHH";
    case SetupElement::DeforPage:
        return "SSSSHHHS";
    case SetupElement::LargeDeforPage:
        return "-----H-H";
    case SetupElement::CompressionRow:
        return "SSHHSHSS";
    case SetupElement::LoadDeforRates:
        return "SH--SSHH";
    case SetupElement::CtrlMode:
        return "SSHHSSSS";
    case SetupElement::DriveGroups:
        return "MMHHMMMM";
    case SetupElement::DoubleSpace:
        return "SSHHSHSS";
    case SetupElement::CompressOptions:
        return "HHSSHHHH";
    case SetupElement::AutoZeroStroke:
        return "SSHHSSSS";
    case SetupElement::AreaGroup:
        return "SSSSSSSH";
    case SetupElement::StrokeToDefor:
        return "------H-";
    case SetupElement::UseLargeDefor:
        return "------H-";
    case SetupElement::GaugeLengthRow:
        return "-------H";
    case SetupElement::SlippageStroke:
        return "-------H";
    }
    // An element without a row is kept as it is for every type.
    return "--------";
}

// C check, U clear, - keep. The double-space box of types 5 to 7 is set by
// the set-up's own step, with its click handler.
const char *tickRow(SetupElement e)
{
    switch (e) {
    case SetupElement::AutoZeroStroke:
        return "-------U";
    case SetupElement::StrokeToDefor:
        return "---U----";
    default:
        return "--------";
    }
}

} // namespace

bool IsKnownMachineType(int machineType)
{
    // The upper bound matches the eight letters of each row. A further type needs a longer row
    // everywhere before this limit is raised.
    return machineType >= 0 && machineType <= 7;
}

MachineTypeTexts TextsOfMachineType(int t)
{
    // An unknown type gets a default set of texts, not those of type 0.
    if (!IsKnownMachineType(t))
        return {};
    // Type 6 replaces every wording tied to force and travel by its torsion counterpart; the other
    // types differ only in the upper calibration label and the texts of type 7.
    const bool torsion = t == 6;
    MachineTypeTexts x;
    x.upLabel =
        torsion ? QStringLiteral("左旋校准：")
                : (t == 2 || t == 3 || t == 7 ? QStringLiteral("校准系数：") : QStringLiteral("拉伸校准："));
    x.downLabel = torsion ? QStringLiteral("右旋校准：") : QStringLiteral("压缩校准：");
    x.loadPage = torsion ? QStringLiteral("扭距传感器") : QStringLiteral("力传感器");
    x.capacityUnit = torsion ? QStringLiteral("N.m") : QStringLiteral("kN");
    x.strokePage = torsion ? QStringLiteral("角度") : QStringLiteral("位移");
    x.strokeUnit = torsion ? QStringLiteral("°/每脉冲") : QStringLiteral("mm/每脉冲");
    x.strokeRateGroup = torsion ? QStringLiteral("转速控制") : QStringLiteral("位移速度控制");
    x.strokeRateUnit = torsion ? QStringLiteral("r/min") : QStringLiteral("mm/min");
    x.deforPage = t == 7 ? QStringLiteral("压力") : QStringLiteral("引伸计");
    // Left empty for the other types, which the set-up takes as leaving the label alone.
    if (t == 7)
        x.maxDeforUnit = QStringLiteral("kN");
    return x;
}

Shown ShownOnMachineType(SetupElement element, int t)
{
    // Guards the indexing below: a type of -1, as from an empty selection, would read before the
    // row.
    if (!IsKnownMachineType(t))
        return Shown::Keep;
    switch (shownRow(element)[t]) {
    case 'S':
        return Shown::Show;
    case 'H':
        return Shown::Hide;
    case 'M':
        return Shown::ByControlMode;
    // Covers the dash, and also a letter that is not known.
    default:
        return Shown::Keep;
    }
}

Tick TickOnMachineType(SetupElement element, int t)
{
    if (!IsKnownMachineType(t))
        return Tick::Keep;
    switch (tickRow(element)[t]) {
    case 'C':
        return Tick::Check;
    case 'U':
        return Tick::Clear;
    default:
        return Tick::Keep;
    }
}

std::array<QString, 6> LoadGains(int gainCode)
{
    if (gainCode == 0)
        return {"400", "800", "2000", "4000", "8000", "20000"};
    // The sixth entry repeats 16000 to fill the array. The form limits the range to index 4 for
    // this code, so that column stays hidden when the code is chosen.
    if (gainCode == 1)
        return {"800", "1600", "4000", "8000", "16000", "16000"}; // x800 has five distinct ranges
    return {};
}

std::array<QString, 4> DeforGains(int gainCode)
{
    if (gainCode == 0)
        return {"400", "800", "2000", "4000"};
    if (gainCode == 1)
        return {"800", "1600", "4000", "8000"};
    // An unknown code gives four empty strings.
    return {};
}

LoadColumns LoadColumnsFor(int t, bool doubleSpace, int n)
{
    LoadColumns c;
    c.shownColumns = n;
    switch (t) {
    case 1:
    case 7:
        // These two types follow the double-space box. With n = 3 and the box clear, the label and
        // three compression edits are shown; with it ticked, neither.
        c.applies = true;
        c.compressionLabel = doubleSpace ? Shown::Hide : Shown::Show;
        c.compressionEdits = !doubleSpace;
        break;
    case 2:
    case 3:
    case 5:
        // These types have no compression row, whatever the box says.
        c.applies = true;
        c.compressionLabel = Shown::Hide;
        c.compressionEdits = false;
        break;
    case 0:
    case 4:
    case 6:
        c.applies = true;
        // The edits follow the range, but the label is left to the machine-type set-up and the
        // double-space handler.
        c.compressionLabel = Shown::Keep;
        c.compressionEdits = true;
        break;
    default:
        break;
    }
    return c;
}

// The same rule as for types 1 and 7 above, but applied to any machine type, because it answers a
// click on the box itself.
LoadColumns DoubleSpaceColumns(bool doubleSpace, int n)
{
    LoadColumns c;
    c.applies = true;
    c.shownColumns = n;
    c.compressionLabel = doubleSpace ? Shown::Hide : Shown::Show;
    c.compressionEdits = !doubleSpace;
    return c;
}
