// The controls of the system settings dialog, page by page.
#include "kovratest/settings/ConfigSysParaForm.h"

#include "common/InputChecks.h"
#include "platform/FormBuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

namespace {

// Shared height of a row in pixels. Labels and combo boxes depart from it by 2, and
// placeEditsInBlanks uses it again, so a change here moves the fit of all of them.
constexpr int RowHeight = 20;

// A width of 0 means as wide as the text needs now. The width is not measured again later, so a
// label whose caption may be replaced gets a fixed width with room for the longest one. The text
// starts 2 lower and is 2 shorter, so at y 20 it spans 22 to 40 and ends level with an edit
// spanning 20 to 40. A null name suits labels that no code looks up.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 0)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    if (w == 0)
        w = l->sizeHint().width();
    l->setGeometry(x, y + 2, w, RowHeight - 2);
    return l;
}

// The name is more than a label for debugging: the settings rows find their control by it, so it
// must match the row's text letter for letter.
QLineEdit *edit(QWidget *parent, const char *name, int x, int y, int w)
{
    return PlacedWidget<QLineEdit>(parent, name, {x, y, w, RowHeight});
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, int x, int y, int w)
{
    return PlacedWidget<QCheckBox>(parent, name, {x, y, w, RowHeight}, text);
}

// Radio buttons with the same parent exclude one another by Qt's default. Each independent set
// therefore needs a parent of its own, which is what several of the group boxes below provide.
QRadioButton *radio(QWidget *parent, const char *name, const QString &text, int x, int y, int w)
{
    return PlacedWidget<QRadioButton>(parent, name, {x, y, w, RowHeight}, text);
}

// A combo box is 2 taller than the row, so callers pass y one less than the label's. For a row at
// 10 it goes to 9 and spans 9 to 31 around the row's 10 to 30.
QComboBox *combo(QWidget *parent, const char *name, const QStringList &items, int x, int y, int w)
{
    auto *c = ValueCombo(parent, name, items);
    c->setGeometry(x, y, w, RowHeight + 2);
    return c;
}

// Controls placed in the box count their x and y from the box's corner, not from the page's.
QGroupBox *group(QWidget *parent, const char *name, const QString &title, int x, int y, int w, int h)
{
    return PlacedWidget<QGroupBox>(parent, name, {x, y, w, h}, title);
}

// The page starts without a parent; addTab puts it under the tab widget, which then owns it. This
// happens before any control is added, so the controls inherit the dialog's font when label()
// measures them. The order of the calls is the order of the tabs.
QWidget *page(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *p = Named(new QWidget, name);
    pages->addTab(p, caption);
    return p;
}

const QStringList DigitItems{"0", "1", "2", "3", "4"};

} // namespace

