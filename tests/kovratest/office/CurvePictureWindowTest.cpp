/*
 * Drives the report window and its curve settings dialog through their real widgets, with the
 * drawing data and the open record set supplied by the fixture. A chosen curve type reaches the
 * picture in two ways: a single picture takes the board's series through the boardSeries callback,
 * while a batch reads the stored curve of the records. The caption on the force-deformation button
 * has to agree with what ReadBatchCurves decides for the same records, so both are asked side by
 * side. The settings dialog is run by a scripted answer in place of an operator, and its results
 * are looked for in the shared settings and in the ini file. Much of the state is global, so the
 * order of the steps within a test matters.
 */
#include "kovratest/office/OfficeFixture.h"

#include "ScopedValue.h"
#include "kovratest/analysis/AnalysisResult.h"

#include "kovratest/office/ConfigPrintCurveForm.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "platform/Chart.h"
#include "platform/ModalDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The window's callback captures this fixture and reads series from it. Because board and series
// are declared before window, they are destroyed after it and the callback never outlives them.
class CurvePictureWindow : public OfficeFixture
{
protected:
    void SetUp() override
    {
        OfficeFixture::SetUp();
        window = std::make_unique<TPrintReportTemplet>();
        for (int i = 0; i < 4; ++i)
            series[i] = board.addSeries(SeriesKind::Line);
        // The enum value is used directly as the index, so the four series must stay in the order
        // of OfficeCurveType, and a type with a value above 3 would read past the array.
        window->boardSeries = [this](OfficeCurveType type) { return series[int(type)]; };
    }
    QString picture() const { return install.path("curve.bmp"); }

    Chart board;
    ChartSeries *series[4]{};
    std::unique_ptr<TPrintReportTemplet> window;
};

} // namespace

TEST_F(CurvePictureWindow, CurveControlsShowTheSettingsAndTheBoxStoresTheOption)
{
    // Constructing the window has to set the global pointer of this name to it.
    EXPECT_EQ(PrintReportTemplet, window.get());
    EXPECT_EQ(window->CurveGroupBox->title(), "曲线类型");
    EXPECT_TRUE(window->LoadTimeRadioButton->isChecked());
    EXPECT_EQ(window->ConfigCurveBtn->text(), "更多配置...");
    // The shown row draws stress against strain with an area and a gauge
    // length, else force against deformation.
    ANALYSISRESULT row{};
    const ScopedValue shown(AnalysisResult, &row);
    // With the mode on, an all-zero row still gives the force caption: the mode alone is not
    // enough.
    sys.StressStrainCurve = true;
    report.OfficePrintCurve = true;
    window->FormShow();
    EXPECT_EQ(window->LoadDeforRadioButton->text(), "力-变形");
    // The global points at this local row, so writing to it here is enough for the next FormShow
    // to pick up the new sizes.
    row.fSo = 78.54f;
    row.fLo = 50;
    window->FormShow();
    EXPECT_EQ(window->LoadDeforRadioButton->text(), "应力-应变");
    EXPECT_TRUE(window->PrintCurveCheckBox->isChecked());
    // click() acts as the operator does: it turns the checked box off, and the option must follow
    // at once, without another FormShow.
    window->PrintCurveCheckBox->click();
    EXPECT_FALSE(report.OfficePrintCurve);
    // The row still has its area and gauge length, so this shows that switching the mode off is by
    // itself enough to bring the force caption back.
    sys.StressStrainCurve = false;
    window->FormShow();
    EXPECT_EQ(window->LoadDeforRadioButton->text(), "力-变形");
    EXPECT_FALSE(window->PrintCurveCheckBox->isChecked());

    EXPECT_FLOAT_EQ(TPrintReportTemplet::NiceAxisMax(12.5f), 15);
    EXPECT_EQ(TPrintReportTemplet::CurveColorOf(3), QColor(0, 128, 0));
    EXPECT_EQ(TPrintReportTemplet::CurveColorOf(16), QColor(Qt::black));
    // 4000000000 does not fit a signed 32-bit int and would wrap to -294967296, so an index
    // compared as signed would pass an upper bound check. It must give black just as 16 does, the
    // first place past the coloured ones.
    EXPECT_EQ(TPrintReportTemplet::CurveColorOf(4000000000u), QColor(Qt::black));
}

