/*
 * Lays out a fixed-size modal dialog, fills its controls from the global analysis and system
 * records at each showing, and stores them back on 确定. Between the two the edits live only in the
 * controls, so 取消 has nothing to undo. Showing the dialog runs FormShow, which also discards texts
 * left from an earlier showing of the same instance. Saving converts all texts first, then changes
 * both records, then writes the settings. Loading and saving both do nothing while either record
 * pointer is null.
 */
#include "kovratest/analysisboard/AnalyzeConfigParaForm.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "kovratest/panel/EditNumbers.h"
#include "kovratest/settings/CalibrationDialog.h"
#include "platform/FormBuilders.h"
#include "platform/NumberFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

#include <optional>

TAnalyzeConfigPara *AnalyzeConfigPara = nullptr;

namespace {

constexpr int ClientWidth = 302;
constexpr int ClientHeight = 449;

// Places a caption beside a control given the same top; the 3 pixels bring the text level with the
// 21-pixel edits. Without a width the label is sized once to its present caption, so a caption
// that changes later needs a fixed width.
QLabel *text(QWidget *parent, const QString &caption, int left, int top, int width = 0)
{
    auto *label = new QLabel(caption, parent);
    label->move(left, top + 3);
    if (width)
        label->setFixedWidth(width);
    else
        label->adjustSize();
    return label;
}

QLineEdit *edit(QWidget *parent, const char *name, int left, int top, int width)
{
    return PlacedWidget<QLineEdit>(parent, name, {left, top, width, 21});
}

QComboBox *percentBox(QWidget *parent, const char *name, int left, int top)
{
    // The six values are only suggestions: loading sets the edit text and saving reads it, so a
    // percentage outside the list, such as 0.3, is kept.
    auto *box = ValueCombo(parent, name, {"0.1", "0.2", "0.5", "1", "2", "5"});
    box->setGeometry(left, top, 60, 21);
    // The inner line edit gets a name of its own, for example RpComboBoxEdit, so it can be found
    // separately from its box.
    box->lineEdit()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
    return box;
}

QString captionOf(bool oldStandard, const char *old, const char *current)
{
    return QString::fromUtf8(oldStandard ? old : current);
}

} // namespace

