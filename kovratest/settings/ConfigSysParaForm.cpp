/*
 * Builds the system settings dialog, fills it from SysPara and TestPara, and writes it back. Each
 * showing runs FormShow, which walks the SettingsControls rows to set the controls and then
 * applies enabling, captions and layout by machine type. SaveBitBtnClick walks the same rows
 * twice: the first pass only converts, the second stores, so a text that fails leaves the records
 * as they were. Storing may also rescale the force-deformation chart and set the arming flag, and
 * the dialog closes once the settings file is written. The displacement position works apart from
 * this: it acts while the operator types.
 */
#include "kovratest/settings/ConfigSysParaForm.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/boards/CurveAxes.h"
#include "kovratest/boards/CurveScrollBar.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/OverloadDialogs.h"
#include "kovratest/settings/CalibrationDialog.h"
#include "kovratest/settings/ConfigSysParaFields.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

// The limits come first because the spans are taken from them: a StrainFullScale of 20 gives X
// limits 0 and 20 and a span of 20. The chart's own axes get the same ranges at the end, so a
// change of the range has to reach both places.
void StressStrainRescale(TDispCurve &curve, const SYSPARA &sys)
{
    curve.fLoadDeforYMax = float(sys.StressFullScale);
    curve.fLoadDeforYMin = 0;
    curve.fLoadDeforXMax = float(sys.StrainFullScale);
    curve.fLoadDeforXMin = 0;
    curve.fLoadDeforYSpan = curve.fLoadDeforYMax - curve.fLoadDeforYMin;
    curve.fLoadDeforXSpan = curve.fLoadDeforXMax - curve.fLoadDeforXMin;
    curve.fLoadDeforYTickStep = curve.fLoadDeforXSpan;
    curve.fLoadDeforXTickStep = curve.fLoadDeforXSpan;
    BuildZoomSteps(curve.fLoadDeforXZoomSteps, sys.StrainFullScale);
    BuildZoomSteps(curve.fLoadDeforYZoomSteps, sys.StressFullScale);

    curve.DrawLoadDeforChartGrid(QColor(128, 128, 128));
    curve.SetLoadDeforXAxisLabels(curve.fLoadDeforXMax, curve.fLoadDeforXMin);
    curve.SetLoadDeforYAxisLabels(curve.fLoadDeforYMax, curve.fLoadDeforYMin);

    // Position 0 and the hint 100％ belong to the unzoomed window. nLoadDeforYPageSize below
    // repeats the 1000 given to the bars, so the two change together.
    for (CurveScrollBar *bar : {curve.LoadDeforYAxisScrollBar, curve.LoadDeforXAxisScrollBar}) {
        bar->SetParams(1000, 1000, 1000);
        bar->SetPosition(0);
        bar->SetHint(QStringLiteral("100％"));
    }
    curve.nLoadDeforYPageSize = 1000;

    curve.LoadDeforChart->bottomAxis().setAutomatic(false);
    curve.LoadDeforChart->bottomAxis().setMinMax(0, sys.StrainFullScale);
    curve.LoadDeforChart->leftAxis().setAutomatic(false);
    curve.LoadDeforChart->leftAxis().setMinMax(0, sys.StressFullScale);
}

