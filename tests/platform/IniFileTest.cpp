/*
 * Exercises IniFile on real files in a temporary folder: lookup, in-place edits, number parsing,
 * grouped writes, failed writes, concurrent writers and paths that are no plain file. Many of the
 * tests seed the file with raw bytes, work through IniFile, then compare raw bytes or the folder
 * listing, so that line ends, encoding and leftover files are checked as well as values. The batch
 * tests also look at the disk while a group is open or after it has failed. One test starts this
 * same executable twice as child writers, which get their file, section name and count from
 * environment variables.
 */
#include "platform/IniFile.h"

#include "platform/Gbk.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// of its own, which QTemporaryDir deletes when the fixture goes.
class IniFileTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works on an
    // invalid folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("KovraTest.ini")); }

    // ASSERT_TRUE returns only from this helper when it fails: the calling test is marked as
    // failed but runs on.
    void writeBytes(const QByteArray &bytes) const { ASSERT_TRUE(writeFileBytes(path(), bytes)); }
    QByteArray bytesOf() const { return fileBytes(path()); }

    // Names with a leading dot are left out, since QDir::Hidden is not set. A leftover such as
    // KovraTest.ini.tmp-ab12CD would be listed, so comparing with the one expected name also rules
    // out stray copies.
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
    // Outer blanks in the asked names are ignored as well as case. 周期 exists in [curve] but gives
    // the default for System, so a key is found only in its own section, and a comment line is no
    // key.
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

    // Names come back in file order and in the file's spelling: asking for "system" does not
    // change how its keys are listed.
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
    // The match ignores case, but the rewritten line keeps the file's spelling, MachineType, and
    // loses the blanks around the equals sign.
    EXPECT_TRUE(ini.WriteString("system", "machinetype", "3"));
    // A new key goes behind the last filled line of its section: nCtrlPeriod follows Title, and
    // the blank line stays in front of the next header.
    EXPECT_TRUE(ini.WriteInteger("System", "nCtrlPeriod", 50));
    EXPECT_TRUE(ini.WriteString(QString::fromUtf8("拉伸试验"), QString::fromUtf8("分离速度"), "20"));
    EXPECT_TRUE(ini.WriteBool("Curve", QString::fromUtf8("坐标自适应"), true));
    // 0.1f widened to double is written with 15 significant digits, 0.100000001490116, which is
    // enough for the read at the end to narrow back to exactly 0.1f.
    EXPECT_TRUE(ini.WriteFloat("Step", "fAcSpeed", double(0.1f)));
    EXPECT_TRUE(ini.WriteBool("Step", "bAutoSplit", false));
    EXPECT_TRUE(ini.errorString().isEmpty());

    // The [拉伸试验] header ended in a bare LF in the sample and ends in CR LF here, although no write
    // was aimed at that line.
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
    // Reading must not create the file: the folder is still empty after the four reads above.
    EXPECT_TRUE(filesInDir().isEmpty());

    EXPECT_TRUE(ini.WriteString(QString::fromUtf8("显示"), QString::fromUtf8("周期"), "400"));
    // The new file begins directly with the section header, without a byte order mark or a leading
    // blank line.
    EXPECT_EQ(bytesOf(), QByteArray("[\xCF\xD4\xCA\xBE]\r\n\xD6\xDC\xC6\xDA=400\r\n"));
    EXPECT_EQ(filesInDir(), QStringList({"KovraTest.ini"}));
}

TEST_F(IniFileTest, EraseSectionRemovesAllItsLinesAndNothingElse)
{
    // This adds a second [System] block at the end, so erasing has to remove both blocks, along
    // with the blank line that closed the first one.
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
    // Erasing a section that does not exist counts as success and leaves the bytes as they were.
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
    // ReadSections goes by headers alone, so it lists Empty even though SectionExists denies it
    // for want of a key.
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
    // 0x1A reads as 26 and $10 as 16, but only as integers; ReadFloat gives its default for both.
    // The value " 7" loses its quotes first and then its blank, so it reads as 7. A decimal comma
    // is not accepted.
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
        // The defaults 99 and 9.5 are stored under no key, so getting them back proves that the
        // text was not read as a number.
        EXPECT_EQ(ini.ReadInteger("V", c.key, 99), c.integer) << c.key;
        EXPECT_EQ(ini.ReadFloat("V", c.key, 9.5), c.number) << c.key;
        // Asking with both defaults tells a parsed flag from a fallback: equal results mean the
        // text was read, results that follow the default mean it was not. In these rows a flag is
        // read exactly where an integer is, with 0 as false and other integers as true, so 2.5 and
        // yes both fall back.
        EXPECT_EQ(ini.ReadBool("V", c.key, false), c.flagFalse) << c.key;
        EXPECT_EQ(ini.ReadBool("V", c.key, true), c.flagTrue) << c.key;
    }
}

