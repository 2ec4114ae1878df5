/*
 * Works the analysis settings dialog as an operator would and checks what it shows, which keys its
 * fields take, and what reaches the settings records and the settings file. The fixture gives a
 * test its own installation folder, records and dialog; run passes a step to the modal loop, the
 * step fills controls and clicks a button, and the records are compared after ShowModal has
 * returned. The controls are filled from the records on showing, so a test changes a record before
 * run and types inside the step. The last tests cover the board's and the menu's ways to the
 * dialog and an optional screenshot.
 */
#include "kovratest/analysisboard/AnalyzeConfigParaForm.h"

#include "common/SettingsTestSupport.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/shell/MenuDialogs.h"
#include "kovratest/shell/ModalAnswers.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The member order matters: the folder, the message service and the records are in place before
// the dialog is built, and they outlive it because members are destroyed in reverse.
class AnalyzeConfigParaDialog : public ::testing::Test
{
protected:
    // Shows the start-up dialog modally and lets the step work it.
    int run(ModalAnswers::Step step)
    {
        // The answers live for one call, so a test may call run several times with a different
        // step. A step that leaves the dialog open still gets back here, with Rejected as the
        // result.
        ModalAnswers answers;
        answers.steps.push_back(std::move(step));
        return ShowModal(*dialog);
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        // Real key events pass through the field's key filter, which setText would bypass.
        // Clearing first means the filter judges the typed text alone, not the value shown before.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QString settingsFile() const { return folder.path("KovraTest.ini"); }

    TempInstallFolder folder;
    AnsweringMessageService messages;
    InstalledRecords records;
    SYSPARA &sys = records.sys;
    ANALYSISPARA &para = records.analysis;
    std::unique_ptr<TAnalyzeConfigPara> dialog = std::make_unique<TAnalyzeConfigPara>();
};

} // namespace

TEST_F(AnalyzeConfigParaDialog, ShowFillsEveryControlAndTheCaptionsFollowTheStandard)
{
    // Building the dialog also sets the global pointer, which the board's settings button depends
    // on.
    EXPECT_EQ(AnalyzeConfigPara, dialog.get());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "分析设置");
    EXPECT_EQ(dialog->size(), QSize(302, 449));
    sys.bCurveSlipMean = true;
    run([this](QDialog &) {
        EXPECT_EQ(dialog->ERadioGroupItemIndex(), 1);
        EXPECT_EQ(dialog->FirstForceEdit->text().toStdString(), "10");
        EXPECT_EQ(dialog->SecondForceEdit->text().toStdString(), "60");
        EXPECT_EQ(dialog->StrokeIntervalEdit->text().toStdString(), "0.5");
        EXPECT_EQ(dialog->EndPointForAEdit->text().toStdString(), "70.0");
        EXPECT_EQ(dialog->perMaxEdit->text().toStdString(), "45");
        EXPECT_EQ(dialog->UpYeildSwitchEdit->text().toStdString(), "20.0");
        EXPECT_EQ(dialog->RpComboBox->currentText().toStdString(), "0.2");
        EXPECT_EQ(dialog->Rp1ComboBox->currentText().toStdString(), "0.1");
        EXPECT_EQ(dialog->RtComboBox->currentText().toStdString(), "10.0");
        EXPECT_FALSE(dialog->CurveCutSpineCheckBox->isChecked());
        EXPECT_TRUE(dialog->CurveSlipMeanCheckBox->isChecked());
        EXPECT_FALSE(dialog->CurveInterCheckBox->isEnabled());
        EXPECT_EQ(dialog->PpLabel->text().toStdString(), "规定非比例延伸/压缩力点");
        EXPECT_EQ(dialog->PtLabel->text().toStdString(), "规定总延伸/压缩力点");
    });
    EXPECT_EQ(dialog->RpComboBox->count(), 6);
    // Changed between two showings of the same dialog: the captions have to be chosen on showing,
    // not once at construction.
    sys.bOldTensionStandard = true;
    run([this](QDialog &) {
        EXPECT_EQ(dialog->PpLabel->text().toStdString(), "规定非比例伸长/压缩力点");
        EXPECT_EQ(dialog->PtLabel->text().toStdString(), "规定总伸长/压缩力点");
    });
}

