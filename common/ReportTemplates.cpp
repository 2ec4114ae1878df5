/*
 * Maps test type codes to their settings sections, checks template names and builds template
 * paths. A caller gets the section from ReportTemplateSectionName, reads the registered names with
 * ReadTemplateRegistry and turns one into a file with TemplateFilePath. The registry returns names
 * as stored, unchecked; the check happens when a path is built.
 */
#include "common/ReportTemplates.h"

#include "common/CodeTables.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

// The codes are not positions: they run from 1 to 18 and then from 100 to 102, so rows are looked
// up by code. The array size must change together with the rows.
const std::array<ReportTemplateSection, 21> ReportTemplateSections{{
    {1, "tempTension", "TENSION_Templates"},
    {2, "tempCompress", "COMPRESS_Templates"},
    {3, "tempBend", "BEND_Templates"},
    {4, "tempShear", "SHEAR_Templates"},
    {5, "tempWheelCompress", "WHEELCOMPRESS_Templates"},
    {6, "tempPeel", "PEEL_Templates"},
    {7, "tempSteelStrand", "STEELSTRAND_Templates"},
    {8, "tempSteelWireStrand", "STEELWIRE_Templates"},
    {9, "tempVehicleWire", "VEHICLEWIRE_Templates"},
    {10, "tempTear", "TEAR_Templates"},
    {11, "tempRubberTension", "RUBBERTENSION_Templates"},
    {12, "tempAdhesiveShear", "ADHESIVESHEAR_Templates"},
    {13, "tempMetalScaffolding", "METALSCAFFOLDING_Templates"},
    {14, "tempSteelBars", "STEELBARS_Templates"},
    {15, "tempSlippage", "SLIPPAGE_Templates"},
    {16, "tempHuiTan", "HUITAN_Templates"},
    {17, "tempMetalsCupping", "MetalsCupping_Templates"},
    {18, "tempPressboardPresspaper", "PressboardPresspaper_Templates"},
    {100, "tempWood", "WOOD_Templates"},
    {101, "tempSpring", "SPRING_Templates"},
    {102, "tempTorsionSpring", "TORSIONSPRING_Templates"},
}};

QString ReportTemplateSectionName(int32_t code)
{
    const ReportTemplateSection *row = FindCode(ReportTemplateSections, code);
    return row ? QString::fromLatin1(row->section) : QString();
}

bool IsSafeTemplateName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return false;
    // The category test adds DEL and 0x80 to 0x9F, which the first comparison does not cover.
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.category() == QChar::Other_Control; });
}

bool IsUsableOfficeTemplateName(const QString &name)
{
    // The pattern is static, so it is built once and not at each call.
    static const QRegularExpression patternCharacters(QStringLiteral("[*?\\[\\]]"));
    return IsSafeTemplateName(name) && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(patternCharacters);
}

QString InvalidOfficeTemplateNameText()
{
    return QStringLiteral("模版名称无效！\n名称中不能有“*”、“?”、“[”、“]”、“/”、“\\”、“..”或控制字符，"
                          "不能以“.”开头，也不能为空。");
}

QString TemplateFilePath(const QString &installDir, const QString &name)
{
    if (installDir.isEmpty() || !IsSafeTemplateName(name))
        return QString();
    // cleanPath removes doubled separators: "C:/App/" gives "C:/App/Report".
    const QString folder = QDir::cleanPath(installDir + QLatin1Char('/') + QLatin1String(ReportFolderName));
    const QString path = folder + QLatin1Char('/') + name + QLatin1String(TemplateExtension);
    // The checks above keep the name one plain file name; this states the promise.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return QString();
    return path;
}

TemplateRegistry ReadTemplateRegistry(IniFile &settings, const QString &section)
{
    IniFile::Batch once(settings); // one read of the file for all keys
    TemplateRegistry registry;
    registry.count = std::max(0, settings.ReadInteger(section, QStringLiteral("ReportCount"), 0));
    // A ReportCount of 20000 leaves count at 20000 but reads 10000 names, so loops over the names
    // must use the size of the list.
    const int read = std::min(registry.count, MaxTemplateEntries);
    for (int i = 0; i < read; ++i)
        registry.names << settings.ReadString(section, QString::number(i), QString());
    return registry;
}
