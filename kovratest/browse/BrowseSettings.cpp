/*
 * Finds the ini section and work table of a test type, moves the browse settings between that
 * section and a BrowseSettings, and converts column visibility to and from the text under Disp.
 * Reading and writing loop over the same key tables, so a key added there takes part in both. Disp
 * is read with the rest but not written here.
 */
#include "kovratest/browse/BrowseSettings.h"

#include "common/CodeTables.h"
#include "platform/IniFile.h"

std::optional<BrowseTables> BrowseTablesOf(int32_t testType)
{
    const QString table = TestTypeTable(testType);
    if (table.isEmpty())
        return std::nullopt;
    return BrowseTables{TestTypeStagingTable(testType), QStringLiteral("Browse") + table};
}

namespace {

// Pairs a key with the field it fills, so that one loop can read or write all the texts through
// the member pointer.
struct TextKey
{
    const char *key;
    QString BrowseSettings::*member;
};

// In the order the settings dialog writes them.
const TextKey TextKeys[] = {
    {"Title", &BrowseSettings::strTitle},           {"SubTitle", &BrowseSettings::strSubTitle},
    {"LeftHead", &BrowseSettings::strLeftHead},     {"CenterHead", &BrowseSettings::strCenterHead},
    {"RightHead", &BrowseSettings::strRightHead},   {"LeftFoot", &BrowseSettings::strLeftFoot},
    {"CenterFoot", &BrowseSettings::strCenterFoot}, {"RightFoot", &BrowseSettings::strRightFoot},
};

struct IntegerKey
{
    const char *key;
    int32_t BrowseSettings::*member;
    int32_t defaultValue;
};

// The defaults repeat the initial values in BrowseSettings; change both together, or a missing key
// and a fresh object will differ.
const IntegerKey IntegerKeys[] = {
    {"Width", &BrowseSettings::nWidth, 80},       {"Height", &BrowseSettings::nHeight, 20},
    {"Left", &BrowseSettings::nLeft, 20},         {"Top", &BrowseSettings::nTop, 0},
    {"TitleTop", &BrowseSettings::nTitleTop, 50},
};

const char *const LandscapeKey = "LandscapePrint";

} // namespace

void ReadBrowseSection(const IniFile &settings, const QString &section, BrowseSettings &into)
{
    into.strDisp = settings.ReadString(section, QStringLiteral("Disp"), QString());
    for (const TextKey &k : TextKeys)
        into.*k.member = settings.ReadString(section, QLatin1String(k.key), QString());
    for (const IntegerKey &k : IntegerKeys)
        into.*k.member = settings.ReadInteger(section, QLatin1String(k.key), k.defaultValue);
    into.bLandscapePrint = settings.ReadBool(section, QLatin1String(LandscapeKey), false);
}

bool WriteBrowseReportKeys(IniFile &settings, const QString &section, const BrowseSettings &values)
{
    IniFile::Batch batch(settings);
    for (const TextKey &k : TextKeys)
        settings.WriteString(section, QLatin1String(k.key), values.*k.member);
    for (const IntegerKey &k : IntegerKeys)
        settings.WriteInteger(section, QLatin1String(k.key), values.*k.member);
    settings.WriteBool(section, QLatin1String(LandscapeKey), values.bLandscapePrint);
    return batch.commit();
}

// Disp "10" with four listed columns gives {true, false}, and columns 3 and 4 are not named. A
// grid with fewer than three columns makes the caller pass a negative count, which is taken as 0.
std::vector<bool> DispVisibility(const QString &disp, int listedColumns)
{
    std::vector<bool> visible;
    const int count = std::min<int>(int(disp.size()), std::max(0, listedColumns));
    for (int k = 0; k < count; ++k)
        visible.push_back(disp[k] != QLatin1Char('0'));
    return visible;
}

// The reverse of DispVisibility: {true, false, true} becomes "101".
QString DispText(const std::vector<bool> &visible)
{
    QString text;
    for (bool shown : visible)
        text += shown ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}
