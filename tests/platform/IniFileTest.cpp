#include "platform/IniFile.h"

#include "platform/Gbk.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("KovraTest.ini")); }

    void writeBytes(const QByteArray &bytes) const { ASSERT_TRUE(writeFileBytes(path(), bytes)); }
    QByteArray bytesOf() const { return fileBytes(path()); }

    QStringList filesInDir() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

// A hand-written file: a comment, blanks around "=", a quoted value, LF and
// CR LF line ends, Chinese names in GBK.
const QString kSample = QString::fromUtf8("; settings\r\n"
                                          "[System]\r\n"
                                          "MachineType = 2\r\n"
                                          "Title=\"  Kovra  \"\r\n"
                                          "\r\n"
                                          "[拉伸试验]\n"
                                          "预紧速度=5\r\n"
                                          "是否自动分离=0\r\n"
                                          "\r\n"
                                          "[curve]\r\n"
                                          "周期=400\r\n");

} // namespace

TEST_F(IniFileTest, LooksUpSectionsAndKeysWithoutRegardToCase)
{
    writeBytes(toGbk(kSample));
    const IniFile ini(path());
    struct Case
    {
        const char *section;
        const char *key;
        const char *expected;
    };
    const Case cases[] = {
        {"System", "MachineType", "2"},
        {"SYSTEM", "machinetype", "2"},
        {" System ", " MachineType ", "2"},
        {"System", "Title", "  Kovra  "}, // quotes removed, inner blanks kept
        {"拉伸试验", "预紧速度", "5"},
        {"拉伸试验", "是否自动分离", "0"},
        {"CURVE", "周期", "400"},
        {"System", "周期", "<default>"},
        {"Missing", "MachineType", "<default>"},
        {"System", "; settings", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "<default>").toStdString(),
            c.expected)
            << c.section << "/" << c.key;

    EXPECT_EQ(ini.ReadSections(), QStringList({"System", QString::fromUtf8("拉伸试验"), "curve"}));
    EXPECT_EQ(ini.ReadSection("system"), QStringList({"MachineType", "Title"}));
    EXPECT_TRUE(ini.SectionExists(QString::fromUtf8("拉伸试验")));
    EXPECT_TRUE(ini.ValueExists("System", "TITLE"));
    EXPECT_FALSE(ini.ValueExists("System", "Title2"));
}