namespace {

// The force-deformation chart after 确定: with the stress-strain chart chosen
// its scale follows the shown row; an option switched draws the shown row's
// curve and marks again in the plane the row is drawn in now (a running
// test keeps the chart it started with).
void rescaleLoadDeforChart(const SYSPARA &sys, bool stressStrainBefore)
{
    // The setting is already stored when this runs, so it is compared with the value kept from
    // before the store pass. The row that carries the StressStrainRescale step must therefore not
    // come before the row of StressStrainCurve.
    const bool switched = sys.StressStrainCurve != stressStrainBefore;
    // With the option off before and after there is nothing to follow. Left on, it still goes on,
    // since the scale may need refreshing; just turned off, it goes on to give the chart its
    // force-deformation axes back.
    if (!DispCurve || (!sys.StressStrainCurve && !switched))
        return;
    // The chart is asked for its plane instead of the setting being read, because the two differ
    // when the option is switched during a test. StressStrainRescale reads the full scales from
    // sys, so the scale update has to run before it.
    if (DispCurve->DrawsStressStrain()) {
        UpdateStressStrainScale();
        StressStrainRescale(*DispCurve, sys);
        DispCurve->ShowLoadDeforCaptions();
    } else {
        DispCurve->SetupLoadDeforAxes();
    }
    if (!switched || bTestRunning.load())
        return;
    DispCurve->PlotLoadDeforSeries(nCurveCount.load());
    DispCurve->ShowAnalysisPoints();
}

} // namespace

// The order of the steps matters: the key filters, the placing of edits and the connections all
// use control pointers that hold nothing valid until the build functions have run. The font is set
// before the pages so that labels measured while building are measured in it.
TConfigSysPara::TConfigSysPara(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ConfigSysPara"));
    setWindowTitle(QStringLiteral("系统设置"));
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(327, 380);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 327, 340);
    buildSystemPage();
    buildDisplayPage();
    buildCurvePage();
    buildProtectionPage();
    buildSpringPage();
    buildOptionPage();
    PageControl1->setCurrentIndex(0);

    SaveBitBtn = new QPushButton(QStringLiteral("确定"), this);
    SaveBitBtn->setObjectName(QStringLiteral("SaveBitBtn"));
    SaveBitBtn->setGeometry(140, 348, 82, 26);
    // As the default button it is pressed by Enter from a line edit, which is why the key filters
    // are told to pass Enter on.
    SaveBitBtn->setDefault(true);
    CancelBitBtn = new QPushButton(QStringLiteral("取消"), this);
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setGeometry(234, 348, 82, 26);

    // An empty function set here later counts as written: the save then closes the dialog without
    // calling a writer.
    writeSettings = WriteCalibrationSettings;
    installKeyFilters();
    placeEditsInBlanks();
    connectHandlers();
}

// The radio buttons are connected through clicked, which setChecked does not emit. Their enabling
// after a fill therefore depends on applyEnabling calling the handlers itself.
void TConfigSysPara::connectHandlers()
{
    connect(SaveBitBtn, &QPushButton::clicked, this, &TConfigSysPara::SaveBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(RuptureValueRadioBtn, &QRadioButton::clicked, this, &TConfigSysPara::RuptureValueRadioBtnClick);
    connect(RuptureScaleRadioBtn, &QRadioButton::clicked, this, &TConfigSysPara::RuptureScaleRadioBtnClick);
    connect(RuptureValueToRadioBtn, &QRadioButton::clicked, this,
            &TConfigSysPara::RuptureValueToRadioBtnClick);
    // A check box set in code runs its handler as a click does.
    connect(LoadPrecisionStateCheck, &QCheckBox::toggled, this,
            &TConfigSysPara::LoadPrecisionStateCheckClick);
    connect(DeforPrecisionStateCheck, &QCheckBox::toggled, this,
            &TConfigSysPara::DeforPrecisionStateCheckClick);
    connect(StrokePrecisionStateCheck, &QCheckBox::toggled, this,
            &TConfigSysPara::StrokePrecisionStateCheckClick);
    connect(AutoJumpTwoCheckBox, &QCheckBox::toggled, this, &TConfigSysPara::AutoJumpTwoCheckBoxClick);
    connect(SendDataForNetCheckBox, &QCheckBox::toggled, this, &TConfigSysPara::SendDataForNetCheckBoxClick);
    connect(BrowseOverLoadBitBtn, &QPushButton::clicked, this, &TConfigSysPara::BrowseOverLoadBitBtnClick);
    // Only what the operator types moves the displacement zero, never the fill.
    connect(InitStrokeEdit, &QLineEdit::textEdited, this, &TConfigSysPara::InitStrokeEditChange);
}

void TConfigSysPara::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window
    // returns. Filling again there would overwrite what the operator has typed but not yet saved.
    if (event->spontaneous())
        return;
    CentreOnScreen(*this);
    FormShow();
}

