#pragma once
// The browse window's settings per test type: the section Browse<Type> of
// KovraTest.ini with its fifteen keys, and the test type's work table. Both
// names come from the test type's specimen table ("Browse" or "temp" in
// front), so a code without a specimen table has neither.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class IniFile;

struct BrowseTables
{
    QString workTable; // "temp" + specimen table
    QString section;   // "Browse" + specimen table
};

// Nothing for a code the test-type table does not hold.
std::optional<BrowseTables> BrowseTablesOf(int32_t testType);

// The keys of one section as the browse window keeps them.
struct BrowseSettings
{
    QString strTitle;
    QString strSubTitle;
    QString strLeftHead;
    QString strCenterHead;
    QString strRightHead;
    QString strLeftFoot;
    QString strCenterFoot;
    QString strRightFoot;
    QString strDisp;
    int32_t nWidth = 80;
    int32_t nHeight = 20;
    int32_t nLeft = 20;
    int32_t nTop = 0; // the table right below the headings
    int32_t nTitleTop = 50;
    bool bLandscapePrint = false;
};

// Reads all fifteen keys; a missing key gives its default.
void ReadBrowseSection(const IniFile &settings, const QString &section, BrowseSettings &into);

// Writes the fourteen report keys (all but Disp) in their order as one
// batch: either all reach the file or none, and false then (errorString()).
bool WriteBrowseReportKeys(IniFile &settings, const QString &section, const BrowseSettings &values);

// Grid visibility from Disp: entry k - 1 is listed column k (grid column k);
// '0' hides, any other character shows. Characters beyond the listed columns
// are ignored; columns beyond the text are not named (they keep their state).
std::vector<bool> DispVisibility(const QString &disp, int listedColumns);

// One character per listed column, "1" shown and "0" hidden.
QString DispText(const std::vector<bool> &visible);
