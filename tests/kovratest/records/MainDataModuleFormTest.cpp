/*
 * Checks how the data module finds and opens the results database, and what the operator is told
 * when that fails. Each test writes an installation folder into a temporary registry file, puts
 * something or nothing at KovraTest.db in that folder, and calls ConnectMainDataModule. That call
 * looks up the folder, opens the file through the module's connection and shows one message with
 * the reason if it is refused. The refusal tests also check that the folder's contents are left as
 * they were.
 */
#include "kovratest/records/MainDataModuleForm.h"

#include "kovratest/records/ResultsDatabaseCopy.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetConnection.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Gives each test a private registry file, install folder and module. The registry file does not
// exist until registerDir writes it, so a test chooses the folder before connecting.
class MainDataModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registry = dir.filePath("registry.ini");
        // Redirects the registry lookup to the temporary file; it has to be set before the first
        // connection attempt.
        environment.set("KOVRATEST_REGISTRY", registry.toLocal8Bit());
        install = dir.filePath("install");
        ASSERT_TRUE(QDir().mkpath(install));
        // Constructing the module sets the global pointer, and the free function
        // ConnectMainDataModule is expected to work on this same instance.
        ASSERT_EQ(MainDataModule, &module);
    }

    // Replaces the whole registry file, so a later call overrides an earlier one. A null string
    // leaves "Dir=" with nothing after it, which is the case of no folder being set.
    void registerDir(const QString &value)
    {
        ASSERT_TRUE(writeFileBytes(registry, toGbk("[Software\\KovraTest]\r\nDir=" + value + "\r\n")));
    }

    // Lists folders as well as files, so a leftover file beside the database shows up too.
    QStringList installFiles() const
    {
        return QDir(install).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }

    QTemporaryDir dir;
    QString registry;
    QString install;
    ScopedEnvironment environment;
    AnsweringMessageService messages;
    // Declared last and so destroyed first: the connection is gone before the temporary folder is
    // removed.
    TMainDataModule module;
};

} // namespace

TEST_F(MainDataModuleTest, TwelveComponentsUnderTheirNames)
{
    EXPECT_EQ(module.objectName(), "MainDataModule");
    const char *names[] = {"MainADOConnection", "SubADOQuery",         "SubDataSource",
                           "OverLoadADOQuery",  "MultiReportADOTable", "testADOQuery",
                           "RepADOQuery",       "MainDataSource",      "SampleADOQuery",
                           "SubADOTable",       "ADOTableFastReport",  "DataSourceFastReport"};
    for (const char *name : names)
        EXPECT_NE(module.findChild<QObject *>(name), nullptr) << name;
    // Together with the twelve names found above, this count rules out a further, unnamed child.
    EXPECT_EQ(module.children().size(), 12);

    // Only three record sets are bound to the connection by the form.
    EXPECT_EQ(module.testADOQuery->Connection(), module.MainADOConnection);
    EXPECT_EQ(module.RepADOQuery->Connection(), module.MainADOConnection);
    EXPECT_EQ(module.OverLoadADOQuery->Connection(), module.MainADOConnection);
    EXPECT_EQ(module.OverLoadADOQuery->SQL(), "select * from overload");
    EXPECT_EQ(module.SubADOQuery->Connection(), nullptr);
    EXPECT_EQ(module.MainDataSource->DataSet(), nullptr);
}

TEST_F(MainDataModuleTest, ConnectsToTheResultsFileOfTheInstallationFolder)
{
    CreateResultsDatabaseCopy(QDir(install).filePath("KovraTest.db"));
    registerDir(install);
    ASSERT_TRUE(ConnectMainDataModule());
    EXPECT_TRUE(messages.shown.empty());
    // Opening the query proves more than a connected flag: its SQL runs over the bound connection
    // against the real overload table, which is empty and has four columns.
    module.OverLoadADOQuery->Open();
    EXPECT_TRUE(module.OverLoadADOQuery->IsEmpty());
    EXPECT_EQ(module.OverLoadADOQuery->FieldCount(), 4);
}

