/*
 * Checks where the registry file is looked up and how values are read from it. Both tests steer
 * the lookup through environment variables, with a ScopedEnvironment undoing the changes at the
 * end of the test.
 */
#include "platform/RegistryStore.h"

#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(RegistryStore, FileFollowsTheOverrideThenTheConfigHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnvironment environment;
    environment.set("HOME", home.path().toLocal8Bit());

    // Both variables are set at once, so the result shows which one wins, not merely that the
    // override works.
    environment.set("KOVRATEST_REGISTRY", "/somewhere/else.ini");
    environment.set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(registryFilePath(), "/somewhere/else.ini");

    environment.unset("KOVRATEST_REGISTRY");
    EXPECT_EQ(registryFilePath(), "/cfg/KovraTest/registry.ini");

    environment.unset("XDG_CONFIG_HOME");
    EXPECT_EQ(registryFilePath(), home.path() + "/.config/KovraTest/registry.ini");
    // A relative path must give the same result as an unset variable, the .config directory under
    // HOME.
    environment.set("XDG_CONFIG_HOME", "relative/cfg"); // not a valid base directory
    EXPECT_EQ(registryFilePath(), home.path() + "/.config/KovraTest/registry.ini");
}

TEST(RegistryStore, ReadsValuesOfKeyPathsWithoutCreatingAnything)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("registry.ini");
    ScopedEnvironment environment;
    environment.set("KOVRATEST_REGISTRY", file.toLocal8Bit());

    EXPECT_FALSE(readRegistryValue("Software\\KovraTest", "Dir").has_value());
    EXPECT_FALSE(QFile::exists(file));

    const QByteArray bytes("[Software\\KovraTest]\r\nDir=/opt/kovra\r\nEmpty=\r\n");
    ASSERT_TRUE(writeFileBytes(file, bytes));
    // Key path and value name are both given in lower case here, so the lookup has to ignore case.
    EXPECT_EQ(readRegistryValue("software\\kovratest", "dir"), std::optional<QString>("/opt/kovra"));
    // An entry with nothing after the equals sign is present and holds an empty string, unlike the
    // missing name below, which gives no value.
    EXPECT_EQ(readRegistryValue("Software\\KovraTest", "Empty"), std::optional<QString>(""));
    EXPECT_FALSE(readRegistryValue("Software\\KovraTest", "Other").has_value());
    EXPECT_FALSE(readRegistryValue("Software\\Other", "Dir").has_value());
    EXPECT_EQ(fileBytes(file), bytes);
    // The listing also catches a lock or temporary file left beside the registry file by a read.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"registry.ini"}));
}