TEST_F(CurvePictureWindow, SingleAndBatchPicturesFollowTheChosenType)
{
    // Six points, because a single picture draws no curve for four points or fewer.
    for (int i = 0; i < 6; ++i) {
        series[2]->addXY(i, i);           // force against deformation
        series[0]->addXY(i, 100.0 - i);   // force against time
    }
    // SaveCurvePicture takes the size from the shared report settings, so these must be set before
    // it is called.
    report.Width = 200;
    report.Height = 150;
    window->LoadDeforRadioButton->setChecked(true);
    window->SaveCurvePicture();
    EXPECT_EQ(QImage(picture()).size(), QSize(200, 150));
    EXPECT_GT(pixelsOf(QImage(picture()), Qt::red), 20);

    // No button checked: no picture is made.
    QFile::remove(picture());
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity has to
    // be off for the state with no choice to exist at all.
    window->LoadDeforRadioButton->setAutoExclusive(false);
    window->LoadDeforRadioButton->setChecked(false);
    ASSERT_FALSE(window->CurveType());
    window->SaveCurvePicture();
    EXPECT_FALSE(QFile::exists(picture()));
    // Exclusivity comes back before the next button is checked, so that the window is again in the
    // state an operator can reach.
    window->LoadDeforRadioButton->setAutoExclusive(true);

    window->DeforTimeRadioButton->setChecked(true);
    // The one record holds only two points, and the batch picture must still show red: the minimum
    // number of points of the single picture does not apply here.
    openRecords({curveBytes({{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}})});
    window->SaveBatchCurvePicture();
    const QImage batch(picture());
    EXPECT_EQ(batch.size(), QSize(200, 150));
    EXPECT_EQ(bitsPerPixel(picture()), 24);
    EXPECT_GT(pixelsOf(batch, Qt::red), 5);
    EXPECT_EQ(module.testADOQuery->RecNo(), 1);
}