TEST_F(IniFileTest, EveryReadSeesWhatAnotherProgramWroteMeanwhile)
{
    // Two objects on one path stand for two programs. The first must not answer from what it wrote
    // itself, or the last read would give 2.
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
    // Each CR and each LF becomes one blank, hence two blanks in front of [X] and one behind it.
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
        // The new value has 64 characters against 11 for the old one with its quotes, so the file
        // must grow by far more than the eight bytes of room left here. The block limits diskFull
        // to this one write.
        const FileSizeLimit diskFull(old.size() + 8);
        written = ini.WriteString("System", "Title", QString(64, QLatin1Char('x')));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ini.errorString(), "Unable to write to " + path());
    EXPECT_EQ(bytesOf(), old);
    EXPECT_EQ(filesInDir(), QStringList({"KovraTest.ini"})); // no temporary file left behind

    // The same object stays usable after a failure, and a write that succeeds clears the earlier
    // error text.
    EXPECT_TRUE(ini.WriteString("System", "Title", "ok"));
    EXPECT_TRUE(ini.errorString().isEmpty());
}

TEST_F(IniFileTest, WritesFailWhereNoFileCanBe)
{
    IniFile inMissingFolder(dir.filePath("no/such/KovraTest.ini"));
    EXPECT_FALSE(inMissingFolder.WriteInteger("System", "MachineType", 2));
    EXPECT_EQ(inMissingFolder.errorString(), "Unable to write to " + dir.filePath("no/such/KovraTest.ini"));
    // The missing folders "no" and "such" are not created on the way to the failed write.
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
        // From here to the end of the outer block the writes are held in memory, and the file on
        // disk keeps its old bytes.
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
        // A separate object on the same path is not part of the group and still reads the 2 that
        // is on disk.
        EXPECT_EQ(IniFile(path()).ReadInteger("System", "MachineType", 0), 2);
    }
    // The outer batch was never committed by a call: leaving its scope is what wrote all three
    // changes.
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
        // Inside a batch these writes report success, because nothing reaches the disk before the
        // commit. Each line adds at least 19 bytes, for example UpAdjust1_0=10000 with CR LF, so
        // twenty of them go far beyond the eight bytes allowed below.
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(ini.WriteInteger("Load", QStringLiteral("UpAdjust1_%1").arg(i), 10000));
        // Declared after batch, this limit is lifted before the batch is destroyed. The old bytes
        // found afterwards therefore also show that a failed commit is not tried again when the
        // batch ends.
        const FileSizeLimit diskFull(old.size() + 8);
        committed = batch.commit();
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(ini.errorString(), "Unable to write to " + path());
    EXPECT_EQ(bytesOf(), old);
    EXPECT_EQ(filesInDir(), QStringList({"KovraTest.ini"}));
}

// ---- Several writers, foreign bytes, paths that are no file, stale copies

TEST_F(IniFileTest, APassLaysOnlyItsOwnChangesOntoTheFileAsItIsAtCommit)
{
    writeBytes("[System]\r\nMachineType=2\r\nCurrentProgram=old\r\n");
    IniFile pass(path());
    {
        IniFile::Batch batch(pass);
        EXPECT_EQ(pass.ReadString("System", "CurrentProgram", ""), "old"); // the pass has read the file
        // Another program writes while the pass runs.
        EXPECT_TRUE(IniFile(path()).WriteString("System", "CurrentProgram", "new"));
        // Both foreign writes succeed while the batch is open, so an open batch does not lock
        // other writers out.
        EXPECT_TRUE(IniFile(path()).WriteString("Other", "Key", "1"));
        EXPECT_TRUE(pass.WriteInteger("System", "MachineType", 5));
        // The value equals what the pass read at its start, so it counts as no change, and the
        // commit must leave the other program's "new" in place.
        EXPECT_TRUE(pass.WriteString("System", "CurrentProgram", "old")); // unchanged in the pass
        EXPECT_TRUE(batch.commit());
    }
    const IniFile after(path());
    EXPECT_EQ(after.ReadInteger("System", "MachineType", 0), 5);
    EXPECT_EQ(after.ReadString("System", "CurrentProgram", ""), "new");
    EXPECT_EQ(after.ReadString("Other", "Key", ""), "1");
}

