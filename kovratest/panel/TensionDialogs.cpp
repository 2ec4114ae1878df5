/*
 * Builds two settings dialogs and moves their values between the widgets and the shared TestPara
 * and SysPara records. A show event runs FormShow, which fills the widgets from the records, so
 * both records must exist by then. The OK button runs BitBtn1Click, which converts the numbers
 * first and writes to the records after that; on true the dialog closes, on false it stays open
 * with the typed texts. A successful OK also sets bTakeDeforArmed from the removal check box, so
 * the run-time flag matches the stored setting.
 */
#include "kovratest/panel/TensionDialogs.h"

#include "common/InputChecks.h"
#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/panel/EditNumbers.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/CheckedButton.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include <array>
#include <optional>

namespace {

// Every edit holds "0.5" until the show fills it; signs and one point pass,
// Enter does not.
QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = Named(new QLineEdit(QStringLiteral("0.5"), parent), name);
    edit->setFixedWidth(64);
    NumericKeyFilter::install(edit, true, false);
    return edit;
}

QString Shown(double value)
{
    return FormatFloat(QStringLiteral("###0.###"), value);
}

// Radios that exclude each other although each stands in a holder of its own
// (automatic exclusivity only spans siblings).
QButtonGroup *ExclusiveGroup(QObject *owner, std::initializer_list<QRadioButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    for (QRadioButton *b : buttons)
        group->addButton(b);
    return group;
}

// Hands both buttons back through the reference parameters. Cancel is wired here; OK is left to
// the caller, because it may close the dialog only after BitBtn1Click has accepted the numbers.
QHBoxLayout *OkCancel(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = Named(new QPushButton(QStringLiteral("确定"), dialog), "BitBtn1");
    cancel = Named(new QPushButton(QStringLiteral("取消"), dialog), "BitBtn2");
    ok->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

// Adding a widget to this layout moves it under the row widget, whatever parent it was created
// with; that is why radio buttons in separate rows need ExclusiveGroup. The closing stretch keeps
// the widgets packed to the left.
QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return row;
}

// A button whose caption leaves a blank for an edit laid over it: the edit
// covers the blank after `prefix`. It is the button's sibling, so it stays
// usable while the button is disabled.
QWidget *Overlaid(QWidget *parent, QAbstractButton *button, QLineEdit *edit, const QString &prefix)
{
    auto *holder = new QWidget(parent);
    const QFontMetrics metrics(button->font());
    const QString caption = button->text();
    // The blank runs from the end of the prefix to the next character that is not white space, so
    // the caption must start with the prefix and have text after the gap.
    const QString blank =
        caption.mid(prefix.size(), caption.indexOf(QRegularExpression("\\S"), prefix.size()) - prefix.size());
    // The indicator and its spacing stand before the caption; half the rest of the hint after it.
    const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                          button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const int left = indicator + metrics.horizontalAdvance(prefix);
    button->setParent(holder);
    // The holder has no layout: button and edit are placed by hand once, from the caption in force
    // now. A caption set later must keep the same gap and roughly the same width, or the edit no
    // longer covers its blank.
    button->move(0, 0);
    button->resize(button->sizeHint());
    edit->setParent(holder);
    edit->setFixedSize(std::max(metrics.horizontalAdvance(blank) - 4, 30), button->height());
    edit->move(left, 0);
    edit->raise();
    // Without a layout the holder has no size of its own, so the surrounding layout is told how
    // much room the pair needs.
    holder->setMinimumSize(button->sizeHint().width() + 8, button->height());
    return holder;
}