// All positions are fixed numbers and nothing flows: the first box ends at 4 + 140 = 144 and the
// next begins at 148, that one ends at 194 and the check boxes begin at 198. A taller box means
// moving down everything beneath it by hand.
void TConfigSysPara::buildSystemPage()
{
    QWidget *p = SysTabSheet = page(PageControl1, "SysTabSheet", QStringLiteral("系统"));
    GroupBox2 = group(p, "GroupBox2", QStringLiteral("破型判断"), 6, 4, 309, 140);
    label(GroupBox2, nullptr, QStringLiteral("起始点 = 当前量程 * "), 10, 20);
    RuptureStartValueEdit = edit(GroupBox2, "RuptureStartValueEdit", 136, 20, 60);
    label(GroupBox2, nullptr, QStringLiteral("％"), 200, 20);
    // The inner box holds the three break criteria as one exclusive set. Their order from top to
    // bottom is RuptureMode 0, 1 and 2, as applyEnabling reads it. It ends at 44 + 90 = 134,
    // inside the outer box's 140.
    GroupBox3 = group(GroupBox2, "GroupBox3", QStringLiteral("判断条件"), 8, 44, 293, 90);
    RuptureValueRadioBtn = radio(GroupBox3, "RuptureValueRadioBtn", QStringLiteral("力值下降 >"), 8, 18, 136);
    RuptureValueEdit = edit(GroupBox3, "RuptureValueEdit", 164, 18, 66);
    // This kN is just the starting text. The label has a name so that applyCaptions can replace
    // the unit, and 40 pixels must hold whatever unit comes; the percent sign two rows on needs
    // neither.
    RuptureValueUnitLabel = label(GroupBox3, "RuptureValueUnitLabel", QStringLiteral("kN"), 236, 18, 40);
    RuptureScaleRadioBtn =
        radio(GroupBox3, "RuptureScaleRadioBtn", QStringLiteral("力值下降超过峰值的"), 8, 42, 154);
    RuptureScaleEdit = edit(GroupBox3, "RuptureScaleEdit", 164, 42, 66);
    label(GroupBox3, nullptr, QStringLiteral("％"), 236, 42);
    RuptureValueToRadioBtn =
        radio(GroupBox3, "RuptureValueToRadioBtn", QStringLiteral("力值下降至"), 8, 66, 136);
    RuptureValueToEdit = edit(GroupBox3, "RuptureValueToEdit", 164, 66, 66);
    RuptureValueToUnitLabel = label(GroupBox3, "RuptureValueToUnitLabel", QStringLiteral("kN"), 236, 66, 40);

    TouchGroupBox = group(p, "TouchGroupBox", QStringLiteral("试样接触判断(变形开始)"), 6, 148, 309, 46);
    label(TouchGroupBox, nullptr, QStringLiteral("当试验力大于"), 10, 18);
    StrokeToDeforValueEdit = edit(TouchGroupBox, "StrokeToDeforValueEdit", 100, 18, 70);
    StrokeToDeforValueLabel =
        label(TouchGroupBox, "StrokeToDeforValueLabel", QStringLiteral("kN"), 176, 18, 40);

    ShiftToNextCheckBox =
        check(p, "ShiftToNextCheckBox", QStringLiteral("试验结束自动移到下一个试样"), 10, 198, 300);
    ShiftToDataPanelCheckBox =
        check(p, "ShiftToDataPanelCheckBox", QStringLiteral("试验结束自动弹出数据板"), 10, 218, 300);

    ProLoadToLuGroupBox = group(p, "ProLoadToLuGroupBox", QString(), 6, 240, 309, 74);
    // The box has no title; the check box at y 0 sits on the top edge of the frame in its place.
    // The box itself is not checkable, so ticking or clearing does not by itself enable or disable
    // what lies inside.
    MaxDeforToLuCheckBox = check(ProLoadToLuGroupBox, "MaxDeforToLuCheckBox",
                                 QStringLiteral("把最大变形量作为断后伸长"), 8, 0, 220);
    label(ProLoadToLuGroupBox, nullptr, QStringLiteral("记录断后伸长的预紧力"), 10, 24);
    ProLoadToLuEdit = edit(ProLoadToLuGroupBox, "ProLoadToLuEdit", 150, 24, 80);
    label(ProLoadToLuGroupBox, nullptr, QStringLiteral("kN"), 236, 24);
    label(ProLoadToLuGroupBox, nullptr, QStringLiteral("系统误差消除量"), 10, 48);
    SystemErrorEdit = edit(ProLoadToLuGroupBox, "SystemErrorEdit", 150, 48, 80);
    label(ProLoadToLuGroupBox, nullptr, QStringLiteral("mm"), 236, 48);
}

