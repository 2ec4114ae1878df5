/*
 * Builds the table that ties the controls of the configuration window to pointers into the
 * parameter record, and moves values across it in both directions. PageFields makes the rows,
 * FillPageField puts a record value into its control, and ReadPageField converts the control's
 * content to a PageValue without touching the record. StorePageValue then writes that value
 * through the row's pointer. Since reading and storing are separate, a caller can convert the rows
 * and look for errors before it changes the record. The rows hold raw pointers, so the form and
 * its record must outlive the table.
 */
#include "kovradebug/PageFields.h"

#include "common/CodeTables.h"
#include "kovradebug/KovraDebugForm.h"
#include "platform/NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace {

const QString Decimals7 = QStringLiteral("#0.0######");

// Sets only what the kinds have in common; radios, listRow, emptyValue and afterFill keep their
// defaults until PageFields changes them. The pointer type must suit the kind, because
// FillPageField takes it out with std::get, which throws std::bad_variant_access on a mismatch.
PageField row(PageField::Kind kind, QWidget *control, const char *caption,
              std::variant<int32_t *, bool *, double *, QString *> field)
{
    PageField f;
    f.kind = kind;
    f.control = control;
    f.caption = QString::fromUtf8(caption);
    f.field = field;
    // A Float row that needs another format overwrites this one after it was added, as the row of
    // MaxLargeDeforEdit does.
    if (kind == PageField::Kind::Float)
        f.format = Decimals7;
    return f;
}

// Lets a Text, Float or Int row sit on a line edit or a combo box alike;
// LargeDeforPrecisionComboBox is an Int row on a combo. Another widget gives an empty text.
QString controlText(QWidget *control)
{
    if (auto *e = qobject_cast<QLineEdit *>(control))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(control))
        return c->currentText();
    return {};
}

// On a combo that is not editable, setCurrentText only selects an entry with that text; without a
// match the selection stays.
void setControlText(QWidget *control, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(control))
        c->setCurrentText(text);
}

} // namespace

