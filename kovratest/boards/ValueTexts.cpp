/*
 * Turns readings and the settings in SYSPARA into LED texts, captions and button positions,
 * changing neither. The Format functions expect magnitudes, so SplitSign has to take the sign off
 * first. They write either a set number of decimals or a picture: for force and deformation the
 * range's full scale picks it from a table, so it holds still while the reading moves, whereas
 * displacement picks it by the reading itself.
 */
#include "kovratest/boards/ValueTexts.h"

#include "common/SysPara.h"
#include "platform/NumberFormat.h"

namespace {

// Automatic force and peak pictures, by the lowest full scale each applies from.
struct LoadPictureRow
{
    double from;
    const char *load;
    const char *peak;
};
// Searched from the top for the first limit reached, so the rows must stay in descending order: a
// full scale of 50 passes over 100 and takes the row of 20, two decimals.
constexpr LoadPictureRow loadPictures[] = {
    {2000, "0000  ", "0000  "},  {1000, "0000.0", "0000.0"}, {200, "000.0 ", "000.0 "},
    {100, "000.00", "000.00"},   {20, "00.00 ", "00.00 "},   {10, "00.000", "00.000"},
    {2, "0.000 ", "0.000 "},     {0.2, "0.0000", "0.0000"},  {0.1, "0.00000", "0.00000"},
    {0.05, "0.00000", "0.0000"},
};

struct PictureRow
{
    double from;
    const char *picture;
};
// The deformation has no lower limit: below 2 it takes the last picture.
constexpr PictureRow deforPictures[] = {
    {2000, "0000  "}, {1000, "0000.0"}, {200, "000.0 "}, {100, "000.00"},
    {20, "00.00 "},   {10, "00.000"},   {2, "0.000"},
};
constexpr const char *deforFinestPicture = "0.0000";

// Shares of the full scale from the first range button on; force uses all six, deformation the
// first four.
constexpr std::array<double, 6> captionFactors{1, 0.5, 0.2, 0.1, 0.05, 0.02};

} // namespace

SignedReading SplitSign(float value)
{
    if (value >= 0)
        return {QLatin1Char(' '), value};
    return {QLatin1Char('-'), -value};
}

QString FixedDecimalsText(double value, int32_t decimals)
{
    // Six is a minimum width that includes the point: 3.14159 with 2 decimals gives "003.14",
    // while 12345.678 gives "12345.68", longer and not cut.
    return QString::asprintf("%06.*f", int(decimals), value);
}

std::optional<LoadLedTexts> AutoLoadPictures(double rangeFullScale)
{
    for (const LoadPictureRow &row : loadPictures)
        if (rangeFullScale >= row.from)
            return LoadLedTexts{QString::fromLatin1(row.load), QString::fromLatin1(row.peak)};
    return std::nullopt;
}

std::optional<LoadLedTexts> FormatLoadTexts(const SYSPARA &sp, double loadMagnitude, double peak)
{
    // Set decimals work at any full scale; only the automatic pictures can end without a text.
    if (!sp.LoadDecimalsAuto)
        return LoadLedTexts{FixedDecimalsText(loadMagnitude, sp.LoadDecimals),
                            FixedDecimalsText(peak, sp.LoadDecimals)};
    const auto pictures = AutoLoadPictures(sp.LoadRangeFullScale);
    if (!pictures)
        return std::nullopt;
    return LoadLedTexts{FormatFloat(pictures->load, loadMagnitude), FormatFloat(pictures->peak, peak)};
}

QString AutoDeforPicture(double rangeFullScale)
{
    for (const PictureRow &row : deforPictures)
        if (rangeFullScale >= row.from)
            return QString::fromLatin1(row.picture);
    return QString::fromLatin1(deforFinestPicture);
}

QString FormatDeforText(const SYSPARA &sp, double deforMagnitude)
{
    // Large deformation comes first and brings its own precision, so DeforDecimalsAuto has no
    // effect while it is on.
    if (sp.UseLargeDefor)
        return FixedDecimalsText(deforMagnitude, sp.LargeDeforPrecision);
    if (sp.DeforDecimalsAuto)
        return FormatFloat(AutoDeforPicture(sp.DeforRangeFullScale), deforMagnitude);
    return FixedDecimalsText(deforMagnitude, sp.DeforDecimals);
}

