// The machine-type and card-type set-up of the configuration window.
#include "kovradebug/KovraDebugForm.h"
#include "kovradebug/MachineTypeSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <vector>

namespace {

// An empty text leaves the label as it is. TextsOfMachineType fills maxDeforUnit for type 7 only,
// so for types 0 to 6 MaxDeforLabel is not touched.
void setText(QLabel *label, const QString &text)
{
    if (!text.isEmpty())
        label->setText(text);
}

} // namespace

void TKovraDebug::MachineTypeComboBoxChange()
{
    const int type = MachineTypeComboBox->currentIndex();
    // Stored before anything else, because DoubleSpaceCheckBoxClick and LoadRangeComboBoxChange
    // read the type from the record and not from the combo box. With nothing selected the index is
    // -1; the block below is then skipped.
    SysPara->MachineType = type;

    if (IsKnownMachineType(type)) {
        const MachineTypeTexts t = TextsOfMachineType(type);
        setText(UpLoadSoftwareAdjustLabel, t.upLabel);
        setText(DownLoadSoftwareAdjustLabel, t.downLabel);
        PageControl->setTabText(PageControl->indexOf(LoadTabSheet), t.loadPage);
        setText(MaxLoadUnitLabel, t.capacityUnit);
        PageControl->setTabText(PageControl->indexOf(StrokeTabSheet), t.strokePage);
        setText(StrokePerPulseUnitLabel, t.strokeUnit);
        StrokeRateGroupBox->setTitle(t.strokeRateGroup);
        setText(MinStrokeRateUnitLabel, t.strokeRateUnit);
        setText(MaxStrokeRateUnitLabel, t.strokeRateUnit);
        PageControl->setTabText(PageControl->indexOf(DeforTabSheet), t.deforPage);
        setText(MaxDeforLabel, t.maxDeforUnit);

        const auto downs = downLoadEdits();
        // The compression label and its edits are switched together, both by the table below and
        // by the step for type 5.
        std::vector<QWidget *> compressionRow{DownLoadSoftwareAdjustLabel};
        compressionRow.insert(compressionRow.end(), downs.begin(), downs.end());
        struct Target
        {
            SetupElement element;
            std::vector<QWidget *> widgets;
            // True when the widgets are pages of PageControl, which have to be shown and hidden
            // through their tab.
            bool page = false;
        } targets[] = {
            {SetupElement::OptionPage, {OptionTabSheet}, true},
            {SetupElement::StrokePage, {StrokeTabSheet}, true},
            {SetupElement::CtrolPage, {CtrolTabSheet}, true},
            {SetupElement::TestMethodPage, {TestMethodTabSheet}, true},
            {SetupElement::DeforPage, {DeforTabSheet}, true},
            {SetupElement::LargeDeforPage, {LargeDeforTabSheet}, true},
            {SetupElement::CompressionRow, compressionRow},
            {SetupElement::LoadDeforRates, {LoadRateGroupBox, DeforRateGroupBox}},
            {SetupElement::CtrlMode, {CtrlModeLabel, CtrlModeComboBox}},
            {SetupElement::DriveGroups, {MotorTypeGroupBox, PulseModeGroupBox}},
            {SetupElement::DoubleSpace, {DoubleSpaceCheckBox}},
            {SetupElement::CompressOptions,
             {CompressDeforCheckBox, CompressZeroLoadCheckBox, RuptureToStopCheckBox}},
            {SetupElement::AutoZeroStroke, {AutoZeroStrokeCheckBox}},
            {SetupElement::AreaGroup, {AreaGroupBox}},
            {SetupElement::StrokeToDefor, {StrokeToDeforCheckBox}},
            {SetupElement::UseLargeDefor, {UseLargeDeforCheckBox}},
            {SetupElement::GaugeLengthRow,
             {ExtensometerRangeLabel, ExtensometerRangeComboBox, ExtensometerRangeUnitLabel}},
            {SetupElement::SlippageStroke, {SlippageStrokeCheckBox}},
        };
        for (const Target &target : targets) {
            const Shown shown = ShownOnMachineType(target.element, type);
            if (shown == Shown::ByControlMode) {
                CtrlModeComboBoxChange(); // shows the groups on 脉冲, reset from the record
                continue;
            }
            // Keep leaves whatever visibility an earlier machine type or handler gave the widgets.
            if (shown == Shown::Keep)
                continue;
            for (QWidget *w : target.widgets) {
                // A page goes through its tab index, since hiding only the page widget would leave
                // its tab in the bar.
                if (target.page)
                    PageControl->setTabVisible(PageControl->indexOf(w), shown == Shown::Show);
                else
                    w->setVisible(shown == Shown::Show);
            }
        }
        // Few types touch these boxes: type 3 clears StrokeToDeforCheckBox and type 7 clears
        // AutoZeroStrokeCheckBox. Otherwise the tick stays.
        for (const auto &[element, box] : {std::pair{SetupElement::AutoZeroStroke, AutoZeroStrokeCheckBox},
                                           std::pair{SetupElement::StrokeToDefor, StrokeToDeforCheckBox}}) {
            const Tick tick = TickOnMachineType(element, type);
            if (tick != Tick::Keep)
                box->setChecked(tick == Tick::Check);
        }

        // Types 5 and 7 tick the box and type 6 clears it. setChecked does not emit clicked, so
        // the click handler is called by hand. This must follow the table loop: for type 7 the
        // table shows the compression row, and the ticked box then hides it again.
        if (type >= 5) {
            DoubleSpaceCheckBox->setChecked(type != 6);
            DoubleSpaceCheckBoxClick();
            if (type == 5) {
                for (QWidget *w : compressionRow)
                    w->setVisible(false);
            }
        }
    }

    // The table may have shown all six compression edits, so the range handlers run last and cut
    // the columns back to the selected range: for type 0 and range index 2, three stay visible.
    // Both handlers mark their combo box red, as for an edit by the user, so the mark is taken off
    // after each call.
    LoadRangeComboBoxChange();
    unmarkField(LoadRangeComboBox);
    DeforRangeComboBoxChange();
    unmarkField(DeforRangeComboBox);
}