void TConfigSysPara::buildDisplayPage()
{
    QWidget *p = TabSheet1 = page(PageControl1, "TabSheet1", QStringLiteral("显示"));
    label(p, nullptr, QStringLiteral("显示刷新周期："), 10, 10);
    // The choices run from 20 to 2000, the same ends that DisplayPeriodRangeMessage names, so a
    // change of the limits concerns both.
    DisplayPeriodComboBox =
        combo(p, "DisplayPeriodComboBox",
              {"20", "30", "40", "50", "100", "200", "300", "400", "500", "1000", "2000"}, 110, 9, 80);
    label(p, nullptr, QStringLiteral("ms"), 196, 10);

    GroupBox1 = group(p, "GroupBox1", QStringLiteral("显示精度"), 6, 38, 309, 104);
    // Builds one precision row: caption, digits, unit and the automatic box. The pointers are
    // taken by reference so that the calls below fill the dialog's members directly. Rows are 28
    // apart, at 20, 48 and 76, and the last ends at 96 within the box's 104.
    const auto precisionRow = [this](int y, const char *labelName, const QString &caption,
                                     const char *comboName, const char *unitName, const char *checkName,
                                     QLabel *&l, QComboBox *&c, QLabel *&unit, QCheckBox *&automatic) {
        l = label(GroupBox1, labelName, caption, 10, y, 130);
        c = combo(GroupBox1, comboName, DigitItems, 146, y - 1, 56);
        unit = label(GroupBox1, unitName, QStringLiteral("位"), 208, y, 20);
        automatic = check(GroupBox1, checkName, QStringLiteral("自动"), 236, y, 60);
    };
    // These three labels have no member in the class, so locals receive them. The labels outlive
    // the function because GroupBox1 owns them.
    QLabel *deforLabel = nullptr, *loadUnit = nullptr, *deforUnit = nullptr;
    precisionRow(20, "LoadPrecisionLabel", QStringLiteral("试验力小数点后显示："), "LoadPrecisionComboBox",
                 nullptr, "LoadPrecisionStateCheck", LoadPrecisionLabel, LoadPrecisionComboBox, loadUnit,
                 LoadPrecisionStateCheck);
    precisionRow(48, nullptr, QStringLiteral("变形小数点后显示："), "DeforPrecisionComboBox", nullptr,
                 "DeforPrecisionStateCheck", deforLabel, DeforPrecisionComboBox, deforUnit,
                 DeforPrecisionStateCheck);
    precisionRow(76, "StrokePrecisionLabel", QStringLiteral("位移小数点后显示："), "StrokePrecisionComboBox",
                 "StrokePrecisionUnitLabel", "StrokePrecisionStateCheck", StrokePrecisionLabel,
                 StrokePrecisionComboBox, StrokePrecisionUnitLabel, StrokePrecisionStateCheck);

    // Two columns: the left box covers 10 to 160 and the right one starts at 164, so a longer
    // caption on the left has no room to grow.
    LoadRangeStateCheck = check(p, "LoadRangeStateCheck", QStringLiteral("试验力自动换档"), 10, 150, 150);
    DeforRangeStateCheck = check(p, "DeforRangeStateCheck", QStringLiteral("变形自动换档"), 164, 150, 150);
    SaveLoadRangeCheckBox = check(p, "SaveLoadRangeCheckBox", QStringLiteral("试验力档位记忆"), 10, 174, 150);
    SaveDeforRangeCheckBox =
        check(p, "SaveDeforRangeCheckBox", QStringLiteral("变形档位记忆"), 164, 174, 150);
    LockInterfaceForTestCheckBox =
        check(p, "LockInterfaceForTestCheckBox", QStringLiteral("试验开始时，锁定界面"), 10, 204, 300);
    LockInterfaceForUpDownResetCheckBox = check(p, "LockInterfaceForUpDownResetCheckBox",
                                                QStringLiteral("上升、下降、复位时，锁定界面"), 10, 228, 300);
}

