/*
 * Checks how the installation folder is read from a GBK registry file, joined into paths and
 * required at program start. Each test gets its own temporary directory, and SetUp points
 * KOVRATEST_REGISTRY at a file inside it before anything is read. The file does not exist until
 * writeRegistry makes it, so a test can also cover the missing-file case.
 */
#include "common/InstallDir.h"

#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class InstallDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath("user/registry.ini");
        environment.set("KOVRATEST_REGISTRY", registry.toLocal8Bit());
    }

    void writeRegistry(const QString &text)
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("user"));
        ASSERT_TRUE(writeFileBytes(registry, toGbk(text)));
    }

    QTemporaryDir dir;
    QString registry;
    ScopedEnvironment environment;
};

} // namespace

TEST_F(InstallDirTest, StoredDirectoryComesBackUnchangedAndPathsJoinWithSlash)
{
    struct Case
    {
        const char *stored;
        const char *dir;
        const char *settings;
    };
    const Case cases[] = {
        {"/opt/kovra", "/opt/kovra", "/opt/kovra/KovraTest.ini"},
        {"/opt/kovra/", "/opt/kovra", "/opt/kovra/KovraTest.ini"},
        {"D:\\Kovra\\", "D:\\Kovra", "D:\\Kovra/KovraTest.ini"},
        {"/数据/试验机", "/数据/试验机", "/数据/试验机/KovraTest.ini"},
    };
    // The stored text comes back raw, while InstallDir drops one trailing separator of either kind
    // and InstallPath joins with "/". So "D:\Kovra\" gives "D:\Kovra" and then
    // "D:\Kovra/KovraTest.ini", with the inner backslash kept.
    for (const Case &c : cases) {
        writeRegistry(
            QString::fromUtf8("[Software\\KovraTest]\r\nDir=%1\r\n").arg(QString::fromUtf8(c.stored)));
        EXPECT_EQ(ReadRegString("Software\\KovraTest", "Dir").toStdString(), c.stored);
        EXPECT_EQ(InstallDir().toStdString(), c.dir);
        EXPECT_EQ(InstallPath("KovraTest.ini").toStdString(), c.settings);
    }
}

TEST_F(InstallDirTest, MissingFileKeyOrValueGivesTheEmptyTextAndCreatesNothing)
{
    // These reads must come before the first writeRegistry, which creates the "user" folder whose
    // absence is checked below.
    EXPECT_EQ(ReadRegString("Software\\KovraTest", "Dir"), "");
    EXPECT_EQ(InstallDir(), "");
    EXPECT_EQ(InstallPath("KovraTest.ini"), ""); // never a path under the system root
    EXPECT_FALSE(QFile::exists(dir.filePath("user")));

    const QString texts[] = {
        "[Software\\Other]\r\nDir=/opt/kovra\r\n",
        "[Software\\KovraTest]\r\nVersion=3\r\n",
        "[Software\\KovraTest]\r\nDir=\r\n",
    };
    for (const QString &text : texts) {
        writeRegistry(text);
        EXPECT_EQ(ReadRegString("Software\\KovraTest", "Dir"), "") << text.toStdString();
        // Comparing the raw bytes shows that a failed lookup adds no section, key or line ending.
        EXPECT_EQ(fileBytes(registry), toGbk(text));
    }
}

TEST_F(InstallDirTest, NoProgramStartsWithoutAnInstallationFolder)
{
    // A lone "/" counts as no folder, just like an empty value, so no path is built from the root.
    const QString texts[] = {"", "[Software\\KovraTest]\r\nDir=\r\n", "[Software\\KovraTest]\r\nDir=/\r\n"};
    for (const QString &text : texts) {
        writeRegistry(text);
        // A new service for each text keeps the count at exactly one message per refused start.
        AnsweringMessageService messages;
        EXPECT_FALSE(PrepareInstallDir()) << text.toStdString();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains(registry)) << messages.shown[0].text.toStdString();
        EXPECT_TRUE(messages.shown[0].text.startsWith(QString::fromUtf8("没有登记安装目录，程序不能启动!")));
        EXPECT_EQ(InstallPath("Control"), "");
    }

    // Registered: no message, and the copies a killed write left are removed.
    const QString install = dir.filePath("install");
    ASSERT_TRUE(QDir().mkpath(install + "/Control"));
    writeRegistry("[Software\\KovraTest]\r\nDir=" + install + "\r\n");
    // Only names with the ".tmp-" part after the real name go, both in the folder itself and in
    // Control; p.prg beside its copy must stay.
    ASSERT_TRUE(writeFileBytes(install + "/KovraTest.ini.tmp-a1B2c3", "[System]\r\n"));
    ASSERT_TRUE(writeFileBytes(install + "/Control/p.prg.tmp-a1B2c3", "[Steps]\r\n"));
    ASSERT_TRUE(writeFileBytes(install + "/Control/p.prg", "[Steps]\r\n"));
    AnsweringMessageService messages;
    EXPECT_TRUE(PrepareInstallDir());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(QDir(install).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(install + "/Control").entryList(QDir::Files), QStringList({"p.prg"}));

    // Nothing is written where no folder is registered.
    writeRegistry("");
    // InstallPath gives the empty text here, so the write has no target and reports this by
    // returning false.
    IniFile nowhere(InstallPath("KovraTest.ini"));
    EXPECT_FALSE(nowhere.WriteInteger("System", "MachineType", 2));
}
