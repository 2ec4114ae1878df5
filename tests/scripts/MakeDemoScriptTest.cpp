// make-demo.sh with the build's tools, into an empty folder: the database, the
// templates and a control program that KovraTest's program page lists, and no
// scratch file of the tools left behind.

#include "common/ControlProgramFile.h"
#include "common/TestParameter.h"
#include "kovratest/panel/ProgramList.h"
#include "platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

QString runMakeDemo(const QString &dir)
{
    QProcess script;
    script.start("bash", {QStringLiteral(QT_TESTCASE_SOURCEDIR) + "/../scripts/make-demo.sh", dir,
                          QStringLiteral(QT_TESTCASE_BUILDDIR) + "/.."});
    if (!script.waitForFinished(300000))
        return QStringLiteral("make-demo.sh did not finish");
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return QString::fromLocal8Bit(script.readAllStandardError());
    return {};
}

} // namespace

TEST(MakeDemoScript, LaysTheDemonstrationProgramAndNoScratchFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir dir(temp.path());
    const QString error = runMakeDemo(dir.path());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // The tools ran: their database and templates are there, their scratch files are not.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("KovraTest.db")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Report/拉伸报告.frf")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Report/拉伸成批报告.xlsx")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("curve.bmp")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Report/tmp.frf")));

    // The program page offers the program and lists its steps, the stop last.
    ASSERT_EQ(ListControlPrograms(dir.filePath("Control")), QStringList{"演示程序"});
    const QString file = dir.filePath("Control/演示程序.prg");
    auto program = std::make_unique<TESTPARAMETER>();
    ASSERT_TRUE(ReadControlProgramFile(*program, file, KovraTestMissingSpringTCMode));
    EXPECT_EQ(program->LoadPlusDirect, 1);
    const std::vector<ProgramRowText> rows = ProgramListRows(*program, ProgramListMachine{0, false, 1, 100});
    const std::vector<std::vector<const char *>> expected = {
        {"<步骤1>  预加载", "等速位移, 速度: 5mm/min, 目标: 5mm, ", "当力值达到 0.5kN时跳转到<步骤2>"},
        {"<步骤2>  保载", "等速力, 速度: 0.2kN/s, 目标: 1kN, ", "当保持时间达到 10s时跳转到<步骤3>"},
        {"<步骤3>  拉断", "等速位移, 速度: 10mm/min, 目标: 100mm, ", "当试验力峰值下降 1kN时跳转到<步骤4>"},
        {"<步骤4>  ", "停止", ""},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].title, QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(rows[i].mode, QString::fromUtf8(expected[i][1]));
        EXPECT_EQ(rows[i].jump, QString::fromUtf8(expected[i][2]));
        EXPECT_EQ(rows[i].loop, "");
    }
    EXPECT_EQ(program->Step[program->Count - 1].ControlMode, ControlModeStop);
    EXPECT_EQ(program->Step[program->Count - 1].JumpOption, JumpOptionNone);

    // A second run keeps the program the operator changed.
    writeFileBytes(file, "[Steps]\r\nCount=0\r\n");
    const QString again = runMakeDemo(dir.path());
    ASSERT_TRUE(again.isEmpty()) << again.toStdString();
    EXPECT_EQ(fileBytes(file), QByteArray("[Steps]\r\nCount=0\r\n"));
}