void TConfigSysPara::buildCurvePage()
{
    QWidget *p = TabSheet3 = page(PageControl1, "TabSheet3", QStringLiteral("曲线"));
    // The list ends with an empty item, so the operator can pick an empty text. Whether that is
    // stored as a number or refused is decided by the emptyValue of the setting's row.
    const QStringList periods{"40", "50", "100", "200", "300", "400", "500", "1000", "2000", ""};
    label(p, nullptr, QStringLiteral("曲线采集周期："), 10, 8);
    CurveRefreshPeriodComboBox = combo(p, "CurveRefreshPeriodComboBox", periods, 130, 7, 80);
    label(p, nullptr, QStringLiteral("ms"), 216, 8);
    label(p, nullptr, QStringLiteral("曲线高速采集周期："), 10, 34);
    CurveHighSpeedPeriodComboBox = combo(p, "CurveHighSpeedPeriodComboBox", periods, 130, 33, 80);
    label(p, nullptr, QStringLiteral("ms"), 216, 34);
    label(p, nullptr, QStringLiteral("曲线绘制最长时间："), 10, 60);
    // This list is in seconds, unlike the two above it, and so does not share their items.
    CurveMaxPeriodComboBox = combo(
        p, "CurveMaxPeriodComboBox",
        {"20", "30", "40", "50", "100", "200", "300", "400", "500", "600", "1000", "2000", ""}, 130, 59, 80);
    label(p, nullptr, QStringLiteral("s"), 216, 60);
    MaxStrokeLabel = label(p, "MaxStrokeLabel", QStringLiteral("横梁有效行程："), 10, 86, 118);
    MaxStrokeComboBox = combo(p, "MaxStrokeComboBox", {"500", "250", "100", "50", "25"}, 130, 85, 80);
    MaxStrokeUnitLabel = label(p, "MaxStrokeUnitLabel", QStringLiteral("mm"), 216, 86, 30);

    CurveAxisAutoFitCheckBox =
        check(p, "CurveAxisAutoFitCheckBox", QStringLiteral("坐标自适应"), 10, 112, 200);
    // The box gives its two radio buttons a parent of their own, so that they form a separate
    // exclusive set. The check box above is on the page itself.
    GroupBox5 = group(p, "GroupBox5", QString(), 6, 130, 309, 50);
    CurveAxisAutoFitOneRadioBtn =
        radio(GroupBox5, "CurveAxisAutoFitOneRadioBtn", QStringLiteral("曲线至坐标轴末端时"), 10, 6, 280);
    CurveAxisAutoFitTwoRadioBtn =
        radio(GroupBox5, "CurveAxisAutoFitTwoRadioBtn", QStringLiteral("曲线至坐标轴的90%时"), 10, 26, 280);

    // The eight blanks hold the place of DrawCurveLoadEdit inside the sentence. Any caption put
    // here later must keep a run of at least two blanks, otherwise placeEditsInBlanks finds no gap
    // and leaves the edit where it was.
    HaveDrawCurveLoadCheckBox = check(
        p, "HaveDrawCurveLoadCheckBox",
        QStringLiteral("试验力大于") + QString(8, u' ') + QStringLiteral("kN时，开始绘制曲线"), 10, 188, 300);
    // The x of 0 and the width of 48 are provisional; placeEditsInBlanks sets both. The edit must
    // have the same parent as the check box, because it is placed by the check box's own
    // coordinates.
    DrawCurveLoadEdit = edit(p, "DrawCurveLoadEdit", 0, 188, 48);
    StressStrainCurveCheckBox =
        check(p, "StressStrainCurveCheckBox", QStringLiteral("用应力-应变曲线替代力-变形曲线"), 10, 212, 300);
    auto *note = label(p, "Label9",
                       QStringLiteral("注意：曲线最多记录30000个点，减小曲线采集周期可以延长曲线记录时间。"),
                       10, 240, 300);
    note->setWordWrap(true);
    note->setGeometry(10, 240, 300, 44);
    note->setStyleSheet(QStringLiteral("color: #800000;"));
}

