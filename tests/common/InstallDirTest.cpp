#include "common/InstallDir.h"

#include "platform/Gbk.h"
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
    EXPECT_EQ(ReadRegString("Software\\KovraTest", "Dir"), "");
    EXPECT_EQ(InstallDir(), "");
    EXPECT_EQ(InstallPath("KovraTest.ini"), "/KovraTest.ini"); // the root, as a missing value always gave
    EXPECT_FALSE(QFile::exists(dir.filePath("user")));

    const QString texts[] = {
        "[Software\\Other]\r\nDir=/opt/kovra\r\n",
        "[Software\\KovraTest]\r\nVersion=3\r\n",
        "[Software\\KovraTest]\r\nDir=\r\n",
    };
    for (const QString &text : texts) {
        writeRegistry(text);
        EXPECT_EQ(ReadRegString("Software\\KovraTest", "Dir"), "") << text.toStdString();
        EXPECT_EQ(fileBytes(registry), toGbk(text));
    }
}