TEST_F(IniFileTest, WritesReplaceInPlaceAppendKeysToTheirSectionAndSectionsToTheEnd)
{
    writeBytes(toGbk(kSample));
    IniFile ini(path());
    EXPECT_TRUE(ini.WriteString("system", "machinetype", "3"));
    EXPECT_TRUE(ini.WriteInteger("System", "nCtrlPeriod", 50));
    EXPECT_TRUE(ini.WriteString(QString::fromUtf8("拉伸试验"), QString::fromUtf8("分离速度"), "20"));
    EXPECT_TRUE(ini.WriteBool("Curve", QString::fromUtf8("坐标自适应"), true));
    EXPECT_TRUE(ini.WriteFloat("Step", "fAcSpeed", double(0.1f)));
    EXPECT_TRUE(ini.WriteBool("Step", "bAutoSplit", false));
    EXPECT_TRUE(ini.errorString().isEmpty());

    const QByteArray expected = toGbk(QString::fromUtf8("; settings\r\n"
                                                        "[System]\r\n"
                                                        "MachineType=3\r\n"
                                                        "Title=\"  Kovra  \"\r\n"
                                                        "nCtrlPeriod=50\r\n"
                                                        "\r\n"
                                                        "[拉伸试验]\r\n"
                                                        "预紧速度=5\r\n"
                                                        "是否自动分离=0\r\n"
                                                        "分离速度=20\r\n"
                                                        "\r\n"
                                                        "[curve]\r\n"
                                                        "周期=400\r\n"
                                                        "坐标自适应=1\r\n"
                                                        "[Step]\r\n"
                                                        "fAcSpeed=0.100000001490116\r\n"
                                                        "bAutoSplit=0\r\n"));
    const QByteArray written = bytesOf();
    EXPECT_EQ(written.toStdString(), expected.toStdString());
    // The Chinese names are GBK on disk: "[拉伸试验]" and "分离速度=20".
    EXPECT_TRUE(written.contains("[\xC0\xAD\xC9\xEC\xCA\xD4\xD1\xE9]\r\n"));
    EXPECT_TRUE(written.contains("\xB7\xD6\xC0\xEB\xCB\xD9\xB6\xC8=20\r\n"));
    EXPECT_EQ(float(ini.ReadFloat("Step", "fAcSpeed", 0)), 0.1f);
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndTheFirstWriteCreatesIt)
{
    IniFile ini(path());
    EXPECT_EQ(ini.ReadString("System", "Title", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("System", "nCtrlPeriod", 50), 50);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(ini.SectionExists("System"));
    EXPECT_TRUE(filesInDir().isEmpty());

    EXPECT_TRUE(ini.WriteString(QString::fromUtf8("显示"), QString::fromUtf8("周期"), "400"));
    EXPECT_EQ(bytesOf(), QByteArray("[\xCF\xD4\xCA\xBE]\r\n\xD6\xDC\xC6\xDA=400\r\n"));
    EXPECT_EQ(filesInDir(), QStringList({"KovraTest.ini"}));
}

TEST_F(IniFileTest, EraseSectionRemovesAllItsLinesAndNothingElse)
{
    writeBytes(toGbk(kSample + QString::fromUtf8("[System]\r\nExtra=1\r\n")));
    IniFile ini(path());
    EXPECT_TRUE(ini.EraseSection("SYSTEM"));
    EXPECT_EQ(bytesOf().toStdString(), toGbk(QString::fromUtf8("; settings\r\n"
                                                               "[拉伸试验]\r\n"
                                                               "预紧速度=5\r\n"
                                                               "是否自动分离=0\r\n"
                                                               "\r\n"
                                                               "[curve]\r\n"
                                                               "周期=400\r\n"))
                                           .toStdString());
    EXPECT_FALSE(ini.SectionExists("System"));
    EXPECT_EQ(ini.ReadInteger("System", "MachineType", -1), -1);

    const QByteArray before = bytesOf();
    EXPECT_TRUE(ini.EraseSection("NoSuchSection"));
    EXPECT_EQ(bytesOf(), before);
}

TEST_F(IniFileTest, SectionExistsOnlyWithKeys)
{
    writeBytes("[Empty]\r\n; only a comment\r\n[Full]\r\na=1\r\n");
    const IniFile ini(path());
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_TRUE(ini.SectionExists("full"));
    EXPECT_TRUE(ini.ValueExists("Full", "A"));
    EXPECT_FALSE(ini.ValueExists("Full", "b"));
    EXPECT_FALSE(ini.ValueExists("Empty", "a"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"Empty", "Full"}));
}

TEST_F(IniFileTest, NumbersAndFlagsFallBackToTheDefaultOnTextsTheyCannotRead)
{
    writeBytes("[V]\r\n"
               "int=12\r\nhex=0x1A\r\ndollar=$10\r\nneg=-3\r\nfraction=2.5\r\nword=abc\r\nempty=\r\n"
               "quoted=\" 7\"\r\nexp=1.5e2\r\ncomma=1,5\r\nzero=0\r\nyes=yes\r\n");
    const IniFile ini(path());
    struct Case
    {
        const char *key;
        int integer;    // default 99
        double number;  // default 9.5
        bool flagFalse; // default false
        bool flagTrue;  // default true
    };
    const Case cases[] = {
        {"int", 12, 12, true, true},        {"hex", 26, 9.5, true, true},
        {"dollar", 16, 9.5, true, true},    {"neg", -3, -3, true, true},
        {"fraction", 99, 2.5, false, true}, {"word", 99, 9.5, false, true},
        {"empty", 99, 9.5, false, true},    {"quoted", 7, 7, true, true},
        {"exp", 99, 150, false, true},      {"comma", 99, 9.5, false, true},
        {"zero", 0, 0, false, false},       {"yes", 99, 9.5, false, true},
        {"missing", 99, 9.5, false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ini.ReadInteger("V", c.key, 99), c.integer) << c.key;
        EXPECT_EQ(ini.ReadFloat("V", c.key, 9.5), c.number) << c.key;
        EXPECT_EQ(ini.ReadBool("V", c.key, false), c.flagFalse) << c.key;
        EXPECT_EQ(ini.ReadBool("V", c.key, true), c.flagTrue) << c.key;
    }
}