// Runs as a child process of the test below: writes its own keys one by one and
// records each write that reported success.
TEST(IniFileWriterChild, WritesItsKeys)
{
    // In an ordinary run of all tests this variable is empty and the test skips itself; the parent
    // test sets it for its children.
    const QString file = qEnvironmentVariable("KOVRA_INI_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "started by IniFileTest.TwoProcessesWritingDifferentKeysLoseNoWrite";
    const QString who = qEnvironmentVariable("KOVRA_INI_CHILD_NAME");
    const int count = qEnvironmentVariableIntValue("KOVRA_INI_CHILD_COUNT");
    IniFile ini(file);
    for (int i = 0; i < count; ++i) {
        // Alternate single writes and passes that read the file first.
        bool ok = false;
        if (i % 2 == 0) {
            ok = ini.WriteInteger(who, QStringLiteral("k%1").arg(i), i);
        } else {
            IniFile::Batch batch(ini);
            // Reading first gives the batch a view of the file that the other process may outdate
            // before the commit, which is the case where a write could get lost.
            ini.ReadSections();
            // WriteInteger alone proves nothing inside a batch; only a commit that returns true
            // means the key is on disk.
            ok = ini.WriteInteger(who, QStringLiteral("k%1").arg(i), i) && batch.commit();
        }
        if (ok)
            std::printf("ok %d\n", i);
    }
}

TEST_F(IniFileTest, TwoProcessesWritingDifferentKeysLoseNoWrite)
{
    constexpr int count = 150;
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char *name : {"A", "B"}) {
        auto process = std::make_unique<QProcess>();
        // Starting from the parent's environment keeps settings the child may need to run, such as
        // library paths or the Qt platform choice.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KOVRA_INI_CHILD_FILE", path());
        env.insert("KOVRA_INI_CHILD_NAME", name);
        env.insert("KOVRA_INI_CHILD_COUNT", QString::number(count));
        process->setProcessEnvironment(env);
        // Both children are started before either is waited for, so that their writes can overlap.
        process->start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=IniFileWriterChild.WritesItsKeys"});
        writers.push_back(std::move(process));
    }
    const IniFile after(path());
    for (size_t w = 0; w < writers.size(); ++w) {
        QProcess &process = *writers[w];
        // The limit is two minutes in milliseconds. If this or the next check fails, the test
        // returns and destroying the QProcess objects kills a child that is still running.
        ASSERT_TRUE(process.waitForFinished(120000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QString section = w == 0 ? "A" : "B";
        int reported = 0;
        // GoogleTest prints its own progress to the same stream, so only lines that begin with "ok
        // " count as reports.
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            if (!line.startsWith("ok "))
                continue;
            const int i = line.mid(3).toInt();
            ++reported;
            // While the keys of A are checked, B may still be writing; the keys of A must be found
            // all the same.
            EXPECT_EQ(after.ReadInteger(section, QStringLiteral("k%1").arg(i), -1), i) << "lost " << i;
        }
        // Without this check a child that reported no success would pass, since the loop would
        // have had nothing to compare.
        EXPECT_EQ(reported, count);
    }
    EXPECT_EQ(filesInDir(), QStringList({"KovraTest.ini"}));
}

TEST_F(IniFileTest, LinesAWriteDoesNotTouchKeepTheirBytes)
{
    // A technician's UTF-8 comment, a GB18030 four-byte character (U+20000),
    // a byte that is no GBK at all, LF and CR LF line ends.
    const QByteArray utf8Comment = "; \xE6\xA0\xA1\xE5\x87\x86 by the technician";
    const QByteArray fourByte = "Note=\x95\x32\x82\x36 \xFF";
    writeBytes("[System]\r\n" + utf8Comment + "\n" + fourByte + "\r\nMachineType=2\r\n");
    IniFile ini(path());
    EXPECT_TRUE(ini.WriteInteger("System", "MachineType", 3));
    // Apart from the line end after the comment, the untouched lines come back byte for byte.
    // Decoding them to text and encoding them again could not promise that, as the comment is
    // UTF-8 and \xFF is no GBK character.
    EXPECT_EQ(bytesOf(), "[System]\r\n" + utf8Comment + "\r\n" + fourByte + "\r\nMachineType=3\r\n");
    {
        IniFile::Batch batch(ini);
        EXPECT_TRUE(ini.WriteString("System", "Title", QString::fromUtf8("试验机")));
    }
    // The same holds for a write through a batch: the new title is encoded as GBK beside a comment
    // that stays UTF-8.
    EXPECT_EQ(bytesOf(), "[System]\r\n" + utf8Comment + "\r\n" + fourByte +
                             "\r\nMachineType=3\r\nTitle=\xCA\xD4\xD1\xE9\xBB\xFA\r\n");
}

// Runs `read` on another thread; a read that has not come back within the time
// fails the test (the thread is then left behind).
template <typename Read> bool returnsWithin(std::chrono::seconds limit, Read read)
{
    // The thread may outlive this function, so the promise is shared and the lambda holds its own
    // reference; a local promise could be gone when set_value is called.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The thread is detached because joining it would wait for the very read that may be blocked.
    std::thread([done, read] {
        read();
        done->set_value();
    }).detach();
    // A future taken from a promise does not block when it is destroyed, unlike one from
    // std::async, so the function really returns after the limit.
    return finished.wait_for(limit) == std::future_status::ready;
}

TEST_F(IniFileTest, PathsThatAreNoPlainFileReadAsUnreadableAtOnce)
{
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never comes to an end,
    // so a simple open and read would hang on either.
    for (const QString &target : {fifo, QStringLiteral("/dev/zero")}) {
        int value = 0;
        const bool returned = returnsWithin(std::chrono::seconds(10), [target, &value] {
            value = IniFile(target).ReadInteger("System", "MachineType", 7);
        });
        if (!returned && target == fifo) {
            // Free the blocked reader before failing, so the run can go on.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        ASSERT_TRUE(returned) << target.toStdString();
        EXPECT_EQ(value, 7) << target.toStdString();
    }
    IniFile onFifo(fifo);
    EXPECT_FALSE(onFifo.WriteInteger("System", "MachineType", 2));
    // Replacing the path with a newly written file would have turned the FIFO into a plain file.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

TEST_F(IniFileTest, StaleTemporaryCopiesAreRemovedAndNothingElse)
{
    const QStringList stale = {"KovraTest.ini.tmp-ab12CD", "a.prg.tmp-000000"};
    // A stale copy ends in ".tmp-" and exactly six characters, whatever stands before it, so
    // a.prg.tmp-000000 goes too. Here abc is too short, abcdefg too long, and 123456 lacks the
    // ".tmp-".
    const QStringList kept = {"KovraTest.ini", "KovraTest.ini.backup", "KovraTest.ini.tmp-abc",
                              "KovraTest.ini.tmp-abcdefg", "KovraTest.ini.123456"};
    for (const QString &name : stale + kept)
        ASSERT_TRUE(writeFileBytes(dir.filePath(name), "[S]\r\nk=1\r\n"));
    EXPECT_EQ(IniFile::RemoveStaleCopies(dir.path()), 2);
    QStringList left = filesInDir();
    QStringList expected = kept;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    // A folder that does not exist counts as nothing removed.
    EXPECT_EQ(IniFile::RemoveStaleCopies(dir.filePath("no-such-folder")), 0);
}

TEST_F(IniFileTest, AFileReachedThroughALinkStaysALink)
{
    const QString real = dir.filePath("real.ini");
    writeFileBytes(real, "[System]\r\nMachineType=2\r\n");
    ASSERT_TRUE(QFile::link(real, path()));
    IniFile ini(path());
    EXPECT_TRUE(ini.WriteInteger("System", "MachineType", 4));
    // Putting a new file at the link's own path would leave a plain file there and real.ini still
    // at 2, so both the link and the target's bytes are checked.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(fileBytes(real), "[System]\r\nMachineType=4\r\n");
}