TEST_F(MainDataModuleTest, AFileThatIsNoDatabaseIsRefused)
{
    const QString path = QDir(install).filePath("KovraTest.db");
    ASSERT_TRUE(writeFileBytes(path, "Standard Jet DB: an old results file"));
    QString reason;
    // Called directly, the module only returns the reason. The single message expected further
    // down comes from ConnectMainDataModule, which adds the same reason to its own sentence.
    EXPECT_FALSE(module.ConnectMainADOConnection(path, &reason));
    EXPECT_FALSE(reason.isEmpty());
    registerDir(install);
    EXPECT_FALSE(ConnectMainDataModule());
    // The sentence, and on the next line the connection's reason.
    EXPECT_TRUE(reason.contains("not a database")) << reason.toStdString();
    EXPECT_EQ(messages.texts(), QStringList({"与数据库连接未成功，请检查数据库是否存在!\n" + reason}));
    EXPECT_EQ(fileBytes(path), QByteArray("Standard Jet DB: an old results file"));
}

// An empty file is an empty database to SQLite, and a database without any
// table holds none of ours: both refused at start-up, the file left
// untouched. (A missing users table alone is the login's own message.)
TEST_F(MainDataModuleTest, AFileWithoutTheSchemaIsRefusedAndLeftUnwritten)
{
    const QString path = QDir(install).filePath("KovraTest.db");
    const QString other = dir.filePath("other.db");
    // Makes a valid database file that holds one view and no table. The view bears a name like one
    // of the result tables, so a check that counted views as tables would wrongly accept it.
    DbConnection::Create(other, {QStringLiteral("create view \"Tension\" as select 1 as \"Num\"")});
    const QByteArray otherBytes = fileBytes(other);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"empty file", QByteArray()}, {"no table", otherBytes}};
    registerDir(install);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
        EXPECT_FALSE(ConnectMainDataModule());
        // The file did open before its contents were judged, so the refusal has to close the
        // connection again.
        EXPECT_FALSE(module.MainADOConnection->Connected());
        EXPECT_EQ(messages.texts(),
                  QStringList({"与数据库连接未成功，请检查数据库是否存在!\n" + path + " holds no tables"}));
        EXPECT_EQ(fileBytes(path), c.bytes) << "nothing written into the file";
        // Also catches side files, such as a journal, that SQLite could leave next to the
        // database.
        EXPECT_EQ(installFiles(), QStringList({"KovraTest.db"}));
    }
}

TEST_F(MainDataModuleTest, AMissingFileOrNoFolderFailsWithTheMessageAndCreatesNothing)
{
    // The message shows the path with native separators, so the expected text is built the same
    // way.
    const QString path = QDir::toNativeSeparators(QDir(install).filePath("KovraTest.db"));
    const struct
    {
        const char *name;
        bool registerInstall;
        QString reason;
    } cases[] = {{"file missing", true, "找不到文件“" + path + "”"},
                 {"Dir empty", false, "没有设置安装目录"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        registerDir(c.registerInstall ? install : QString());
        EXPECT_FALSE(ConnectMainDataModule());
        EXPECT_FALSE(module.MainADOConnection->Connected());
        // Fatal on purpose, because the next lines index the first message.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "与数据库连接未成功，请检查数据库是否存在!\n" + c.reason);
        EXPECT_EQ(messages.shown[0].caption, "警告对话框");
        // SQLite by default creates a missing file when opening it, which would leave an empty
        // database here and hide the real problem.
        EXPECT_EQ(installFiles(), QStringList());
        // With an empty folder, joining folder and file name plainly would give a path in the root
        // directory.
        EXPECT_FALSE(QFile::exists("/KovraTest.db"));
    }
}

// A folder in the database's place exists, yet is none: the message says so
// instead of leaving the operator to look for a file that is there.
TEST_F(MainDataModuleTest, AFolderInTheFilesPlaceIsNamedAsOne)
{
    const QString path = QDir(install).filePath("KovraTest.db");
    ASSERT_TRUE(QDir().mkdir(path));
    registerDir(install);
    EXPECT_FALSE(ConnectMainDataModule());
    EXPECT_EQ(messages.texts(),
              QStringList({"与数据库连接未成功，请检查数据库是否存在!\n“" + QDir::toNativeSeparators(path) +
                           "”是一个文件夹，不是数据库文件"}));
    // The folder must still be there afterwards, neither removed nor replaced by a file.
    EXPECT_TRUE(QFileInfo(path).isDir());
}