TEST_F(CurvePictureWindow, TheBatchCaptionFollowsTheRecordsThatHaveACurve)
{
    // Two tested rows with an area and a gauge length, and the board's set-up
    // row without a curve or results; the shown row is the set-up row.
    const QByteArray curve = curveBytes({{1, 0.1f, 0.5f, 10, 1, 2}, {3, 0.2f, 0.4f, 30, 2, 1}});
    openRecords({curve, curve, QByteArray()});
    RecordSet &set = *module.testADOQuery;
    ANALYSISRESULT sized{};
    sized.fSo = 78.54f;
    sized.fLo = 50;
    // Record numbers start at 1. Only rows 1 and 2 get results, which leaves row 3 as the one
    // without a curve or sizes.
    for (int r = 1; r <= 2; ++r) {
        set.SetRecNo(r);
        set.Edit();
        set.FieldByName("analysis").SetAsBytes(AnalysisResultBytes(sized));
        set.Post();
    }
    set.SetRecNo(3);
    ANALYSISRESULT shownRow{};
    const ScopedValue shown(AnalysisResult, &shownRow);
    const ScopedValue chosen(TypeForTestData, 2);
    sys.StressStrainCurve = true;
    // A change typed into the shown row and a waiting test on it: the caption
    // neither posts nor leaves the row.
    set.Edit();
    set.FieldByName("批号").SetAsString("typed");
    bool asked = false;
    // The gate refuses to let go of this row and notes that it was asked. If working out the
    // caption moved through the records with this cursor, asked would become true.
    set.SetLeaveGate(set.Bookmark(), [&asked] {
        asked = true;
        return false;
    });
    const auto caption = [this] { return window->LoadDeforRadioButton->text(); };

    window->FormShow();
    EXPECT_TRUE(window->MultiReportRadioBtn->isChecked());
    EXPECT_EQ(caption(), "应力-应变");
    // Changing the report kind must refresh the caption through the button's own signal, since
    // FormShow is not called again.
    window->SingleReportRadioBtn->setChecked(true);
    EXPECT_EQ(caption(), "力-变形"); // the shown row's chart, as before
    window->MultiReportRadioBtn->setChecked(true);
    EXPECT_EQ(caption(), "应力-应变");
    EXPECT_FALSE(asked);
    EXPECT_EQ(set.RecNo(), 3);
    EXPECT_EQ(set.GetState(), RecordSet::State::Edit);
    EXPECT_EQ(set.FieldByName("批号").AsString(), "typed");
    // The gate goes first, because it would hold the cursor on row 3 during the reads and moves
    // that follow. Cancel then drops the typed text.
    set.SetLeaveGate(0, {});
    set.Cancel();

    BatchCurves batch = ReadBatchCurves(OfficeCurveType::LoadDefor, set, sys);
    EXPECT_TRUE(batch.stressStrain);
    EXPECT_EQ(batch.curves[0].xs, (std::vector<double>{1, 2})); // strain
    // A record without a curve keeps an empty entry in the batch and has no say in whether the
    // batch is stress over strain.
    EXPECT_TRUE(batch.curves[2].xs.empty());

    // A tested row without an area: the whole batch is force over deformation.
    set.Append();
    set.FieldByName("curve").SetAsBytes(curve);
    set.Post();
    set.SetRecNo(3);
    // Checking a button that is already checked emits nothing, so the choice goes to single and
    // back to make the window work out the caption again for the four records.
    window->SingleReportRadioBtn->setChecked(true);
    window->MultiReportRadioBtn->setChecked(true);
    EXPECT_EQ(caption(), "力-变形");
    batch = ReadBatchCurves(OfficeCurveType::LoadDefor, set, sys);
    EXPECT_FALSE(batch.stressStrain);
    // The expected values are float literals widened to double, as the stored ones are; a plain
    // 0.1 would differ from 0.1f and fail.
    EXPECT_EQ(batch.curves[0].xs, (std::vector<double>{0.1f, 0.2f})); // deformation

    // Curves that hold no point that can be read draw force over deformation.
    openRecords({QByteArray(), QByteArray("no curve"), curveBytes({})});
    // All three rows get an area and a gauge length, so the only thing left that can keep the
    // batch on force over deformation is the lack of readable points.
    for (int r = 1; r <= 3; ++r) {
        set.SetRecNo(r);
        set.Edit();
        set.FieldByName("analysis").SetAsBytes(AnalysisResultBytes(sized));
        set.Post();
    }
    window->FormShow();
    EXPECT_EQ(caption(), "力-变形");
    EXPECT_FALSE(ReadBatchCurves(OfficeCurveType::LoadDefor, set, sys).stressStrain);
}

namespace {

// Answers the settings dialog: fills the edits given, presses 确定 or 取消.
struct DialogAnswer
{
    QStringList texts; // Left, Top, Width, Height, X, Y; empty keeps the shown text
    bool ok = true;
    // Filled by the runner with the six texts as the dialog first showed them, before any is
    // replaced.
    QStringList shown;
    int result = 0;
};

} // namespace