// All numbers of a dialog, or none when one does not convert.
template <size_t N> std::optional<std::array<double, N>> AllNumbers(const std::array<QLineEdit *, N> &edits)
{
    // Results stand in the order of the edits passed in, which callers rely on when they index
    // them. Conversion stops at the first edit that fails.
    std::array<double, N> values{};
    for (size_t i = 0; i < N; ++i) {
        const auto value = NumberIn(edits[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

} // namespace

// ---- TMoreCtrPara

TMoreCtrPara::TMoreCtrPara(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("MoreCtrPara"));
    setWindowTitle(QStringLiteral("拉伸控制设置"));
    auto *preload = Named(new QGroupBox(QStringLiteral("预紧"), this), "GroupBox1");
    LoadInitSpeedEdit = Edit(preload, "LoadInitSpeedEdit");
    (new QVBoxLayout(preload))
        ->addWidget(Row(preload, {new QLabel(QStringLiteral("预紧速度："), preload), LoadInitSpeedEdit,
                                  new QLabel(QStringLiteral("mm/min"), preload)}));

    auto *take = Named(new QGroupBox(this), "GroupBox2");
    AutoJumpTwoCheckBox =
        Named(new QCheckBox(QStringLiteral("自动用位移测量替代变形测量"), take), "AutoJumpTwoCheckBox");
    JumpValueEdit2 = Edit(take, "JumpValueEdit2");
    auto *takeLayout = new QVBoxLayout(take);
    takeLayout->addWidget(AutoJumpTwoCheckBox);
    takeLayout->addWidget(Row(take, {new QLabel(QStringLiteral("当变形达到"), take), JumpValueEdit2,
                                     new QLabel(QStringLiteral("mm"), take)}));

    auto *split = Named(new QGroupBox(this), "GroupBox3");
    AutoJumpThreeCheckBox =
        Named(new QCheckBox(QStringLiteral("自动转换到等速分离阶段"), split), "AutoJumpThreeCheckBox");
    JumpValueRadioBtn3_1 = Named(new QRadioButton(QStringLiteral("变形达到"), split), "JumpValueRadioBtn3_1");
    JumpValueEdit3_1 = Edit(split, "JumpValueEdit3_1");
    JumpValueRadioBtn3_2 =
        Named(new QRadioButton(QStringLiteral("取引伸计后"), split), "JumpValueRadioBtn3_2");
    JumpValueEdit3_2 = Edit(split, "JumpValueEdit3_2");
    auto *splitLayout = new QVBoxLayout(split);
    splitLayout->addWidget(AutoJumpThreeCheckBox);
    splitLayout->addWidget(
        Row(split, {JumpValueRadioBtn3_1, JumpValueEdit3_1, new QLabel(QStringLiteral("mm"), split)}));
    splitLayout->addWidget(
        Row(split, {JumpValueRadioBtn3_2, JumpValueEdit3_2, new QLabel(QStringLiteral("mm"), split)}));

    splitGroup_ = ExclusiveGroup(this, {JumpValueRadioBtn3_1, JumpValueRadioBtn3_2});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(preload);
    layout->addWidget(take);
    layout->addWidget(split);
    layout->addLayout(OkCancel(this, BitBtn1, BitBtn2));
    // The dialog closes with accept only when the values were stored; otherwise it stays open for
    // correction.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (BitBtn1Click())
            accept();
    });
}

// Overwrites whatever the widgets held with the stored settings, so texts left from a cancelled
// showing are not carried over.
void TMoreCtrPara::FormShow()
{
    const TESTPARAMETER &t = *TestPara;
    LoadInitSpeedEdit->setText(Shown(t.fPreloadSpeed));
    JumpValueEdit2->setText(Shown(t.fTakeDeforValue));
    JumpValueEdit3_1->setText(Shown(t.fSplitDefor));
    JumpValueEdit3_2->setText(Shown(t.fSplitStroke));
    AutoJumpTwoCheckBox->setChecked(t.bAutoTakeDefor);
    AutoJumpThreeCheckBox->setChecked(t.bAutoSplit);
    // A stored mode outside the buttons shows none checked.
    CheckOnly(splitGroup_, t.nSplitMode == 0   ? JumpValueRadioBtn3_1
                           : t.nSplitMode == 1 ? JumpValueRadioBtn3_2
                                               : nullptr);
}

// The numbers are converted before the first assignment, so a bad one leaves the settings
// untouched. The indexes into values follow the order of the edit list: 0 preload speed, 1 removal
// value, 2 separation deformation, 3 separation displacement.
bool TMoreCtrPara::BitBtn1Click()
{
    const auto values =
        AllNumbers<4>({LoadInitSpeedEdit, JumpValueEdit2, JumpValueEdit3_1, JumpValueEdit3_2});
    if (!values)
        return false;
    TESTPARAMETER &t = *TestPara;
    t.fPreloadSpeed = (*values)[0];
    t.bAutoTakeDefor = AutoJumpTwoCheckBox->isChecked();
    bTakeDeforArmed.store(t.bAutoTakeDefor);
    t.fTakeDeforValue = (*values)[1];
    t.bAutoSplit = AutoJumpThreeCheckBox->isChecked();
    // With neither radio button checked the stored mode is kept, which preserves a mode that
    // FormShow could not show.
    if (JumpValueRadioBtn3_1->isChecked())
        t.nSplitMode = 0;
    else if (JumpValueRadioBtn3_2->isChecked())
        t.nSplitMode = 1;
    t.fSplitDefor = (*values)[2];
    t.fSplitStroke = (*values)[3];
    return true;
}