std::vector<PageField> PageFields(TKovraDebug &w)
{
    using K = PageField::Kind;
    using S = PageField::FillStep;
    // The rows point into this record, so SysPara must be set before the call, and a table built
    // earlier goes stale if the record is replaced.
    SYSPARA &s = *w.SysPara;
    std::vector<PageField> t;
    // The returned reference holds only until the next add, since push_back may move the rows.
    // Finish one row before adding another.
    auto add = [&t](PageField f) -> PageField & {
        t.push_back(std::move(f));
        return t.back();
    };

    add(row(K::Index, w.MachineTypeComboBox, "主机类型", &s.MachineType)).fill = S::System;
    add(row(K::Index, w.CardTypeComboBox, "板卡型号", &s.CardType)).fill = S::System;
    add(row(K::Text, w.TitleEdit, "启动标题", &s.Title)).fill = S::System;
    add(row(K::Index, w.CtrlModeComboBox, "控制方式", &s.CtrlMode)).fill = S::System;
    PageField &motor = add(row(K::Radio, w.MotorTypeGroupBox, "电机类型", &s.MotorType));
    motor.radios = {w.ServoMotorRadioBtn, w.StepMotorRadioBtn};
    motor.fill = S::None;
    PageField &pulse = add(row(K::Radio, w.PulseModeGroupBox, "脉冲方式", &s.PulseMode));
    pulse.radios = {w.SinglePulseRadioBtn, w.DoublePulseRadioBtn};
    pulse.fill = S::None;
    add(row(K::Float, w.StrokePerPulseEdit, "增益校准", &s.StrokePerPulse));
    add(row(K::Check, w.StrokeToDeforCheckBox, "用位移代替变形,进行测量", &s.StrokeToDefor));
    add(row(K::Check, w.UseLargeDeforCheckBox, "启用大变形进行测量", &s.UseLargeDefor));
    PageField &range = add(row(K::Float, w.MaxLargeDeforEdit, "量程", &s.MaxLargeDefor));
    range.format = QStringLiteral("###0.0#");
    range.emptyValue = 100.0;
    add(row(K::Int, w.LargeDeforPrecisionComboBox, "小数点后显示", &s.LargeDeforPrecision));
    add(row(K::Float, w.LargeDeforOnePerPulseEdit, "第1路编码器", &s.LargeDeforOnePerPulse));
    add(row(K::Float, w.LargeDeforTwoPerPulseEdit, "第2路编码器", &s.LargeDeforTwoPerPulse));
    add(row(K::Int, w.LargeDeforStrokeAdjustEdit, "位移传感器", &s.LargeDeforStrokeAdjust));
    PageField &pickUp = add(row(K::Radio, w.LargeDeforTypeGroupBox, "大变形采集类型", &s.LargeDeforType));
    pickUp.radios = {w.DoubleEncoderRadioBtn, w.SingleEncoderRadioBtn, w.StrokeSensorRadioBtn};

    add(row(K::Float, w.MinStrokeRateEdit, "位移速度最小值", &s.MinStrokeSpeed));
    add(row(K::Int, w.StrokeRateRangeNumEdit, "位移速度档位数", &s.StrokeSpeedSteps));
    add(row(K::Float, w.MaxStrokeRateEdit, "位移速度最大值", &s.MaxStrokeSpeed));
    add(row(K::Float, w.MinLoadRateEdit, "力速度最小值", &s.MinLoadSpeed));
    add(row(K::Int, w.LoadRateRangeNumEdit, "力速度档位数", &s.LoadSpeedSteps));
    add(row(K::Float, w.MaxLoadRateEdit, "力速度最大值", &s.MaxLoadSpeed));
    add(row(K::Float, w.MinDeforRateEdit, "变形速度最小值", &s.MinDeforSpeed));
    add(row(K::Int, w.DeforRateRangeNumEdit, "变形速度档位数", &s.DeforSpeedSteps));
    add(row(K::Float, w.MaxDeforRateEdit, "变形速度最大值", &s.MaxDeforSpeed));

    add(row(K::Check, w.LoginUserManagementCheckBox, "启用三级用户权限管理", &s.RightsManagement));
    add(row(K::Check, w.UpdateSwitchCheckBox, "数值修约", &s.NumericRounding));
    add(row(K::Check, w.ModifyAnalyzeDataCheckBox, "允许修改分析数据", &s.AllowModifyData));
    add(row(K::Check, w.AutoZeroStrokeCheckBox, "试验开始位移自动清零", &s.AutoZeroStroke));
    // setChecked does not emit clicked, so the fill calls the handler itself, also when the box
    // already had the right state.
    add(row(K::Check, w.DoubleSpaceCheckBox, "主机为双空间结构", &s.DoubleSpace)).afterFill = [&w] {
        w.DoubleSpaceCheckBoxClick();
    };
    add(row(K::Check, w.CompressDeforCheckBox, "压缩试验时采用千分表测量变形(COM1)", &s.CompressDefor));
    add(row(K::Check, w.CompressZeroLoadCheckBox, "压缩试验时试样接触后力值自动清零", &s.CompressZeroLoad));
    add(row(K::Check, w.RuptureToStopCheckBox, "试样破型后自动停机", &s.RuptureToStop));
    // True for the first button, false for the second.
    PageField &area = add(row(K::Radio, w.AreaGroupBox, "试样面积", &s.bAreaEffective));
    area.radios = {w.AeraPrecisionRadioBtn, w.AreaEffectiveRadioBtn};
    add(row(K::Int, w.AreaEffectiveEdit, "有效数字位数", &s.nAreaEffectiveNumber));
    add(row(K::Int, w.AeraPrecisionEdit, "小数点后位数", &s.nAeraPrecision));
    add(row(K::Check, w.UpDownReverseCheckBox, "横梁移动反向", &s.UpDownReverse));
    add(row(K::Check, w.SlippageStrokeCheckBox, "采用千分表测量试样滑移(COM2)", &s.SlippageStroke));

    // The loop index is both the flag's place in TestMethodFlags and its row in the list box, so
    // the list must hold its rows in the same order as that array.
    for (int i = 0; i < int(TestMethodFlags.size()); ++i) {
        PageField &m = add(row(K::ListCheck, w.TestMethodCheckListBox, TestMethodFlags[i].configText,
                               &(s.*TestMethodFlags[i].member)));
        m.listRow = i;
    }
    return t;
}