TAnalyzeConfigPara::TAnalyzeConfigPara(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AnalyzeConfigPara"));
    setWindowTitle(QStringLiteral("分析设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The font must be set before buildLayout, since the labels measure their captions as they are
    // created.
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    buildLayout();
    setFixedSize(ClientWidth, ClientHeight);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (BitBtn1Click())
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // Only the first instance takes the global pointer; one made later for a single showing leaves
    // it alone.
    if (!AnalyzeConfigPara)
        AnalyzeConfigPara = this;
}

TAnalyzeConfigPara::~TAnalyzeConfigPara()
{
    // A later instance must not clear the pointer while the first one still lives.
    if (AnalyzeConfigPara == this)
        AnalyzeConfigPara = nullptr;
}

// The widgets are children of the dialog or of its group boxes, so Qt deletes them and the members
// own nothing. Positions inside a group box count from that box's corner.
void TAnalyzeConfigPara::buildLayout()
{
    ERadioGroup = Named(new QGroupBox(QStringLiteral("弹性模量计算方法"), this), "ERadioGroup");
    ERadioGroup->setGeometry(8, 6, 286, 46);
    ERadioButtons = new QButtonGroup(this);
    // The position in this list is the button id and the value stored as ModulusMethod, so
    // reordering the captions would change the meaning of saved settings.
    const char *const methods[] = {"线形拟和", "两点连线", "固定弹模"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(methods[i]), ERadioGroup);
        button->setObjectName(QStringLiteral("ERadioGroupItem%1").arg(i));
        button->setGeometry(10 + 92 * i, 20, 88, 20);
        ERadioButtons->addButton(button, i);
    }

    auto *points = Named(new QGroupBox(QStringLiteral("选取弹性段标志点"), this), "GroupBox1");
    points->setGeometry(8, 58, 286, 72);
    text(points, QStringLiteral("第一点取最大点的"), 12, 18);
    FirstForceEdit = edit(points, "FirstForceEdit", 150, 18, 80);
    text(points, QStringLiteral("%"), 236, 18);
    text(points, QStringLiteral("第二点取最大点的"), 12, 44);
    SecondForceEdit = edit(points, "SecondForceEdit", 150, 44, 80);
    text(points, QStringLiteral("%"), 236, 44);

    auto *aValue = Named(new QGroupBox(QStringLiteral("A值设定"), this), "GroupBox2");
    aValue->setGeometry(8, 136, 286, 72);
    text(aValue, QStringLiteral("积分时的位移间隔:"), 12, 18);
    StrokeIntervalEdit = edit(aValue, "StrokeIntervalEdit", 170, 18, 70);
    text(aValue, QStringLiteral("mm"), 246, 18);
    text(aValue, QStringLiteral("数据处理至从最大值下降到:"), 12, 44);
    EndPointForAEdit = edit(aValue, "EndPointForAEdit", 170, 44, 70);
    text(aValue, QStringLiteral("%"), 246, 44);

    // Running top of the rows below: 216 to 316 in steps of 25, then the check boxes from 344 to
    // 404. The buttons start at 449 - 34 = 415, so one more row needs a larger ClientHeight.
    int top = 216;
    text(this, QStringLiteral("屈服阶段开始点"), 16, top);
    perMaxEdit = edit(this, "perMaxEdit", 178, top, 60);
    text(this, QStringLiteral("%峰值"), 244, top);
    top += 25;
    text(this, QStringLiteral("上屈服点衰减阀值"), 16, top);
    UpYeildSwitchEdit = edit(this, "UpYeildSwitchEdit", 178, top, 60);
    text(this, QStringLiteral("N"), 244, top);
    top += 25;
    // Fixed at 160 because FormShow changes the caption; from 16 it ends at 176, just short of the
    // box at 178.
    PpLabel = Named(text(this, QStringLiteral("规定非比例延伸/压缩力点"), 16, top, 160), "PpLabel");
    RpComboBox = percentBox(this, "RpComboBox", 178, top);
    text(this, QStringLiteral("%"), 244, top);
    top += 25;
    text(this, QStringLiteral("规定非比例延伸/压缩力点1"), 16, top);
    Rp1ComboBox = percentBox(this, "Rp1ComboBox", 178, top);
    text(this, QStringLiteral("%"), 244, top);
    top += 25;
    PtLabel = Named(text(this, QStringLiteral("规定总延伸/压缩力点"), 16, top, 160), "PtLabel");
    RtComboBox = percentBox(this, "RtComboBox", 178, top);
    text(this, QStringLiteral("%"), 244, top);

    top += 28;
    CurveCutSpineCheckBox =
        Named(new QCheckBox(QStringLiteral("对试验曲线进行去毛刺处理"), this), "CurveCutSpineCheckBox");
    CurveCutSpineCheckBox->setGeometry(16, top, 270, 20);
    CurveSlipMeanCheckBox =
        Named(new QCheckBox(QStringLiteral("对试验曲线进行平滑处理"), this), "CurveSlipMeanCheckBox");
    CurveSlipMeanCheckBox->setGeometry(16, top + 20, 270, 20);
    CurveInterCheckBox =
        Named(new QCheckBox(QStringLiteral("对试验曲线进行插值处理"), this), "CurveInterCheckBox");
    CurveInterCheckBox->setGeometry(16, top + 40, 270, 20);
    // Shown but not changeable by the operator: FormShow sets it from the record and saving puts
    // the same state back.
    CurveInterCheckBox->setEnabled(false);

    BitBtn1 = Named(new QPushButton(QStringLiteral("确定"), this), "BitBtn1");
    BitBtn1->setGeometry(56, ClientHeight - 34, 80, 26);
    BitBtn1->setDefault(true);
    BitBtn2 = Named(new QPushButton(QStringLiteral("取消"), this), "BitBtn2");
    BitBtn2->setGeometry(166, ClientHeight - 34, 80, 26);

    // Digits, Backspace, one sign and one point; the other four edits take anything.
    for (QLineEdit *e : {FirstForceEdit, SecondForceEdit, RpComboBox->lineEdit(), Rp1ComboBox->lineEdit(),
                         RtComboBox->lineEdit()})
        NumericKeyFilter::install(e, /*allowSign=*/true, /*passEnter=*/true);
}

int TAnalyzeConfigPara::ERadioGroupItemIndex() const
{
    return ERadioButtons->checkedId();
}

void TAnalyzeConfigPara::SetERadioGroupItemIndex(int index)
{
    // An index without a button, such as -1 or 3, gives null here and falls through to clearing
    // the selection.
    if (QAbstractButton *button = ERadioButtons->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item: every button off.
    ERadioButtons->setExclusive(false);
    // An exclusive group does not let its checked button be switched off, so exclusivity is lifted
    // around this loop. It must come back afterwards, or several methods could be checked at once.
    for (QAbstractButton *button : ERadioButtons->buttons())
        button->setChecked(false);
    ERadioButtons->setExclusive(true);
}

void TAnalyzeConfigPara::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window. Reloading then would overwrite what the operator has typed.
    if (event->spontaneous())
        return;
    // Centres the client area on the usable screen: with 1920 by 1040 available, 959 - 150 and 519
    // - 224 put the corner at 809, 295.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TAnalyzeConfigPara::FormShow()
{
    if (!SysPara || !AnalysisPara)
        return;
    const ANALYSISPARA &a = *AnalysisPara;
    const SYSPARA &s = *SysPara;
    SetERadioGroupItemIndex(a.ModulusMethod);
    FirstForceEdit->setText(QString::number(a.ModulusPoint1));
    SecondForceEdit->setText(QString::number(a.ModulusPoint2));
    StrokeIntervalEdit->setText(FormatFloat(QStringLiteral("#0.0##"), a.AInterval));
    // 确定 reads the texts back, so the format sets the precision that lasts through a save: 12.34
    // is shown, and then stored, as 12.3.
    EndPointForAEdit->setText(FormatFloat(QStringLiteral("##0.0"), a.AEndPercent));
    perMaxEdit->setText(QString::number(a.YieldStartPercent));
    UpYeildSwitchEdit->setText(FormatFloat(QStringLiteral("###0.0"), a.ReHThreshold));
    // Sets the text rather than choosing a list item, so a stored value that is not among the
    // suggestions still appears.
    RpComboBox->setEditText(FormatFloat(QStringLiteral("#0.0##"), a.Rp));
    Rp1ComboBox->setEditText(FormatFloat(QStringLiteral("#0.0##"), a.Rp1));
    RtComboBox->setEditText(FormatFloat(QStringLiteral("#0.0##"), a.Rt));
    CurveCutSpineCheckBox->setChecked(s.bCurveCutSpine);
    CurveSlipMeanCheckBox->setChecked(s.bCurveSlipMean);
    CurveInterCheckBox->setChecked(s.bCurveInter);
    // Chosen again at each showing, so a change of the tension standard appears the next time the
    // dialog opens.
    PpLabel->setText(captionOf(s.bOldTensionStandard, "规定非比例伸长/压缩力点", "规定非比例延伸/压缩力点"));
    PtLabel->setText(captionOf(s.bOldTensionStandard, "规定总伸长/压缩力点", "规定总延伸/压缩力点"));
}

bool TAnalyzeConfigPara::BitBtn1Click()
{
    if (!SysPara || !AnalysisPara)
        return false;
    // Every text is converted, in the order they are stored, before any is
    // stored: a bad one leaves the records and the file as they were.
    const std::optional<int> yieldStart = IntegerIn(perMaxEdit);
    // Tests whether a number was read, not its value, so 0 is accepted.
    if (!yieldStart)
        return false;
    // The first text that fails ends the save, so with several bad ones the operator deals with
    // them one at a time, in this order.
    const std::optional<int> point1 = IntegerIn(FirstForceEdit);
    if (!point1)
        return false;
    const std::optional<int> point2 = IntegerIn(SecondForceEdit);
    if (!point2)
        return false;
    const std::optional<double> reH = NumberIn(UpYeildSwitchEdit);
    if (!reH)
        return false;
    // Taken from the line edit, so a typed percentage counts just like a chosen one.
    const std::optional<double> rp = NumberIn(RpComboBox->lineEdit());
    if (!rp)
        return false;
    const std::optional<double> rp1 = NumberIn(Rp1ComboBox->lineEdit());
    if (!rp1)
        return false;
    const std::optional<double> rt = NumberIn(RtComboBox->lineEdit());
    if (!rt)
        return false;
    const std::optional<double> interval = NumberIn(StrokeIntervalEdit);
    if (!interval)
        return false;
    const std::optional<double> aEnd = NumberIn(EndPointForAEdit);
    if (!aEnd)
        return false;

    // Nothing below can refuse a value, so the two records change together.
    ANALYSISPARA &a = *AnalysisPara;
    SYSPARA &s = *SysPara;
    a.YieldStartPercent = *yieldStart;
    a.ModulusMethod = ERadioGroupItemIndex();
    a.ModulusPoint1 = *point1;
    a.ModulusPoint2 = *point2;
    a.ReHThreshold = *reH;
    a.Rp = *rp;
    a.Rp1 = *rp1;
    a.Rt = *rt;
    a.AInterval = *interval;
    a.AEndPercent = *aEnd;
    s.bCurveCutSpine = CurveCutSpineCheckBox->isChecked();
    s.bCurveSlipMean = CurveSlipMeanCheckBox->isChecked();
    s.bCurveInter = CurveInterCheckBox->isChecked();
    // Takes no arguments, so the records must already hold the new values when it runs.
    WriteCalibrationSettings();
    return true;
}