QString FormatStrokeText(const SYSPARA &sp, double strokeMagnitude)
{
    if (!sp.StrokeDecimalsAuto)
        return FixedDecimalsText(strokeMagnitude, sp.StrokeDecimals);
    // A reading of 999.5 gets two decimals, one of 1000 gives one up for the fourth digit.
    return FormatFloat(strokeMagnitude >= 1000.0 ? QStringLiteral("###0.0 ") : QStringLiteral("##0.00 "),
                       strokeMagnitude);
}

std::optional<LoadRangeLabels> LoadRangeLabelsFor(const SYSPARA &sp)
{
    const int32_t machine = sp.MachineType;
    if (machine < 0 || machine > 7)
        return std::nullopt;
    LoadRangeLabels labels;
    QString unit;
    // Tested before the force limit, so this type is captioned in N.m whatever CurMaxLoad is. For
    // the others a limit of exactly 5 still means N.
    if (machine == 6) {
        labels.title = QStringLiteral("扭距(N.m)");
        unit = QStringLiteral("N.m");
    } else if (sp.CurMaxLoad > 5) {
        labels.title = QStringLiteral("试验力(kN)");
        unit = QStringLiteral("kN");
    } else {
        labels.title = QStringLiteral("试验力(N)");
        unit = QStringLiteral("N");
    }
    for (size_t k = 0; k < captionFactors.size(); ++k) {
        double factor = captionFactors[k];
        // The cupping machine's third range is a sixth of the full scale.
        if (machine == 7 && k == 2)
            factor = 0.2 * 0.8333333333333334;
        // A full scale of 300 gives 300, 150, 60, 30, 15 and 6; on machine type 7 the third is 50.
        // The unit is only appended, the number is not converted to it.
        labels.captions[k] = FormatFloat(QStringLiteral("####0.###"), sp.LoadFullScale * factor) + unit;
    }
    return labels;
}

std::optional<std::array<QString, 4>> DeforRangeCaptionsFor(int32_t machineType, double deforFullScale)
{
    QString unit;
    if (machineType >= 0 && machineType <= 3)
        unit = QStringLiteral("mm");
    else if (machineType == 7)
        unit = QStringLiteral("kN"); // the cupping machine's clamping force
    else
        return std::nullopt;
    std::array<QString, 4> captions;
    // A full scale of 10 gives 10, 5, 2 and 1.
    for (size_t k = 0; k < captions.size(); ++k)
        captions[k] = FormatFloat(QStringLiteral("###0.###"), deforFullScale * captionFactors[k]) + unit;
    return captions;
}

std::optional<RangeRowLayout> LoadRangeRowFor(int32_t curLoadSelRange)
{
    struct Row
    {
        int32_t width;
        // Kept apart from the width because 288 / 5 is not whole. Each offset is truncated from
        // its own product, so the error does not add up: five buttons start at 0, 57, 115, 172 and
        // 230.
        double pitch;
    };
    constexpr Row rows[] = {{288, 0}, {144, 144}, {96, 96}, {72, 72}, {57, 57.6}, {48, 48}};
    // Also guards the index into rows and keeps the count within the six places.
    if (curLoadSelRange < 0 || curLoadSelRange > 5)
        return std::nullopt;
    const Row &row = rows[curLoadSelRange];
    RangeRowLayout layout;
    layout.count = curLoadSelRange + 1;
    layout.single = curLoadSelRange == 0;
    for (int32_t i = 0; i < layout.count; ++i)
        layout.places[size_t(i)] = {int32_t(i * row.pitch), row.width};
    return layout;
}

std::optional<RangeRowLayout> DeforRangeRowFor(int32_t curDeforSelRange)
{
    RangeRowLayout layout;
    switch (curDeforSelRange) {
    case 0:
        layout.count = 1;
        layout.single = true;
        layout.places[0] = {0, DeforRowWidth};
        break;
    case 1:
        layout.count = 2;
        layout.places[0] = {0, 106};
        layout.places[1] = {106, 106};
        break;
    // 212 does not divide by three, so the last button takes the two spare units: 70 + 70 + 72.
    case 2:
        layout.count = 3;
        layout.places[0] = {0, 70};
        layout.places[1] = {70, 70};
        layout.places[2] = {140, 72};
        break;
    // Four times 53 fills the 212 exactly.
    case 3:
        layout.count = 4;
        for (int32_t i = 0; i < 4; ++i)
            layout.places[size_t(i)] = {53 * i, 53};
        break;
    default:
        return std::nullopt;
    }
    return layout;
}