void FillPageField(const PageField &f)
{
    using K = PageField::Kind;
    switch (f.kind) {
    case K::Index:
        // An index of -1 or past the last entry leaves nothing selected, and ReadPageField then
        // gives -1.
        static_cast<QComboBox *>(f.control)->setCurrentIndex(*std::get<int32_t *>(f.field));
        break;
    case K::Text:
        setControlText(f.control, *std::get<QString *>(f.field));
        break;
    case K::Check:
        static_cast<QCheckBox *>(f.control)->setChecked(*std::get<bool *>(f.field));
        break;
    case K::Float:
        setControlText(f.control, FormatFloat(f.format, *std::get<double *>(f.field)));
        break;
    case K::Int:
        setControlText(f.control, IntToStr(*std::get<int32_t *>(f.field)));
        break;
    case K::Radio: {
        // A bool counts as 0 or 1 here: bAreaEffective set to true gives 1 and selects radios[1],
        // AreaEffectiveRadioBtn.
        const int value = std::holds_alternative<bool *>(f.field) ? int(*std::get<bool *>(f.field))
                                                                  : *std::get<int32_t *>(f.field);
        // A value without a button leaves the buttons as they are.
        if (value >= 0 && value < int(f.radios.size())) {
            f.radios[value]->setChecked(true);
            // Checking runs the button's handler; run it also when it was checked already.
            f.radios[value]->click();
        }
        break;
    }
    // The list row must exist before the fill, since item() gives null for a row the list does not
    // have.
    case K::ListCheck:
        static_cast<QListWidget *>(f.control)->item(f.listRow)->setCheckState(
            *std::get<bool *>(f.field) ? Qt::Checked : Qt::Unchecked);
        break;
    }
    if (f.afterFill)
        f.afterFill();
}

// A failed conversion and a radio group without a checked button both give an empty PageValue;
// only the error text tells them apart. It is set on failure and not cleared on success, so pass
// in an empty string.
PageValue ReadPageField(const PageField &f, QString *error)
{
    using K = PageField::Kind;
    switch (f.kind) {
    case K::Index:
        return int32_t(static_cast<QComboBox *>(f.control)->currentIndex());
    case K::Text:
        return controlText(f.control);
    case K::Check:
        return static_cast<QCheckBox *>(f.control)->isChecked();
    case K::Float: {
        const QString text = controlText(f.control);
        // Tested before the conversion and on the text as typed: an empty large-deformation range
        // gives 100, while a text of blanks goes on to TryStrToFloat.
        if (f.emptyValue && text.isEmpty())
            return *f.emptyValue;
        double value = 0;
        if (!TryStrToFloat(text, value)) {
            if (error)
                *error = QStringLiteral("%1：\"%2\" 不是有效的数值").arg(f.caption, text);
            return {};
        }
        return value;
    }
    case K::Int: {
        const QString text = controlText(f.control);
        int value = 0;
        if (!TryStrToInt(text, value)) {
            if (error)
                *error = QStringLiteral("%1：\"%2\" 不是有效的整数").arg(f.caption, text);
            return {};
        }
        return int32_t(value);
    }
    case K::Radio:
        // The first checked button decides. With the third of three checked the result is 2; for a
        // bool field the second button gives true. The result must have the field's own type, or
        // StorePageValue would drop it.
        for (size_t i = 0; i < f.radios.size(); ++i)
            if (f.radios[i]->isChecked()) {
                if (std::holds_alternative<bool *>(f.field))
                    return i != 0;
                return int32_t(i);
            }
        return {};
    case K::ListCheck:
        return static_cast<QListWidget *>(f.control)->item(f.listRow)->checkState() == Qt::Checked;
    }
    return {};
}

// Stores only when the value holds exactly the type the field points to; nothing is converted, so
// an int32_t value for a bool field is ignored. An empty value matches no field type, which is how
// a radio group without a checked button keeps its old setting.
void StorePageValue(const PageField &f, const PageValue &value)
{
    std::visit(
        [&](auto field) {
            using P = std::remove_pointer_t<decltype(field)>;
            if (const P *v = std::get_if<P>(&value))
                *field = *v;
        },
        f.field);
}
