/*
 * Offers the sensors as a radio list and puts the chosen one in force across the settings, the
 * value board and the other views. Each show by the program refills the list together with slots_,
 * which maps a list position to a sensor slot. The OK button turns the checked item into its slot,
 * stops if a run owns the row, and otherwise calls PutLoadSensorInForce or PutDeforSensorInForce.
 * Both first pause the storing, then replace the sensor's values under a CalibrationLock, and
 * refresh the curve after the lock is released.
 */
#include "kovratest/settings/SelectSensorForms.h"

#include "common/SysPara.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/boards/DispLoadValueForm.h"
#include "kovratest/boards/RangeSwitch.h"
#include "kovratest/panel/ForceDial.h"
#include "kovratest/panel/PanelPages.h"
#include "kovratest/panel/TestCtrlNoStrokeForm.h"
#include "kovratest/settings/SensorSelection.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/CheckedButton.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString SensorChoiceWhat = QStringLiteral("更换传感器");
} // namespace

bool SensorChoiceRefused()
{
    return RefusedWhileRunOwnsRow(SensorChoiceWhat);
}

// The buttons share a group: an auto-exclusive button without siblings would
// uncheck itself when clicked again.
RadioGroup::RadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this))
{
}

// Deleting a radio button also takes it out of the group and the layout; the list is emptied
// afterwards so that no dangling pointer stays in it.
void RadioGroup::clear()
{
    for (QRadioButton *b : buttons_)
        delete b;
    buttons_.clear();
}

// The object name uses the list size before the button is appended, so it equals the item's index:
// the first is Item0.
void RadioGroup::addItem(const QString &text)
{
    auto *button = new QRadioButton(text, this);
    button->setObjectName(QStringLiteral("Item%1").arg(buttons_.size()));
    group_->addButton(button);
    layout_->addWidget(button);
    buttons_.push_back(button);
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < count() ? buttons_[size_t(index)]->text() : QString();
}

int RadioGroup::ItemIndex() const
{
    for (size_t k = 0; k < buttons_.size(); ++k)
        if (buttons_[k]->isChecked())
            return int(k);
    return -1;
}

// An index outside the list, such as -1, passes null on instead of reading past the buttons.
void RadioGroup::setItemIndex(int index)
{
    CheckOnly(group_, index >= 0 && index < count() ? buttons_[size_t(index)] : nullptr);
}

SelectSensorDialog::SelectSensorDialog(QWidget *owner, const char *objectName, const QString &caption,
                                       const char *groupName)
    : QDialog(owner)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    group_ = Named(new RadioGroup(QStringLiteral("请选择"), this), groupName);
    group_->setMinimumWidth(260);
    layout->addWidget(group_);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = Named(new QPushButton(QStringLiteral("确定"), this), "BitBtn1");
    BitBtn2 = Named(new QPushButton(QStringLiteral("取消"), this), "BitBtn2");
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    // The choice is carried out before the dialog closes. accept follows in every case, also when
    // nothing was selected or the choice was refused.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void SelectSensorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A refill on a spontaneous show, such as a restore from the task bar, would throw away a
    // selection the operator has not confirmed yet.
    if (!event->spontaneous())
        FormShow();
}

bool SelectSensorDialog::choiceRefused() const
{
    if (!TestRunOrEndStoring())
        return false;
    // 确定 closes the dialog, and a notice over it would go with it: the
    // operator learns of the refusal over the window the dialog stood over.
    ShowNotice(parentWidget() ? parentWidget()->window() : nullptr, RunOwnsRowText(SensorChoiceWhat),
               QStringLiteral("提示"), MsgIcon::Warning);
    return true;
}

// Returns the slot, not the list position: if the items carry slots 0 and 2, the second one gives
// 2. Without a checked item the result is -1.
int SelectSensorDialog::chosenSlot() const
{
    const int index = group_->ItemIndex();
    return index >= 0 && index < int(slots_.size()) ? slots_[size_t(index)] : -1;
}

namespace {

// The range pause goes up before anything of the old sensor is replaced, so
// that no stored sample is converted with half old and half new values.
void pauseStoring()
{
    // With a value board the pause is started through it; otherwise it is begun directly, so the
    // samples are held back either way.
    if (DispLoadValue)
        DispLoadValue->startSettlePause();
    else
        BeginRangeSettle();
}

// The items and their slots grow in the same loop, so position k names the same sensor in both;
// chosenSlot relies on that.
void fillGroup(RadioGroup &group, std::vector<int> &itemSlots, const std::vector<SensorItem> &items,
               int selected)
{
    group.clear();
    itemSlots.clear();
    for (const SensorItem &item : items) {
        group.addItem(item.text);
        itemSlots.push_back(item.slot);
    }
    group.setItemIndex(selected);
}

// Must run after TakeLoadSensor, since the dial's scale and the rate hint are made from the new
// full scale and maximum load.
void showLoadDial(const SYSPARA &sp)
{
    if (!TestCtrlNoStroke)
        return;
    ForceDial *dial = TestCtrlNoStroke->LoadShockwaveFlash;
    for (const QString &assignment : DialFlashVars(sp.LoadFullScale, sp.CurMaxLoad))
        dial->setFlashVars(assignment);
    TestCtrlNoStroke->LoadRateHintLabel->setText(LoadRateHintText(sp.CurMaxLoad));
    dial->setBackgroundColor(0xC0C0C0);
    dial->setFrameNum(0);
}

} // namespace