TEST_F(CurvePictureWindow, SettingsDialogShowsFiltersAndStoresOnOk)
{
    // The old Width=1 makes the later write visible: Width=320 can only be in the file if OK wrote
    // it.
    writeGbkFile(install.path("KovraTest.ini"), "[报表]\r\nWidth=1\r\n");
    DialogAnswer answer;
    // The answer is captured by reference, so changing it between clicks scripts the next run of
    // the dialog.
    ScopedModalRunner runner([&answer](QDialog &d) {
        // The cast is unchecked, so only the settings dialog may be run while this runner is in
        // force.
        auto &dialog = static_cast<TConfigPrintCurve &>(d);
        dialog.FormShow();
        // The order must match that of DialogAnswer::texts, since both are walked with one index.
        QLineEdit *edits[] = {dialog.LeftEdit,   dialog.TopEdit,           dialog.WidthEdit,
                              dialog.HeightEdit, dialog.XAxisIntervalEdit, dialog.YAxisIntervalEdit};
        answer.shown.clear();
        for (int i = 0; i < 6; ++i) {
            answer.shown << edits[i]->text();
            // The test is for null, not for empty: QString() or a missing entry leaves the field
            // as shown, while "" is typed in and clears it.
            if (i < answer.texts.size() && !answer.texts[i].isNull())
                edits[i]->setText(answer.texts[i]);
        }
        if (answer.ok)
            dialog.SaveBitBtnClick();
        else
            dialog.reject();
        answer.result = dialog.result();
        return dialog.result();
    });
    window->ConfigCurveBtnClick();
    EXPECT_EQ(answer.shown, QStringList({"5", "5", "320", "260", "0.5", "10.0"}));
    // OK without changes writes the settings file all the same.
    EXPECT_TRUE(readGbkFile(install.path("KovraTest.ini")).contains("Width=320\r\n"));

    // Zero is a valid entry for a position and for an interval and must be stored like any other
    // number.
    answer.texts = {"12", "0", "640", "480", "0", "2.25"};
    window->ConfigCurveBtnClick();
    EXPECT_EQ(std::vector<int>({report.Left, report.Top, report.Width, report.Height}),
              std::vector<int>({12, 0, 640, 480}));
    EXPECT_EQ(fXAxisInterval, 0.0f);
    EXPECT_EQ(fYAxisInterval, 2.25f);
    const QString ini = readGbkFile(install.path("KovraTest.ini"));
    EXPECT_TRUE(ini.contains("Width=640\r\n") && ini.contains("Top=0\r\n")) << ini.toStdString();

    // A field that does not convert: message, focus, nothing stored or written.
    const QString before = readGbkFile(install.path("KovraTest.ini"));
    for (const QStringList &bad : {QStringList{"", QString(), QString(), QString(), QString(), QString()},
                                   QStringList{QString(), QString(), QString(), QString(), QString(), "."}}) {
        answer.texts = bad;
        window->ConfigCurveBtnClick();
        EXPECT_NE(answer.result, QDialog::Accepted);
    }
    // One message for each of the two refused entries, and none from the earlier successful runs.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(report.Left, 12);
    EXPECT_EQ(fYAxisInterval, 2.25f);
    EXPECT_EQ(readGbkFile(install.path("KovraTest.ini")), before);

    // Cancel stores nothing.
    answer.texts = {"99"};
    answer.ok = false;
    window->ConfigCurveBtnClick();
    EXPECT_EQ(report.Left, 12);
    EXPECT_EQ(readGbkFile(install.path("KovraTest.ini")), before);
}

TEST_F(CurvePictureWindow, SettingsDialogKeyFilters)
{
    TConfigPrintCurve dialog;
    dialog.show();
    dialog.FormShow();
    // Whole-number fields drop letters, signs and points, so "a-1.2" leaves 12. Interval fields
    // keep the first point only, so "a-1.2.5" becomes 1.25.
    const struct
    {
        QLineEdit *edit;
        const char *typed;
        const char *expected;
    } cases[] = {{dialog.LeftEdit, "a-1.2", "12"},     {dialog.WidthEdit, "3.5", "35"},
                 {dialog.XAxisIntervalEdit, "a-1.2.5", "1.25"}, {dialog.YAxisIntervalEdit, "x0.5.", "0.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->clear();
        c.edit->setFocus();
        QTest::keyClicks(c.edit, c.typed);
        EXPECT_EQ(c.edit->text(), c.expected);
    }
    // A decimal point that was deleted can be typed again.
    dialog.YAxisIntervalEdit->setText("0");
    // The text goes from 0 to "0.", back to 0 and then to 0.5. A filter that remembered having
    // seen a point, instead of looking at the current text, would end with 05.
    dialog.YAxisIntervalEdit->setCursorPosition(1);
    QTest::keyClicks(dialog.YAxisIntervalEdit, ".");
    QTest::keyClick(dialog.YAxisIntervalEdit, Qt::Key_Backspace);
    QTest::keyClicks(dialog.YAxisIntervalEdit, ".5");
    EXPECT_EQ(dialog.YAxisIntervalEdit->text(), "0.5");
    EXPECT_EQ(dialog.windowTitle(), "曲线配置");
    EXPECT_EQ(dialog.size(), QSize(268, 136));
    dialog.hide();
}