TEST_F(IniFileTest, EveryReadSeesWhatAnotherProgramWroteMeanwhile)
{
    IniFile ours(path());
    IniFile theirs(path());
    EXPECT_TRUE(ours.WriteInteger("System", "MachineType", 2));
    EXPECT_TRUE(theirs.WriteInteger("System", "MachineType", 5));
    EXPECT_EQ(ours.ReadInteger("System", "MachineType", 0), 5);
}

TEST_F(IniFileTest, ALineBreakInAValueCannotStartAKeyOrSection)
{
    IniFile ini(path());
    EXPECT_TRUE(ini.WriteString("S", "Title", "a\r\n[X]\nb=1"));
    EXPECT_EQ(ini.ReadString("S", "Title", ""), "a  [X] b=1");
    EXPECT_EQ(ini.ReadSections(), QStringList({"S"}));
    EXPECT_EQ(ini.ReadSection("S"), QStringList({"Title"}));
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileAndSaysSo)
{
    const QByteArray old = toGbk(kSample);
    writeBytes(old);
    IniFile ini(path());
    bool written = true;
    {
        const FileSizeLimit diskFull(old.size() + 8);
        written = ini.WriteString("System", "Title", QString(64, QLatin1Char('x')));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ini.errorString(), "Unable to write to " + path());
    EXPECT_EQ(bytesOf(), old);
    EXPECT_EQ(filesInDir(), QStringList({"KovraTest.ini"})); // no temporary file left behind

    EXPECT_TRUE(ini.WriteString("System", "Title", "ok"));
    EXPECT_TRUE(ini.errorString().isEmpty());
}

TEST_F(IniFileTest, WritesFailWhereNoFileCanBe)
{
    IniFile inMissingFolder(dir.filePath("no/such/KovraTest.ini"));
    EXPECT_FALSE(inMissingFolder.WriteInteger("System", "MachineType", 2));
    EXPECT_EQ(inMissingFolder.errorString(), "Unable to write to " + dir.filePath("no/such/KovraTest.ini"));
    EXPECT_TRUE(filesInDir().isEmpty());

    // A name that is taken by a folder reads as empty and is never replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("KovraTest.ini"));
    IniFile onFolder(path());
    EXPECT_EQ(onFolder.ReadInteger("System", "MachineType", 7), 7);
    EXPECT_FALSE(onFolder.WriteInteger("System", "MachineType", 2));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(IniFileTest, BatchReplacesTheFileOnceAtTheEnd)
{
    writeBytes(toGbk(kSample));
    const QByteArray old = bytesOf();
    IniFile ini(path());
    {
        IniFile::Batch batch(ini);
        EXPECT_TRUE(ini.WriteInteger("System", "MachineType", 3));
        {
            IniFile::Batch inner(ini);
            EXPECT_TRUE(ini.WriteFloat("Step", "fVoSpeed", 10));
            EXPECT_TRUE(inner.commit()); // the outer group still holds the write
        }
        EXPECT_TRUE(ini.EraseSection("curve"));
        EXPECT_EQ(ini.ReadInteger("System", "MachineType", 0), 3); // the group sees its own writes
        EXPECT_EQ(bytesOf(), old);
        EXPECT_EQ(IniFile(path()).ReadInteger("System", "MachineType", 0), 2);
    }
    const IniFile after(path());
    EXPECT_EQ(after.ReadInteger("System", "MachineType", 0), 3);
    EXPECT_EQ(after.ReadFloat("Step", "fVoSpeed", 0), 10);
    EXPECT_FALSE(after.SectionExists("curve"));
}

TEST_F(IniFileTest, FailedBatchLeavesTheOldFile)
{
    const QByteArray old = toGbk(kSample);
    writeBytes(old);
    IniFile ini(path());
    bool committed = true;
    {
        IniFile::Batch batch(ini);
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(ini.WriteInteger("Load", QStringLiteral("UpAdjust1_%1").arg(i), 10000));
        const FileSizeLimit diskFull(old.size() + 8);
        committed = batch.commit();
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(ini.errorString(), "Unable to write to " + path());
    EXPECT_EQ(bytesOf(), old);
    EXPECT_EQ(filesInDir(), QStringList({"KovraTest.ini"}));
}
