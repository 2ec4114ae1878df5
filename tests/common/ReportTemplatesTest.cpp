/*
 * Checks the path from a test type to a report file: the type's code selects an ini section, the
 * section yields a bounded list of template names, and a name becomes a path below the Report
 * folder if it passes the name check. The code tables and the ini reader are exercised against a
 * temporary installation folder.
 */
#include "common/ReportTemplates.h"

#include "common/CodeTables.h"
#include "common/SettingsTestSupport.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

TEST(ReportTemplates, EveryTestTypeHasItsStagingTableAndSection)
{
    // The loop below indexes both tables with the same i, so unequal sizes must end the test here.
    ASSERT_EQ(ReportTemplateSections.size(), TestTypes.size());
    for (size_t i = 0; i < TestTypes.size(); ++i) {
        const ReportTemplateSection &row = ReportTemplateSections[i];
        SCOPED_TRACE(row.code);
        EXPECT_EQ(row.code, TestTypes[i].code);
        EXPECT_EQ(QString::fromLatin1(row.stagingTable), TestTypeStagingTable(row.code));
    }
    // The irregular spellings stand as stored in existing settings files.
    const struct
    {
        int32_t code;
        const char *staging;
        const char *section;
    } cases[] = {{1, "tempTension", "TENSION_Templates"},
                 {8, "tempSteelWireStrand", "STEELWIRE_Templates"},
                 {16, "tempHuiTan", "HUITAN_Templates"},
                 {17, "tempMetalsCupping", "MetalsCupping_Templates"},
                 {18, "tempPressboardPresspaper", "PressboardPresspaper_Templates"},
                 {100, "tempWood", "WOOD_Templates"},
                 {102, "tempTorsionSpring", "TORSIONSPRING_Templates"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ReportTemplateSectionName(c.code), c.section);
        EXPECT_STREQ(FindCode(ReportTemplateSections, c.code)->stagingTable, c.staging);
    }
    // A code without a row gives an empty section name.
    EXPECT_EQ(ReportTemplateSectionName(0), "");
    EXPECT_EQ(ReportTemplateSectionName(19), "");
}

TEST(ReportTemplates, NamesThatCouldLeaveTheReportFolderAreRefused)
{
    // A blank, a single dot and Chinese letters are allowed. Two dots in a row, either kind of
    // slash and control characters are refused, including 0x7f and 0x85 above the ASCII control
    // range.
    const struct
    {
        QString name;
        bool safe;
    } cases[] = {{"拉伸报告", true},
                 {"a b.c", true},
                 {"tmp", true},
                 {"", false},
                 {"../KovraTest", false},
                 {"..", false},
                 {"a..b", false},
                 {"sub/name", false},
                 {"sub\\name", false},
                 {"/etc/passwd", false},
                 {QString("tab\there"), false},
                 {QString("line\r\n"), false},
                 {QString(QChar(0x7f)), false},
                 {QString(QChar(0x85)), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(IsSafeTemplateName(c.name), c.safe);
        // Called for refused names too: the path function applies the check itself and answers
        // with an empty path.
        const QString path = TemplateFilePath("/inst", c.name);
        if (c.safe) {
            EXPECT_EQ(path, "/inst/Report/" + c.name + ".frf");
            EXPECT_EQ(QFileInfo(path).absolutePath(), "/inst/Report");
        } else {
            EXPECT_EQ(path, "");
        }
    }
    // Without an installation folder the path would start at the root of the file system.
    EXPECT_EQ(TemplateFilePath("", "拉伸报告"), "");
}

TEST(ReportTemplates, RegistryReadsTheNamesInKeyOrderAndBoundsTheCount)
{
    TempInstallFolder install;
    const QString file = install.path("KovraTest.ini");
    // The keys stand in the order 0, 2, 1, 3, while the names must come out by key number; the
    // name stored twice stays twice.
    writeGbkFile(file, "[TENSION_Templates]\r\nReportCount=4\r\n0=甲\r\n2=丙\r\n1=乙\r\n3=甲\r\n"
                       "[BEND_Templates]\r\nReportCount=-5\r\n0=x\r\n"
                       "[SHEAR_Templates]\r\nReportCount=2000000000\r\n0=x\r\n");
    IniFile settings(file);

    TemplateRegistry tension = ReadTemplateRegistry(settings, "TENSION_Templates");
    EXPECT_EQ(tension.count, 4);
    EXPECT_EQ(tension.names, QStringList({"甲", "乙", "丙", "甲"}));

    const TemplateRegistry missing = ReadTemplateRegistry(settings, "COMPRESS_Templates");
    EXPECT_EQ(missing.count, 0);
    EXPECT_TRUE(missing.names.isEmpty());

    const TemplateRegistry negative = ReadTemplateRegistry(settings, "BEND_Templates");
    EXPECT_EQ(negative.count, 0);
    EXPECT_TRUE(negative.names.isEmpty());

    const TemplateRegistry huge = ReadTemplateRegistry(settings, "SHEAR_Templates");
    // The count is reported as stored, but the list stops at MaxTemplateEntries. Only key 0
    // exists, so the later entries are empty strings.
    EXPECT_EQ(huge.count, 2000000000);
    ASSERT_EQ(huge.names.size(), MaxTemplateEntries);
    EXPECT_EQ(huge.names.first(), "x");
    EXPECT_EQ(huge.names.last(), "");
}