// ---- Fill

namespace {

// A null name gives a null button, so callers can loop over all three slots of a row that has just
// two buttons. The search goes through nested children, so the page or box holding the button does
// not matter.
QRadioButton *radioNamed(QWidget *form, const char *name)
{
    return name ? form->findChild<QRadioButton *>(QString::fromLatin1(name)) : nullptr;
}

// The button a radio set's value checks, or -1 for none.
int radioIndexFor(const SettingsControl &row, int32_t value)
{
    // Under this rule 0, 2 and 7 all check the first button and 1 alone checks the second.
    if (row.radioRule == RadioRule::SecondForOne)
        return value == 1 ? 1 : 0;
    // The range test must precede the index into buttons. In a row with two buttons, value 2 is in
    // range but its slot is null, so the result is -1.
    return value >= 0 && value < 3 && row.buttons[size_t(value)] ? value : -1;
}

// A control of another class, or a null one, is passed over, since qobject_cast gives null for
// both.
void setText(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentText(text);
}

// For a control that is neither an edit nor a combo box the result is an empty text, which
// ParseSettingsText then treats by the row's emptyValue.
QString textOf(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    return {};
}

} // namespace

// The values go in first because the enabling rules read the check boxes just filled.
void TConfigSysPara::FormShow()
{
    fillValues();
    applyEnabling();
    applyCaptions();
    applyLayout();
}

void TConfigSysPara::fillValues()
{
    for (const SettingsControl &row : SettingsControls) {
        const SettingsFieldRef field = row.field(*SysPara, *TestPara);
        if (row.kind == SettingsControlKind::RadioButtons) {
            // std::get throws when the field is of another type, so a RadioButtons row must refer
            // to an int32_t and a CheckBox row to a bool.
            const int index = radioIndexFor(row, *std::get<int32_t *>(field));
            // A value without a button changes nothing here: the set keeps the state it had before
            // the fill.
            if (index >= 0)
                radioNamed(this, row.buttons[size_t(index)])->setChecked(true);
            continue;
        }
        // The row's name must belong to a control of this dialog, and for a CheckBox row to a
        // QCheckBox, as the static_cast below does not verify it.
        QWidget *control = findChild<QWidget *>(QString::fromLatin1(row.control));
        if (row.kind == SettingsControlKind::CheckBox)
            static_cast<QCheckBox *>(control)->setChecked(*std::get<bool *>(field));
        else
            setText(control, SettingsFieldText(row, field));
    }
    // Kept as the text to return to when an edit is refused during a test.
    initStrokeText_ = InitStrokeEdit->text();
}

void TConfigSysPara::applyEnabling()
{
    // The mode picks which of the break edits is open; a value outside 0 to 2 leaves their
    // enabling as it stands.
    switch (SysPara->RuptureMode) {
    case 0:
        RuptureValueRadioBtnClick();
        break;
    case 1:
        RuptureScaleRadioBtnClick();
        break;
    case 2:
        RuptureValueToRadioBtnClick();
        break;
    default:
        break;
    }
    // toggled is emitted just when the state changes. A box that already had the filled state ran
    // no handler, so the handlers are called here in any case.
    LoadPrecisionStateCheckClick();
    DeforPrecisionStateCheckClick();
    StrokePrecisionStateCheckClick();
    SendDataForNetCheckBoxClick();
    AutoJumpTwoCheckBoxClick();
}

void TConfigSysPara::applyCaptions()
{
    for (const auto &[name, caption] : SettingsCaptions(SysPara->MachineType, SysPara->CurMaxLoad)) {
        QWidget *control = findChild<QWidget *>(QString::fromLatin1(name));
        if (auto *l = qobject_cast<QLabel *>(control))
            l->setText(caption);
        else if (auto *b = qobject_cast<QAbstractButton *>(control))
            b->setText(caption);
    }
    // A new caption can be wider or narrower before its blanks, so the edits lying in them are
    // measured again.
    placeEditsInBlanks();
}