// Does not test for a running test; the dialog asks choiceRefused before calling it, and another
// caller must make its own check.
void PutLoadSensorInForce(int slot)
{
    SYSPARA &sp = *SysPara;
    pauseStoring();
    {
        // The new sensor's gains, its first range and the cleared zeros reach
        // the tick as one set.
        CalibrationLock calibration;
        // Comes first under the lock: the captions, the range button and the conversion below all
        // work on the values it puts into the settings.
        TakeLoadSensor(sp, slot);
        if (DispLoadValue) {
            const LoadSensorCaptions captions = LoadSensorCaptionsFor(sp.CurMaxLoad, sp.LoadFullScale);
            DispLoadValue->DispLoadStaticText->setText(captions.title);
            for (int r = 1; r <= LoadRangeCount; ++r)
                DispLoadValue->loadRangeButton(r)->setText(captions.ranges[size_t(r - 1)]);
            DispLoadValue->layoutLoadRow();
            // The new sensor starts in its first range, pressed only after the buttons carry their
            // new captions and the row is laid out.
            DispLoadValue->pressLoadRange(1);
        }
        ClearLoadSoftwareZeros(sp);
        // The old sensor's force and peak are numbers of the old unit: the peak
        // starts again at the force the new set reads.
        ConvertLoadOfNewSensor();
        // Without the board the peak is set directly to the force just converted, which is why the
        // conversion has to come first.
        if (DispLoadValue)
            DispLoadValue->FreshLoadPeakSpeedBtnClick();
        else
            fLoadPeak.store(fLoadValue.load());
    }
    // From here on only views and the hardware zeros are brought up to date; the lock is already
    // released, so this work does not hold up the tick.
    if (DispCurve)
        DispCurve->FormShow();
    // The board in use names its forces by the new unit now, not at its next show.
    if (TDataBoardFrame *board = DataBoardOf(sp.CurrentTestType))
        board->ShowUnitCaptions();
    showLoadDial(sp);
    WriteHardwareZeros(sp);
}

// Follows the same order as the force sensor: pause, then the exchange under the lock, then the
// curve. It resets no peak and touches neither the dial nor the data board.
void PutDeforSensorInForce(int slot)
{
    SYSPARA &sp = *SysPara;
    pauseStoring();
    {
        CalibrationLock calibration;
        TakeDeforSensor(sp, slot);
        if (DispLoadValue) {
            const auto captions = DeforSensorCaptionsFor(sp.DeforFullScale);
            for (int r = 1; r <= DeforRangeCount; ++r)
                DispLoadValue->deforRangeButton(r)->setText(captions[size_t(r - 1)]);
            // A row the board merged (a deformation measured elsewhere) stays one.
            const bool merged = DispLoadValue->deforRowMerged();
            // merged was read before this call, so the row's earlier form can be put back whatever
            // the new layout does to it.
            DispLoadValue->layoutDeforRow();
            if (merged)
                DispLoadValue->mergeDeforRow();
            DispLoadValue->pressDeforRange(1);
        }
        CentreDeforOffsetOnIsa(sp.CardType);
        ClearDeforSoftwareZeros(sp);
    }
    if (DispCurve)
        DispCurve->FormShow();
}

TSelectLoadSensor::TSelectLoadSensor(QWidget *owner)
    : SelectSensorDialog(owner, "SelectLoadSensor", QStringLiteral("选择力传感器"),
                         "SelectLoadSensorRadioGroup")
{
    // The same object as group_, under the name of this dialog; the base class creates and fills
    // it.
    SelectLoadSensorRadioGroup = group_;
}

void TSelectLoadSensor::FormShow()
{
    fillGroup(*group_, slots_, LoadSensorItems(*SysPara), SysPara->LoadSensorIndex);
}

void TSelectLoadSensor::BitBtn1Click()
{
    // The missing selection is tested first, so the operator sees no refusal notice when there was
    // nothing to carry out.
    const int slot = chosenSlot();
    if (slot < 0 || choiceRefused())
        return;
    PutLoadSensorInForce(slot);
}

TSelectDeforSensor::TSelectDeforSensor(QWidget *owner)
    : SelectSensorDialog(owner, "SelectDeforSensor", QStringLiteral("选择引伸计"),
                         "SelectDeforSensorRadioGroup")
{
    SelectDeforSensorRadioGroup = group_;
}

// The list is rebuilt from the settings at each show by the program, so sensors changed in the
// meantime appear and the one in use is preselected.
void TSelectDeforSensor::FormShow()
{
    fillGroup(*group_, slots_, DeforSensorItems(*SysPara), SysPara->DeforSensorIndex);
}

void TSelectDeforSensor::BitBtn1Click()
{
    // As with the force sensor, the slot is read before the refusal test; both returns leave the
    // sensor in use untouched.
    const int slot = chosenSlot();
    if (slot < 0 || choiceRefused())
        return;
    PutDeforSensorInForce(slot);
}