// Three of the settings follow one pattern: caption at x 10, edit at 100, unit at 176, and the box
// that switches it 22 below the edit. They start at 72, 126 and 180, so the step is 54.
void TConfigSysPara::buildProtectionPage()
{
    QWidget *p = TabSheet2 = page(PageControl1, "TabSheet2", QStringLiteral("保护"));
    label(p, nullptr, QStringLiteral("过载保护:"), 10, 10);
    OverLoadRateEdit = edit(p, "OverLoadRateEdit", 100, 10, 70);
    label(p, nullptr, QStringLiteral("倍满量程"), 176, 10);
    BrowseOverLoadBitBtn =
        Named(new QPushButton(QStringLiteral("过载保护记录..."), p), "BrowseOverLoadBitBtn");
    BrowseOverLoadBitBtn->setGeometry(100, 36, 130, 24);

    // From x 10 a width of 88 ends at 98, just short of the edit at 100, so the caption cannot run
    // under it.
    UnloadRateLabel = label(p, "UnloadRateLabel", QStringLiteral("卸载/复位速度:"), 10, 72, 88);
    UnloadRateEdit = edit(p, "UnloadRateEdit", 100, 72, 70);
    // The unit stays mm/min on machine types for which UnloadRateUnitText returns nothing; on the
    // others applyLayout replaces it, and the new text has to fit the 60 pixels.
    UnloadRateUnitLabel = label(p, "UnloadRateUnitLabel", QStringLiteral("mm/min"), 176, 72, 60);
    UnloadRateCheckBox = check(p, "UnloadRateCheckBox", QStringLiteral("自动卸载/复位"), 100, 94, 200);

    RunLoadRateLabel = label(p, "RunLoadRateLabel", QStringLiteral("行进保护:"), 10, 126, 88);
    RunLoadValueEdit = edit(p, "RunLoadValueEdit", 100, 126, 70);
    RunLoadRateUnitLabel = label(p, "RunLoadRateUnitLabel", QStringLiteral("%当前量程"), 176, 126, 80);
    RunLoadValueCheckBox =
        check(p, "RunLoadValueCheckBox", QStringLiteral("生效(试验时无效)"), 100, 148, 200);

    tmpLoadTargetLabel = label(p, "tmpLoadTargetLabel", QStringLiteral("工作值保护:"), 10, 180, 88);
    tmpLoadTargetEdit = edit(p, "tmpLoadTargetEdit", 100, 180, 70);
    // The Enter the tip speaks of is passed on by the key filter to 确定, so it saves the whole
    // dialog and not this value alone.
    tmpLoadTargetEdit->setToolTip(QStringLiteral("按回车后生效"));
    tmpLoadTargetUnitLabel = label(p, "tmpLoadTargetUnitLabel", QStringLiteral("%当前量程"), 176, 180, 80);
    tmpLoadTargetCheckBox = check(p, "tmpLoadTargetCheckBox", QStringLiteral("生效"), 100, 202, 200);
}

// The page is built on every machine, although its tab is shown on types 5 and 6 only. The
// settings rows look controls up by name whatever the type, so leaving the page out would break
// the lookup.
void TConfigSysPara::buildSpringPage()
{
    QWidget *p = SpringParaTabSheet = page(PageControl1, "SpringParaTabSheet", QStringLiteral("弹簧"));
    ProSpringLoadLabel = label(p, "ProSpringLoadLabel", QStringLiteral(" 初始力:"), 10, 12, 96);
    SpringProLoadEdit = edit(p, "SpringProLoadEdit", 110, 12, 80);
    label(p, nullptr, QStringLiteral("%当前量程"), 196, 12);
    StrokeRepairLabel = label(p, "StrokeRepairLabel", QStringLiteral(" 位移补偿:"), 10, 40, 96);
    StrokeRepairEdit = edit(p, "StrokeRepairEdit", 110, 40, 80);
    StrokeRepairUnitLabel = label(p, "StrokeRepairUnitLabel", QStringLiteral("mm"), 196, 40, 30);
    InitStrokeLabel = label(p, "InitStrokeLabel", QStringLiteral(" 位移当前位置:"), 10, 68, 96);
    InitStrokeEdit = edit(p, "InitStrokeEdit", 110, 68, 80);
    // Text set in code does not emit textEdited, so this starting value does not zero the
    // displacement counts.
    InitStrokeEdit->setText(QStringLiteral("0.005"));
    InitStrokeUnitLabel = label(p, "InitStrokeUnitLabel", QStringLiteral("mm"), 196, 68, 30);
}