void TMoreCtrPara::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

// ---- TAutoTakeDefor

TAutoTakeDefor::TAutoTakeDefor(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AutoTakeDefor"));
    setWindowTitle(QStringLiteral("设置"));
    AutoRunByValueCheckBox =
        Named(new QCheckBox(QStringLiteral("当力值达到当前量程的        % 时，自动开始试验"), this),
              "AutoRunByValueCheckBox");
    AutoRunByValueEdit = Edit(this, "AutoRunByValueEdit");
    AutoRunByValueEdit->setText(QString());
    // This pair is built disabled and nothing here enables it; it displays the stored setting and
    // BitBtn1Click writes it back.
    AutoRunByValueCheckBox->setEnabled(false);
    AutoRunByValueEdit->setEnabled(false);

    auto *take = Named(new QGroupBox(this), "GroupBox1");
    AutoJumpTwoCheckBox = Named(new QCheckBox(QStringLiteral("自动摘除引伸计"), take), "AutoJumpTwoCheckBox");
    AutoTakeDeforByDeforValueRadioBtn =
        Named(new QRadioButton(QStringLiteral("当变形达到              mm 时"), take),
              "AutoTakeDeforByDeforValueRadioBtn");
    DeforJumpValueEdit = Edit(take, "DeforJumpValueEdit");
    AutoTakeDeforByLoadValueRadioBtn =
        Named(new QRadioButton(QStringLiteral("当力值达到              kN 时"), take),
              "AutoTakeDeforByLoadValueRadioBtn");
    LoadJumpValueEdit = Edit(take, "LoadJumpValueEdit");
    AutoTakeDeforByCalRadioBtn =
        Named(new QRadioButton(QStringLiteral("自动计算出Rp点以后"), take), "AutoTakeDeforByCalRadioBtn");
    auto *takeLayout = new QVBoxLayout(take);
    takeLayout->addWidget(AutoJumpTwoCheckBox);
    takeLayout->addWidget(
        Overlaid(take, AutoTakeDeforByDeforValueRadioBtn, DeforJumpValueEdit, QStringLiteral("当变形达到")));
    takeLayout->addWidget(
        Overlaid(take, AutoTakeDeforByLoadValueRadioBtn, LoadJumpValueEdit, QStringLiteral("当力值达到")));
    takeLayout->addWidget(AutoTakeDeforByCalRadioBtn);
    // The first two radio buttons sit in overlay holders and the third directly in the group box,
    // so they exclude each other through this group.
    rulesGroup_ = ExclusiveGroup(this, {AutoTakeDeforByDeforValueRadioBtn, AutoTakeDeforByLoadValueRadioBtn,
                                        AutoTakeDeforByCalRadioBtn});
    AutoTakeDeforToStrokeCheckBox = Named(new QCheckBox(QStringLiteral("摘除引伸计后,用位移代替变形"), this),
                                          "AutoTakeDeforToStrokeCheckBox");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        Overlaid(this, AutoRunByValueCheckBox, AutoRunByValueEdit, QStringLiteral("当力值达到当前量程的")));
    layout->addWidget(take);
    layout->addWidget(AutoTakeDeforToStrokeCheckBox);
    layout->addLayout(OkCancel(this, BitBtn1, BitBtn2));
    connect(AutoJumpTwoCheckBox, &QCheckBox::clicked, this, &TAutoTakeDefor::AutoJumpTwoCheckBoxClick);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (BitBtn1Click())
            accept();
    });
}

