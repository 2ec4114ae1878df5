// The tuning windows' 保存 writes the settings file as the main window's own
// write does: its position, the live displacement and the analysis board's
// marks, with the tuning values in force.
#include "StartupFormsFixture.h"

#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/panel/TuningDialogs.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <functional>

namespace {

using TuningWindowsSave = StartupFormsFixture;

// The three windows save in turn in one running program, and the settings are read again after
// each save, so a window that drops or resets another part's keys fails under its own name in the
// trace.
TEST_F(TuningWindowsSave, SaveKeepsTheMainWindowsKeysAndTheTuningValues)
{
    startWith(0);
    frame->move(37, 41);
    ASSERT_NE(AnalyzeData, nullptr);
    // Pm is cleared while PeH keeps its check, so the file must hold 0 beside 1; a save that wrote
    // one state for both would fail.
    AnalyzeData->Row(BoardPoint::Pm).CheckBox->setChecked(false);
    fStrokeValue.store(12.5f);
    auto *pid = qobject_cast<TPIDParaAdjust *>(window("PIDParaAdjust"));
    auto *stepPid = qobject_cast<TStepMotorPIDParaAdjust *>(window("StepMotorPIDParaAdjust"));
    auto *stepMotor = qobject_cast<TAdjustStepMotor *>(window("AdjustStepMotor"));
    ASSERT_TRUE(pid && stepPid && stepMotor);

    // The lambdas hold references to the local pointers and run only in the loop below, after the
    // check above has ruled out null.
    const struct
    {
        const char *name;
        std::function<void()> tuneAndSave;
        const char *section, *key, *value;
    } cases[] = {
        {"PIDParaAdjust",
         [&] {
             pid->show();
             // The stored value is a tenth of the bar's position: 20 is expected as 2, and 25 in
             // the next case as 2.5.
             pid->bar("LoadPScrollBar")->setValue(20);
             pid->SaveBitBtn->click();
         },
         "负荷PID", "P", "2"},
        {"StepMotorPIDParaAdjust",
         [&] {
             stepPid->show();
             stepPid->bar("StepPScrollBar")->setValue(25);
             stepPid->SaveBitBtn->click();
         },
         "StepPID", "P", "2.5"},
        {"AdjustStepMotor",
         [&] {
             stepMotor->show();
             stepMotor->CtrlPeriodEdit->setText(QStringLiteral("40"));
             stepMotor->ApplayBitBtn->click();
             stepMotor->SpeedButton4->click();
             stepMotor->hide();
         },
         "System", "nCtrlPeriod", "40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.tuneAndSave();
        const IniFile ini(root + "/KovraTest.ini");
        const auto read = [&](const char *section, const char *key) {
            // The default "none" equals no expected value, so a key that was not written fails the
            // comparison.
            return ini.ReadString(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("none"))
                .toStdString();
        };
        EXPECT_EQ(read("布局", "主窗体左"), "37");
        EXPECT_EQ(read("布局", "主窗体上"), "41");
        EXPECT_EQ(read("分析", "PmChecked"), "0");
        EXPECT_EQ(read("分析", "PeHChecked"), "1");
        EXPECT_EQ(read("System", "InitialStroke"), "12.5");
        EXPECT_EQ(read(c.section, c.key), c.value);
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