void TConfigSysPara::buildOptionPage()
{
    QWidget *p = OptionTabSheet = page(PageControl1, "OptionTabSheet", QStringLiteral("选项"));
    AutoTakeDeforGroupBox = group(p, "AutoTakeDeforGroupBox", QString(), 6, 4, 309, 100);
    // Placed at y 0 to stand on the frame of a box without title. Its handler opens and shuts the
    // three radio buttons, but not the two edits lying in their captions.
    AutoJumpTwoCheckBox =
        check(AutoTakeDeforGroupBox, "AutoJumpTwoCheckBox", QStringLiteral("自动摘除引伸计"), 8, 0, 160);
    // The two radio buttons with a gap for an edit carry 14 blanks each. The edits are siblings of
    // the buttons, not children, so disabling a button does not disable its edit.
    AutoTakeDeforByDeforValueRadioBtn =
        radio(AutoTakeDeforGroupBox, "AutoTakeDeforByDeforValueRadioBtn",
              QStringLiteral("当变形达到") + QString(14, u' ') + QStringLiteral("mm 时"), 10, 24, 280);
    DeforJumpValueEdit = edit(AutoTakeDeforGroupBox, "DeforJumpValueEdit", 0, 24, 76);
    AutoTakeDeforByCalRadioBtn = radio(AutoTakeDeforGroupBox, "AutoTakeDeforByCalRadioBtn",
                                       QStringLiteral("自动计算出Rp点以后"), 10, 48, 280);
    AutoTakeDeforByLoadValueRadioBtn =
        radio(AutoTakeDeforGroupBox, "AutoTakeDeforByLoadValueRadioBtn",
              QStringLiteral("当力值达到") + QString(14, u' ') + QStringLiteral("kN 时"), 10, 72, 280);
    LoadJumpValueEdit = edit(AutoTakeDeforGroupBox, "LoadJumpValueEdit", 0, 72, 76);

    AutoTakeDeforToStrokeCheckBox = check(p, "AutoTakeDeforToStrokeCheckBox",
                                          QStringLiteral("摘除引伸计后,用位移代替变形"), 10, 108, 300);
    TelecontrolCheckBox = check(p, "TelecontrolCheckBox", QStringLiteral("启用遥控盒"), 10, 130, 300);

    MetalsCuppingGroupBox =
        group(p, "MetalsCuppingGroupBox", QStringLiteral("进行杯突试验时"), 6, 152, 309, 112);
    // The label has no name, so the member is the way placeEditsInBlanks gets back to it after
    // building.
    cuppingStrokeLabel_ =
        label(MetalsCuppingGroupBox, nullptr,
              QStringLiteral("当位移达到") + QString(12, u' ') + QStringLiteral("mm后"), 10, 20);
    MetalsCuppingAdjustToStrokeEdit =
        edit(MetalsCuppingGroupBox, "MetalsCuppingAdjustToStrokeEdit", 0, 20, 66);
    label(MetalsCuppingGroupBox, nullptr, QStringLiteral("速度变为"), 10, 44);
    MetalsCuppingAdjustToSpeedEdit =
        edit(MetalsCuppingGroupBox, "MetalsCuppingAdjustToSpeedEdit", 100, 44, 66);
    label(MetalsCuppingGroupBox, nullptr, QStringLiteral("mm/min"), 172, 44);
    label(MetalsCuppingGroupBox, nullptr, QStringLiteral("采用E643-78与GB4156-84标准时的零点偏差"), 10, 66);
    // The caption above is too long to share its row with an edit, so the edit takes the next one,
    // 20 lower.
    MetalsCuppingAdjustZeroDeltaEdit =
        edit(MetalsCuppingGroupBox, "MetalsCuppingAdjustZeroDeltaEdit", 100, 86, 66);
    label(MetalsCuppingGroupBox, nullptr, QStringLiteral("mm"), 172, 86);

    SendDataForNetCheckBox = check(p, "SendDataForNetCheckBox", QStringLiteral("网络实时发送"), 10, 272, 110);
    label(p, nullptr, QStringLiteral("IP:"), 124, 272);
    // The address is left out of installKeyFilters, since the numeric filter admits a single point
    // and an IPv4 address needs three.
    IPAddrEdit = edit(p, "IPAddrEdit", 146, 272, 150);
}