void TConfigSysPara::applyLayout()
{
    const int32_t machine = SysPara->MachineType;
    for (const SettingsLayoutRow &row : SettingsLayout) {
        const Shown shown = SettingsRowShown(row, machine);
        // Designed means hands off: the control keeps its present visibility and is not set to
        // shown.
        if (shown == Shown::Designed)
            continue;
        for (const char *name : row.controls)
            if (QWidget *control = findChild<QWidget *>(QString::fromLatin1(name)))
                control->setVisible(shown == Shown::Yes);
    }
    // Hiding the tab keeps the page, its controls and the indexes of the other pages, so the fill
    // and the save still find the spring edits by name.
    PageControl1->setTabVisible(PageControl1->indexOf(SpringParaTabSheet), SpringPageShown(machine));
    if (const auto unit = UnloadRateUnitText(machine))
        UnloadRateUnitLabel->setText(*unit);
}

// ---- Enabling rules

void TConfigSysPara::RuptureValueRadioBtnClick()
{
    // The three rupture handlers keep one rule: the edit of the chosen criterion is open and the
    // other two are shut. A shut edit keeps its text, and the save does not ask whether a control
    // is enabled before converting it.
    RuptureValueEdit->setEnabled(true);
    RuptureScaleEdit->setEnabled(false);
    RuptureValueToEdit->setEnabled(false);
}

void TConfigSysPara::RuptureScaleRadioBtnClick()
{
    RuptureScaleEdit->setEnabled(true);
    RuptureValueEdit->setEnabled(false);
    RuptureValueToEdit->setEnabled(false);
}

void TConfigSysPara::RuptureValueToRadioBtnClick()
{
    RuptureValueToEdit->setEnabled(true);
    RuptureValueEdit->setEnabled(false);
    RuptureScaleEdit->setEnabled(false);
}

void TConfigSysPara::LoadPrecisionStateCheckClick()
{
    // With the automatic box ticked the number of digits is not the operator's to choose, so the
    // combo box is shut.
    LoadPrecisionComboBox->setEnabled(!LoadPrecisionStateCheck->isChecked());
}

void TConfigSysPara::DeforPrecisionStateCheckClick()
{
    DeforPrecisionComboBox->setEnabled(!DeforPrecisionStateCheck->isChecked());
}

void TConfigSysPara::StrokePrecisionStateCheckClick()
{
    StrokePrecisionComboBox->setEnabled(!StrokePrecisionStateCheck->isChecked());
}

void TConfigSysPara::AutoJumpTwoCheckBoxClick()
{
    const bool on = AutoJumpTwoCheckBox->isChecked();
    for (QRadioButton *b :
         {AutoTakeDeforByDeforValueRadioBtn, AutoTakeDeforByLoadValueRadioBtn, AutoTakeDeforByCalRadioBtn})
        b->setEnabled(on);
}

void TConfigSysPara::SendDataForNetCheckBoxClick()
{
    IPAddrEdit->setEnabled(SendDataForNetCheckBox->isChecked());
}

void TConfigSysPara::BrowseOverLoadBitBtnClick()
{
    // The pointer destroys the browser as soon as the modal call ends. Left to its parent, one
    // more window would stay in memory for each click until the settings dialog itself is
    // destroyed.
    const std::unique_ptr<TBrowseOverLoadMessage> browser(new TBrowseOverLoadMessage(this));
    ShowModal(*browser);
}