// The filter limits characters, not the value. "a5-.3.+" loses the letter, then the second point,
// then the plus because a sign is already there, which leaves "5-.3". That is still no number, so
// OK has to check the text again.
TEST_F(AnalyzeConfigParaDialog, KeyFiltersOnTheTwoPointsAndThePercentagesOnly)
{
    struct Case
    {
        QLineEdit *edit;
        const char *typed;
        const char *kept;
    };
    const Case cases[] = {
        // A letter is refused; one sign and one point each, anywhere in the text.
        {dialog->FirstForceEdit, "a5-.3.+", "5-.3"},
        {dialog->SecondForceEdit, "60x", "60"},
        {dialog->RpComboBox->lineEdit(), "x0.5.", "0.5"},
        {dialog->Rp1ComboBox->lineEdit(), "+1-", "+1"},
        {dialog->RtComboBox->lineEdit(), "1q0", "10"},
        // The other four take anything.
        {dialog->perMaxEdit, "4a", "4a"},
        {dialog->UpYeildSwitchEdit, "2b", "2b"},
        {dialog->StrokeIntervalEdit, "0..5", "0..5"},
        {dialog->EndPointForAEdit, "z", "z"},
    };
    for (const Case &c : cases) {
        type(c.edit, QString::fromLatin1(c.typed));
        // The object name tells which field failed, as the loop gives the cases no other label.
        EXPECT_EQ(c.edit->text().toStdString(), c.kept) << c.edit->objectName().toStdString();
    }
}

// The values entered differ from those the dialog shows at first, for example 15 against 10 and
// 0.25 against 0.5, so a control that is not stored makes its expectation fail.
TEST_F(AnalyzeConfigParaDialog, OkStoresEveryControlAndWritesTheSettingsFile)
{
    const int result = run([this](QDialog &) {
        dialog->SetERadioGroupItemIndex(0);
        type(dialog->FirstForceEdit, "15");
        type(dialog->SecondForceEdit, "55");
        type(dialog->StrokeIntervalEdit, "0.25");
        type(dialog->EndPointForAEdit, "65");
        type(dialog->perMaxEdit, "-40");
        type(dialog->UpYeildSwitchEdit, "30.5");
        // Setting the edit text directly skips the key filter, which has its own test.
        dialog->RpComboBox->setEditText("0.5");
        dialog->Rp1ComboBox->setEditText("1");
        dialog->RtComboBox->setEditText("5");
        dialog->CurveCutSpineCheckBox->setChecked(true);
        dialog->BitBtn1->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(para.ModulusMethod, 0);
    EXPECT_EQ(para.ModulusPoint1, 15);
    EXPECT_EQ(para.ModulusPoint2, 55);
    EXPECT_EQ(para.AInterval, 0.25);
    EXPECT_EQ(para.AEndPercent, 65);
    EXPECT_EQ(para.YieldStartPercent, -40); // stored as typed: no range check
    EXPECT_EQ(para.ReHThreshold, 30.5);
    EXPECT_EQ(para.Rp, 0.5);
    EXPECT_EQ(para.Rp1, 1);
    EXPECT_EQ(para.Rt, 5);
    EXPECT_TRUE(sys.bCurveCutSpine);
    EXPECT_FALSE(sys.bCurveSlipMean);
    // The -40 typed into perMaxEdit belongs to YieldStartPercent; MaxForcePercent must not pick it
    // up.
    EXPECT_EQ(para.MaxForcePercent, 15);

    // Read back through a new IniFile. The defaults passed here differ from the expected values,
    // so a missing key fails instead of passing by chance.
    const IniFile ini(settingsFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("分析"), QStringLiteral("弹模计算"), "").toStdString(), "0");
    EXPECT_EQ(ini.ReadString(QStringLiteral("分析"), QStringLiteral("弹模第1点"), "").toStdString(), "15");
    EXPECT_EQ(ini.ReadString(QStringLiteral("分析"), QStringLiteral("上屈服判定"), "").toStdString(), "-40");
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("分析"), QStringLiteral("Rp"), 0), 0.5);
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("分析"), QStringLiteral("A间隔"), 0), 0.25);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("System"), QStringLiteral("bCurveCutSpine"), false));
    EXPECT_TRUE(messages.shown.empty());
}