// Called at the end of building and again whenever captions are applied, so it must give a right
// result however often it runs: it computes from the caption and its owner, not from the edit's
// last position.
void TConfigSysPara::placeEditsInBlanks()
{
    // Each edit covers the run of blanks its caption leaves for it, measured
    // in the caption's own font after the check mark or radio mark.
    const auto place = [](QWidget *owner, const QString &caption, QLineEdit *e) {
        // Two blanks are searched for, not one, so that a single blank between words is not taken
        // for the gap. Without a gap the edit stays where it is.
        const int first = caption.indexOf(QStringLiteral("  "));
        if (first < 0)
            return;
        // Finds the end of the run. For the draw check box the five characters before the gap give
        // first 5, and eight blanks give last 13. The size test comes before the character is
        // read, so a caption ending in blanks stops in time.
        int last = first;
        while (last < caption.size() && caption[last] == u' ')
            ++last;
        // For a plain label the text begins at its left edge, so the mark stays 0. Check boxes and
        // radio buttons draw their mark and a spacing first, with sizes that depend on the style
        // in use.
        int mark = 0;
        QStyle *style = owner->style();
        if (qobject_cast<QCheckBox *>(owner))
            mark = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, owner) +
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, owner);
        else if (qobject_cast<QRadioButton *>(owner))
            mark = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, owner) +
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, owner);
        const QFontMetrics metrics(owner->font());
        // The edit starts after the mark and the text before the gap, in the coordinates of the
        // owner's parent. The width is that of the blanks, but at least 24, so that in a font with
        // narrow blanks there is still room to type.
        const int left = owner->x() + mark + metrics.horizontalAdvance(caption.left(first));
        const int width = metrics.horizontalAdvance(caption.mid(first, last - first));
        e->setGeometry(left, owner->y(), std::max(width, 24), RowHeight);
        // The edit overlaps its owner and has to lie above it; below it, the owner would cover the
        // edit and take its clicks.
        e->raise();
    };
    // The present text is passed, not the wording used when building, so captions changed by
    // applyCaptions are measured as they are shown.
    place(HaveDrawCurveLoadCheckBox, HaveDrawCurveLoadCheckBox->text(), DrawCurveLoadEdit);
    place(AutoTakeDeforByDeforValueRadioBtn, AutoTakeDeforByDeforValueRadioBtn->text(), DeforJumpValueEdit);
    place(AutoTakeDeforByLoadValueRadioBtn, AutoTakeDeforByLoadValueRadioBtn->text(), LoadJumpValueEdit);
    // label() shifted this owner down by 2, so the edit lands at y 22 and not at the 20 it was
    // created with.
    place(cuppingStrokeLabel_, cuppingStrokeLabel_->text(), MetalsCuppingAdjustToStrokeEdit);
}

void TConfigSysPara::installKeyFilters()
{
    // Signed numbers: one sign anywhere and one point, judged on the text of
    // the edit that receives the key. Enter goes on to 确定.
    for (QLineEdit *e :
         {RuptureStartValueEdit, RuptureValueEdit, RuptureScaleEdit, RuptureValueToEdit,
          StrokeToDeforValueEdit, OverLoadRateEdit, RunLoadValueEdit, UnloadRateEdit, SpringProLoadEdit,
          StrokeRepairEdit, InitStrokeEdit, DeforJumpValueEdit, LoadJumpValueEdit,
          MetalsCuppingAdjustToStrokeEdit, MetalsCuppingAdjustToSpeedEdit, MetalsCuppingAdjustZeroDeltaEdit})
        NumericKeyFilter::install(e, /*allowSign=*/true, /*passEnter=*/true);
    // Taken out of the list above because this one admits no minus sign.
    NumericKeyFilter::install(tmpLoadTargetEdit, /*allowSign=*/false, /*passEnter=*/true);
    // The digits shown are a whole number, so neither sign nor point is let through. The filter
    // judges keys alone; whether the finished text is accepted is still settled by
    // ParseSettingsText at the save.
    for (QComboBox *c : {LoadPrecisionComboBox, DeforPrecisionComboBox, StrokePrecisionComboBox})
        NumericKeyFilter::install(c, /*allowSign=*/false, /*passEnter=*/true, /*allowPoint=*/false);
}