void TConfigSysPara::InitStrokeEditChange()
{
    // Zeroing the displacement mid-test would cut the running curve.
    if (bTestRunning.load()) {
        MessageBox(QStringLiteral("试验正在进行，不能修改位移当前位置!"), QStringLiteral("提示"),
                   MsgButtons::Ok, MsgIcon::Warning);
        // setText does not emit textEdited, so putting the old text back does not call this
        // handler again.
        InitStrokeEdit->setText(initStrokeText_);
        return;
    }
    // This runs at each keystroke: typing 12 stores 1 and then 12, with the counts zeroed both
    // times. InitialStroke is written directly, so 取消 does not take it back.
    initStrokeText_ = InitStrokeEdit->text();
    ZeroStrokeCounts();
    if (const auto value = TypedFloat(InitStrokeEdit->text(), 0.0))
        SysPara->InitialStroke = *value;
}

// ---- Save

void TConfigSysPara::SaveBitBtnClick()
{
    SYSPARA &sys = *SysPara;
    TESTPARAMETER &test = *TestPara;

    // Every field is converted first: one that does not convert stores nothing.
    std::vector<SettingsValue> values;
    // Each row adds exactly one value or ends the save, which is what lets the second pass pair
    // values[k] with SettingsControls[k].
    values.reserve(SettingsControls.size());
    for (const SettingsControl &row : SettingsControls) {
        const SettingsFieldRef field = row.field(sys, test);
        if (row.kind == SettingsControlKind::RadioButtons) {
            int32_t value = *std::get<int32_t *>(field); // none checked: unchanged
            // The index of the checked button is the value under either radio rule. A SecondForOne
            // field holding 5 shows the first button and is therefore saved as 0.
            for (int k = 0; k < 3; ++k)
                if (QRadioButton *b = radioNamed(this, row.buttons[size_t(k)]); b && b->isChecked())
                    value = k;
            values.emplace_back(value);
            continue;
        }
        QWidget *control = findChild<QWidget *>(QString::fromLatin1(row.control));
        if (row.kind == SettingsControlKind::CheckBox) {
            values.emplace_back(static_cast<QCheckBox *>(control)->isChecked());
            continue;
        }
        const QString text = textOf(control);
        bool converted = false;
        try {
            SettingsValue value = ParseSettingsText(row, text);
            // A float field takes only what a float holds.
            if (const double *number = std::get_if<double>(&value);
                number && std::holds_alternative<float *>(field) && !NarrowToFloat(*number))
                throw EConvertError(NotANumberText(text));
            values.push_back(std::move(value));
            converted = true;
        } catch (const EConvertError &error) {
            ShowConvertError(error);
        } catch (const SettingsRangeError &error) {
            MessageBox(error.message, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
        }
        if (!converted) {
            // The page of the field that failed, with the focus on it.
            for (QWidget *w = control->parentWidget(); w; w = w->parentWidget())
                if (const int page = PageControl1->indexOf(w); page >= 0)
                    PageControl1->setCurrentIndex(page);
            // The page is brought forward first because a widget on a hidden page does not receive
            // the focus at once. For an edit in GroupBox3 the climb passes both boxes, whose index
            // is -1, and stops counting at SysTabSheet.
            control->setFocus();
            return;
        }
    }

    // Must be read before the store pass overwrites it.
    const bool stressStrainBefore = sys.StressStrainCurve;
    // The step after a row runs before later rows are stored, so it sees new values just for its
    // own row and those above it. Moving a row in the table can change what its step reads.
    for (size_t k = 0; k < SettingsControls.size(); ++k) {
        const SettingsControl &row = SettingsControls[k];
        StoreSettingsValue(row.field(sys, test), values[k]);
        switch (row.after) {
        case AfterStore::StressStrainRescale:
            rescaleLoadDeforChart(sys, stressStrainBefore);
            break;
        case AfterStore::ArmTakeDefor:
            // The flag is a separate copy of the setting; without this step it would keep its
            // state from before the save.
            bTakeDeforArmed.store(test.bAutoTakeDefor);
            break;
        case AfterStore::Nothing:
            break;
        }
    }
    // A file that could not be written has been reported; the dialog stays
    // open so that the operator may try again or cancel.
    if (writeSettings && !writeSettings())
        return;
    accept();
}