void TAutoTakeDefor::FormShow()
{
    const TESTPARAMETER &t = *TestPara;
    const SYSPARA &sp = *SysPara;
    AutoJumpTwoCheckBox->setChecked(t.bAutoTakeDefor);
    // setChecked does not raise clicked, so the radio buttons' enabled state is brought in line by
    // a direct call.
    AutoJumpTwoCheckBoxClick();
    const std::array<QRadioButton *, 3> rules = {
        AutoTakeDeforByDeforValueRadioBtn, AutoTakeDeforByLoadValueRadioBtn, AutoTakeDeforByCalRadioBtn};
    // An index outside 0 to 2 leaves the radio buttons as they are, and BitBtn1Click then keeps
    // the stored index unless one is checked.
    const int32_t index = t.IndexOfAutoTakeDefor;
    if (index >= 0 && index < 3)
        CheckOnly(rulesGroup_, rules[size_t(index)]);
    // The unit follows the machine's load limit: above 5 it is kN, otherwise N. The N caption has
    // one more space in place of the k, so the overlaid edit still fits its gap.
    AutoTakeDeforByLoadValueRadioBtn->setText(sp.CurMaxLoad > 5
                                                  ? QStringLiteral("当力值达到              kN 时")
                                                  : QStringLiteral("当力值达到               N 时"));
    DeforJumpValueEdit->setText(Shown(t.fTakeDeforValue));
    LoadJumpValueEdit->setText(Shown(t.fTakeLoadValue));
    // Kept so that BitBtn1Click can tell an edited share from the rounded text shown here.
    shownAutoRunText_ = Shown(sp.fAutoRunByValue);
    AutoRunByValueEdit->setText(shownAutoRunText_);
    AutoTakeDeforToStrokeCheckBox->setChecked(t.AutoTakeDeforToStroke);
    AutoRunByValueCheckBox->setChecked(sp.bAutoRunByValue);
}

void TAutoTakeDefor::AutoJumpTwoCheckBoxClick()
{
    // Switching automatic removal off greys out the choice of rule but does not clear it, so the
    // chosen rule is still stored.
    const bool on = AutoJumpTwoCheckBox->isChecked();
    for (QRadioButton *b :
         {AutoTakeDeforByDeforValueRadioBtn, AutoTakeDeforByLoadValueRadioBtn, AutoTakeDeforByCalRadioBtn})
        b->setEnabled(on);
    // The thresholds stay editable whatever the rule.
    DeforJumpValueEdit->setEnabled(true);
    LoadJumpValueEdit->setEnabled(true);
}

bool TAutoTakeDefor::BitBtn1Click()
{
    // The share is converted only when its text differs from the one shown, and, like the two
    // thresholds, before anything is stored; a failed conversion returns with the settings
    // unchanged.
    const bool shareUnchanged = AutoRunByValueEdit->text() == shownAutoRunText_;
    const auto values = AllNumbers<2>({DeforJumpValueEdit, LoadJumpValueEdit});
    if (!values)
        return false;
    std::optional<double> share;
    // The assignment inside the condition is intended: share is filled here, and stays empty for
    // an unchanged text.
    if (!shareUnchanged && !(share = NumberIn(AutoRunByValueEdit)))
        return false;
    TESTPARAMETER &t = *TestPara;
    SYSPARA &sp = *SysPara;
    t.bAutoTakeDefor = AutoJumpTwoCheckBox->isChecked();
    // The index matches the order of the rules array in FormShow; a new rule must be added in both
    // places and in AutoJumpTwoCheckBoxClick.
    if (AutoTakeDeforByDeforValueRadioBtn->isChecked())
        t.IndexOfAutoTakeDefor = 0;
    else if (AutoTakeDeforByLoadValueRadioBtn->isChecked())
        t.IndexOfAutoTakeDefor = 1;
    else if (AutoTakeDeforByCalRadioBtn->isChecked())
        t.IndexOfAutoTakeDefor = 2;
    t.fTakeDeforValue = (*values)[0];
    t.fTakeLoadValue = (*values)[1];
    // Armed after the rule and both thresholds are stored, so the flag does not go up ahead of the
    // values that belong to it.
    bTakeDeforArmed.store(t.bAutoTakeDefor);
    t.AutoTakeDeforToStroke = AutoTakeDeforToStrokeCheckBox->isChecked();
    sp.bAutoRunByValue = AutoRunByValueCheckBox->isChecked();
    // The share is shown rounded to three decimals: an untouched edit keeps
    // the stored value exactly.
    if (share)
        sp.fAutoRunByValue = float(*share);
    return true;
}

void TAutoTakeDefor::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
