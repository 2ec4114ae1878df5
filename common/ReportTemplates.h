#pragma once
// Report templates of the test types: the staging table a report prints from
// and the section of KovraTest.ini where the template names of a test type are
// registered ("ReportCount" and the keys 0 .. ReportCount - 1), and the file of
// a template, "<installation folder>/Report/<name>.frf".
//
// A template name comes from the settings file or from the operator and ends
// up in a path, so every list, load, delete and save goes through
// TemplateFilePath, which refuses a name that could leave the folder Report.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class IniFile;

struct ReportTemplateSection
{
    int32_t code;
    const char *stagingTable;
    const char *section; // spelled as stored, mixed case included
};

extern const std::array<ReportTemplateSection, 21> ReportTemplateSections;

// Empty text for a code the table does not hold.
QString ReportTemplateSectionName(int32_t code);

inline constexpr const char *ReportFolderName = "Report";
inline constexpr const char *TemplateExtension = ".frf";
// The scratch template the simple designer starts a new one from.
inline constexpr const char *ScratchTemplateName = "tmp";
// Keys 0 .. ReportCount - 1 are read at most up to this many: a damaged count
// must not make a show read millions of keys.
inline constexpr int MaxTemplateEntries = 10000;

// Not empty; no "/", "\", "..", or control character.
bool IsSafeTemplateName(const QString &name);
// An office template's name as the operator confirms it for a new file: a
// safe template name, without the wildcards and brackets "*", "?", "[", "]"
// that the template lists read as patterns, and not starting with "." (a
// hidden file, which no list shows).
bool IsUsableOfficeTemplateName(const QString &name);
QString InvalidOfficeTemplateNameText();
// "<installDir>/Report/<name>.frf", or the empty text for an unsafe name or
// an empty installation folder.
QString TemplateFilePath(const QString &installDir, const QString &name);

struct TemplateRegistry
{
    int count = 0;     // ReportCount as read (negative counts as 0)
    QStringList names; // keys 0 .. min(count, MaxTemplateEntries) - 1, missing ones empty
};
TemplateRegistry ReadTemplateRegistry(IniFile &settings, const QString &section);