// OK is all or nothing: one unreadable field must keep the good ones out of the records too.
TEST_F(AnalyzeConfigParaDialog, ABadFieldStoresNothingAndKeepsTheDialogOpen)
{
    const ANALYSISPARA before = para;
    struct Case
    {
        const char *edit;
        const char *text;
        const char *message;
    };
    // The first two fields are read as integers and the last two as numbers, hence the two
    // wordings. A lone "-" or "." passes the key filter but does not convert, and an empty field
    // is refused as well.
    const Case cases[] = {
        {"perMaxEdit", "4a", "“4a”不是有效的整数!"},
        {"SecondForceEdit", "-", "“-”不是有效的整数!"},
        {"EndPointForAEdit", "", "“”不是有效的数字!"},
        {"RtComboBoxEdit", ".", "“.”不是有效的数字!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        // The service collects messages across the cases; without this the count of one below
        // would fail from the second case on.
        messages.shown.clear();
        // Noted inside the step, right after the click. The Rejected result alone could not tell a
        // refused OK from a dialog that had closed.
        bool open = false;
        const int result = run([&](QDialog &) {
            // Fields before and after the bad one change too; none is stored.
            type(dialog->FirstForceEdit, "33");
            type(dialog->StrokeIntervalEdit, "0.75");
            dialog->CurveCutSpineCheckBox->setChecked(true);
            dialog->findChild<QLineEdit *>(QString::fromLatin1(c.edit))->setText(QString::fromLatin1(c.text));
            dialog->BitBtn1->click();
            open = dialog->isVisible();
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(result, QDialog::Rejected);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text.toStdString(), c.message);
        EXPECT_EQ(para.ModulusPoint1, before.ModulusPoint1);
        EXPECT_EQ(para.AInterval, before.AInterval);
        EXPECT_EQ(para.YieldStartPercent, before.YieldStartPercent);
        EXPECT_FALSE(sys.bCurveCutSpine);
        EXPECT_FALSE(QFile::exists(settingsFile()));
    }
}

TEST_F(AnalyzeConfigParaDialog, CancelLeavesTheRecordsAndTheFileAlone)
{
    // A file with one key exists beforehand, so comparing its bytes shows up any rewrite, even one
    // that stores the same values.
    IniFile(settingsFile()).WriteString(QStringLiteral("分析"), QStringLiteral("Rp"), QStringLiteral("0.2"));
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const int result = run([this](QDialog &) {
        type(dialog->FirstForceEdit, "33");
        dialog->RpComboBox->setEditText("5");
        dialog->CurveSlipMeanCheckBox->setChecked(true);
        dialog->BitBtn2->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(para.ModulusPoint1, 10);
    EXPECT_EQ(para.Rp, 0.2);
    EXPECT_FALSE(sys.bCurveSlipMean);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // The next showing starts again from the records.
    run([this](QDialog &) { EXPECT_EQ(dialog->FirstForceEdit->text().toStdString(), "10"); });
}

TEST_F(AnalyzeConfigParaDialog, TheBoardShowsTheStartUpDialogAndTheMenuItsOwn)
{
    EnsureRes();
    TAnalyzeData board;
    ModalAnswers answers;
    QDialog *first = nullptr;
    QDialog *second = nullptr;
    // The steps are used in order: the first for the board's button, the second for the menu.
    answers.steps.push_back([&first](QDialog &d) { first = &d; });
    answers.steps.push_back([&second](QDialog &d) {
        second = &d;
        EXPECT_EQ(d.windowTitle().toStdString(), "分析设置");
    });
    board.SpeedButton1->click();
    EXPECT_TRUE(OpenOwnDialog("TAnalyzeConfigPara", &board));
    // Both dialogs carry the same object name, so the addresses have to tell them apart. The
    // second pointer is compared but not followed, since its dialog is gone by now.
    EXPECT_EQ(first, dialog.get());
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, dialog.get());
    EXPECT_EQ(answers.shown, (QStringList{"AnalyzeConfigPara", "AnalyzeConfigPara"}));
    // The menu's dialog is gone again; the start-up one stays the global one.
    EXPECT_EQ(AnalyzeConfigPara, dialog.get());
    EXPECT_EQ(board.findChildren<TAnalyzeConfigPara *>().size(), 0);
    // This fixture has no TearDown that releases the result record used with the board.
    ReleaseAnalysisResult();
}

// A picture of the dialog for a person to look at; runs only when
// KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb platform, or offscreen).
TEST_F(AnalyzeConfigParaDialog, Picture)
{
    // A variable that is set but empty skips the test as well.
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    dialog->show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    dialog->grab().save(out + QStringLiteral("/analysis-settings.png"));
    dialog->hide();
}
