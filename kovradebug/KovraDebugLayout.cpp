// The configuration window's controls and their placing.
#include "common/CodeTables.h"
#include "kovradebug/KovraDebugForm.h"
#include "kovradebug/SlotComboBox.h"
#include "platform/FormBuilders.h"
#include "platform/NameOnlyFileTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Makes a QLabel owned by its parent. The text goes through fromUtf8 because the captions are
// Chinese UTF-8 literals, while object names are plain Latin-1. A null name leaves the object
// unnamed, which is how fixed captions such as "主机类型：" are made. rateGroup in createControls also
// relies on this when it passes null for its unit labels.
QLabel *label(const char *text, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Makes a named line edit with a minimum width counted in digits. The width is chars times the
// width of '0' plus 10 pixels, so five characters with a 6-pixel digit give 40. It limits neither
// the typed length nor the kind of characters. The width is measured once, with the font the edit
// has at that moment, so the dialog's font has to be set before this runs.
QLineEdit *edit(QWidget *parent, const char *name, int chars = 10)
{
    auto *e = Named(new QLineEdit(parent), name);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 10);
    return e;
}

// Makes a named combo box from a fixed list of UTF-8 texts. The first item added becomes the
// current one, so a new box already shows it: "600" for MaxLoadComboBox. With editable set, the
// user may type a value that is not in the list, so code reading such a box should take its text
// and not rely on the index.
QComboBox *combo(QWidget *parent, const char *name, std::initializer_list<const char *> items,
                 bool editable = false)
{
    auto *c = Named(new QComboBox(parent), name);
    for (const char *item : items)
        c->addItem(QString::fromUtf8(item));
    c->setEditable(editable);
    if (editable) {
        // Room for a typed value such as "600.0" or "12.345".
        c->setMinimumContentsLength(8);
        // Takes the width from the eight characters set above instead of from the list, whose
        // entries such as "50" can be much shorter than a typed value.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    return c;
}

// A whole-number edit laid into the blank gap of a radio button's caption
// ("修约至        位有效数字"), after the caption's first word.
QLineEdit *editInCaptionGap(QRadioButton *owner, const char *name, const QString &before)
{
    // The edit is a child of the radio button and is in no layout. It therefore moves with the
    // button, and disabling the button disables the edit as well.
    auto *e = Named(new QLineEdit(owner), name);
    QStyleOptionButton option;
    option.initFrom(owner);
    const int indicator = owner->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, owner) +
                          owner->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, owner);
    const QFontMetrics fm = owner->fontMetrics();
    // The text starts after the round indicator and the style's spacing, so both are added before
    // the measured caption part. With an indicator of 13, a spacing of 6 and 42 pixels for the
    // words plus one space, the edit starts at x = 61. The before text must equal the start of the
    // caption exactly, or the edit covers words.
    const int gapStart = indicator + fm.horizontalAdvance(before + QLatin1Char(' '));
    // The captions hold eight blanks and the edit is six blanks wide. Starting one blank in, it
    // leaves one free on either side.
    const int gapWidth = fm.horizontalAdvance(QStringLiteral("      "));
    // Makes the button at least as tall as the edit. A child is clipped to its parent, so a lower
    // button would cut off the edit's bottom border.
    owner->setMinimumHeight(e->sizeHint().height());
    // The geometry is computed once, here. A later change of the button's caption, font or style
    // does not move the edit.
    e->setGeometry(gapStart, 0, gapWidth, e->sizeHint().height());
    return e;
}

} // namespace

// Creates the controls, stores them in the form's members and lays them out page by page, with 确定
// and 取消 below the pages. It loads no settings: what the boxes show afterwards is just their first
// items. The members have no initial values, so code that touches a control, including the array
// helpers at the end, must run after the control has been created here. Apart from the two
// drop-down hooks, it assigns no handlers to the controls.
void TKovraDebug::createControls()
{
    setObjectName(QStringLiteral("KovraDebug"));
    setWindowTitle(QStringLiteral("配置工具箱"));
    // setWindowFlags replaces the whole set of flags, so the title bar and close button must be
    // named again. Because it can also hide a visible window, it belongs here, before the dialog
    // is shown.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    // The font is set before the first control exists. Children inherit it when they are created,
    // and both edit() and editInCaptionGap() measure with it straight away.
    setFont(f);

    PageControl = Named(new QTabWidget(this), "PageControl");
    // Adds one tab page and returns it, for the blocks below to fill. Tab indexes follow the order
    // of the calls, so 系统 is 0 and 试验方法 is 7. The first page added becomes the current one.
    auto page = [this](const char *name, const char *caption) {
        auto *w = Named(new QWidget(PageControl), name);
        PageControl->addTab(w, QString::fromUtf8(caption));
        return w;
    };
    SystemTabSheet = page("SystemTabSheet", "系统");
    LoadTabSheet = page("LoadTabSheet", "力传感器");
    DeforTabSheet = page("DeforTabSheet", "引伸计");
    LargeDeforTabSheet = page("LargeDeforTabSheet", "大变形");
    StrokeTabSheet = page("StrokeTabSheet", "位移");
    CtrolTabSheet = page("CtrolTabSheet", "控制");
    OptionTabSheet = page("OptionTabSheet", "选项");
    TestMethodTabSheet = page("TestMethodTabSheet", "试验方法");

    // 系统
    {
        QWidget *p = SystemTabSheet;
        MachineTypeComboBox = Named(new QComboBox(p), "MachineTypeComboBox");
        // The names are added in table order with no code attached as item data. The combo index
        // is therefore the row number in MachineTypes, and code that turns a choice into a code
        // has to go through the same table. The card type and control mode lists below work the
        // same way.
        for (const CodeName &row : MachineTypes)
            MachineTypeComboBox->addItem(QString::fromUtf8(row.name));
        CardTypeComboBox = Named(new QComboBox(p), "CardTypeComboBox");
        for (const CardTypeInfo &row : CardTypes)
            CardTypeComboBox->addItem(QString::fromUtf8(row.name));
        TitleEdit = edit(p, "TitleEdit", 24);
        CtrlModeLabel = label("控制方式：", p, "CtrlModeLabel");
        CtrlModeComboBox = Named(new QComboBox(p), "CtrlModeComboBox");
        for (const CodeName &row : DriveControlModes)
            CtrlModeComboBox->addItem(QString::fromUtf8(row.name));
        // Radio buttons exclude each other within one parent. Giving motor type and pulse mode a
        // group box each keeps the two choices independent. No button in either box is checked
        // here.
        MotorTypeGroupBox = Named(new QGroupBox(QStringLiteral("电机类型"), p), "MotorTypeGroupBox");
        ServoMotorRadioBtn =
            NamedWidget<QRadioButton>(MotorTypeGroupBox, "ServoMotorRadioBtn", "交流伺服电机");
        StepMotorRadioBtn = NamedWidget<QRadioButton>(MotorTypeGroupBox, "StepMotorRadioBtn", "步进电机");
        auto *motor = new QVBoxLayout(MotorTypeGroupBox);
        motor->addWidget(ServoMotorRadioBtn);
        motor->addWidget(StepMotorRadioBtn);
        PulseModeGroupBox = Named(new QGroupBox(QStringLiteral("脉冲方式"), p), "PulseModeGroupBox");
        SinglePulseRadioBtn = NamedWidget<QRadioButton>(PulseModeGroupBox, "SinglePulseRadioBtn", "方向脉冲");
        DoublePulseRadioBtn = NamedWidget<QRadioButton>(PulseModeGroupBox, "DoublePulseRadioBtn", "双脉冲");
        auto *pulse = new QVBoxLayout(PulseModeGroupBox);
        pulse->addWidget(SinglePulseRadioBtn);
        pulse->addWidget(DoublePulseRadioBtn);
        Button1 = NamedWidget<QPushButton>(p, "Button1", "修改调试权限密码");

        auto *grid = new QGridLayout;
        grid->addWidget(label("主机类型：", p), 0, 0);
        grid->addWidget(MachineTypeComboBox, 0, 1);
        grid->addWidget(label("板卡型号：", p), 1, 0);
        grid->addWidget(CardTypeComboBox, 1, 1);
        grid->addWidget(label("启动标题：", p), 2, 0);
        grid->addWidget(TitleEdit, 2, 1);
        grid->addWidget(CtrlModeLabel, 3, 0);
        grid->addWidget(CtrlModeComboBox, 3, 1);
        grid->setColumnStretch(1, 1);
        auto *groups = new QHBoxLayout;
        groups->addWidget(MotorTypeGroupBox);
        groups->addWidget(PulseModeGroupBox);
        auto *bottom = new QHBoxLayout;
        bottom->addStretch();
        bottom->addWidget(Button1);
        // This layout is created on the page and becomes the page's own. The grid and rows above
        // were made without a parent and pass into its ownership through addLayout.
        auto *v = new QVBoxLayout(p);
        v->addLayout(grid);
        v->addLayout(groups);
        v->addStretch();
        v->addLayout(bottom);
    }

    // 力传感器
    {
        QWidget *p = LoadTabSheet;
        // Kept in a local variable of its real type because the drop-down hook belongs to
        // SlotComboBox. The member LoadSensorIndexComboBox is a plain QComboBox pointer and cannot
        // reach the hook.
        auto *loadSlots = Named(new SlotComboBox(p), "LoadSensorIndexComboBox");
        // One entry is put in at once, so the box has a current item before any sensor data is
        // loaded.
        loadSlots->addItem(QStringLiteral("1"));
        loadSlots->aboutToDropDown = [this] { LoadSensorIndexComboBoxDropDown(); };
        LoadSensorIndexComboBox = loadSlots;
        // Full-scale loads in kN, largest first. The box is editable, so a sensor with a range
        // outside the list can still be entered.
        MaxLoadComboBox = combo(p, "MaxLoadComboBox",
                                {"600", "500", "300", "250", "200", "100", "60", "50", "30", "25", "20", "10",
                                 "5", "2", "1", "0.5", "0.2", "0.1"},
                                true);
        MaxLoadUnitLabel = label("kN", p, "MaxLoadUnitLabel");
        GroupBox4 = Named(new QGroupBox(QStringLiteral("增益校准"), p), "GroupBox4");
        QWidget *g = GroupBox4;
        Label29 = label("放大倍数：", g, "Label29");
        UpLoadSoftwareAdjustLabel = label("拉伸校准：", g, "UpLoadSoftwareAdjustLabel");
        DownLoadSoftwareAdjustLabel = label("压缩校准：", g, "DownLoadSoftwareAdjustLabel");
        LoadSoftwareAdjustOneLabel = label("1档", g, "LoadSoftwareAdjustOneLabel");
        LoadSoftwareAdjustTwoLabel = label("2档", g, "LoadSoftwareAdjustTwoLabel");
        LoadSoftwareAdjustThreeLabel = label("3档", g, "LoadSoftwareAdjustThreeLabel");
        LoadSoftwareAdjustFourLabel = label("4档", g, "LoadSoftwareAdjustFourLabel");
        LoadSoftwareAdjustFiveLabel = label("5档", g, "LoadSoftwareAdjustFiveLabel");
        LoadSoftwareAdjustSixLabel = label("6档", g, "LoadSoftwareAdjustSixLabel");
        // Not editable, unlike the maximum load: the gain of the first range can only be 400 or
        // 800.
        LoadAmplifyOneComboBox = combo(g, "LoadAmplifyOneComboBox", {"400", "800"});
        LoadAmplifyTwoEdit = edit(g, "LoadAmplifyTwoEdit", 5);
        LoadAmplifyThreeEdit = edit(g, "LoadAmplifyThreeEdit", 5);
        LoadAmplifyFourEdit = edit(g, "LoadAmplifyFourEdit", 5);
        LoadAmplifyFiveEdit = edit(g, "LoadAmplifyFiveEdit", 5);
        LoadAmplifySixEdit = edit(g, "LoadAmplifySixEdit", 5);
        UpLoadSoftwareAdjustOneEdit = edit(g, "UpLoadSoftwareAdjustOneEdit", 5);
        UpLoadSoftwareAdjustTwoEdit = edit(g, "UpLoadSoftwareAdjustTwoEdit", 5);
        UpLoadSoftwareAdjustThreeEdit = edit(g, "UpLoadSoftwareAdjustThreeEdit", 5);
        UpLoadSoftwareAdjustFourEdit = edit(g, "UpLoadSoftwareAdjustFourEdit", 5);
        UpLoadSoftwareAdjustFiveEdit = edit(g, "UpLoadSoftwareAdjustFiveEdit", 5);
        UpLoadSoftwareAdjustSixEdit = edit(g, "UpLoadSoftwareAdjustSixEdit", 5);
        DownLoadSoftwareAdjustOneEdit = edit(g, "DownLoadSoftwareAdjustOneEdit", 5);
        DownLoadSoftwareAdjustTwoEdit = edit(g, "DownLoadSoftwareAdjustTwoEdit", 5);
        DownLoadSoftwareAdjustThreeEdit = edit(g, "DownLoadSoftwareAdjustThreeEdit", 5);
        DownLoadSoftwareAdjustFourEdit = edit(g, "DownLoadSoftwareAdjustFourEdit", 5);
        DownLoadSoftwareAdjustFiveEdit = edit(g, "DownLoadSoftwareAdjustFiveEdit", 5);
        DownLoadSoftwareAdjustSixEdit = edit(g, "DownLoadSoftwareAdjustSixEdit", 5);
        // The gains of ranges 2 to 6 are for display. Read-only blocks typing but not setText, so
        // code can still fill them, and the first range's combo stays the one gain the user can
        // choose.
        for (QLineEdit *e : {LoadAmplifyTwoEdit, LoadAmplifyThreeEdit, LoadAmplifyFourEdit,
                             LoadAmplifyFiveEdit, LoadAmplifySixEdit})
            e->setReadOnly(true);
        auto *grid = new QGridLayout(g);
        grid->addWidget(Label29, 1, 0);
        grid->addWidget(UpLoadSoftwareAdjustLabel, 2, 0);
        grid->addWidget(DownLoadSoftwareAdjustLabel, 3, 0);
        // These helpers copy the member pointers at the moment of the call, so they must come
        // after all the assignments above. Called earlier, they would return uninitialised
        // pointers.
        const auto headers = loadColumnLabels();
        const auto gains = loadGainFields();
        const auto ups = upLoadEdits();
        const auto downs = downLoadEdits();
        // Column 0 holds the row captions, so range c goes into column c + 1: c = 0 puts "1档" and
        // the 400/800 combo in column 1, and c = 5 puts "6档" in column 6. The arrays have six
        // elements and operator[] does not check its index, so LoadRangeCount must not exceed 6.
        for (int c = 0; c < LoadRangeCount; ++c) {
            grid->addWidget(headers[c], 0, c + 1, Qt::AlignCenter);
            grid->addWidget(gains[c], 1, c + 1);
            grid->addWidget(ups[c], 2, c + 1);
            grid->addWidget(downs[c], 3, c + 1);
        }
        // The texts count from 1 but the index counts from 0, so range "3" has index 2, matching
        // the position in the arrays returned by the helpers.
        LoadRangeComboBox = combo(p, "LoadRangeComboBox", {"1", "2", "3", "4", "5", "6"});
        AddLoadItemBtn = NamedWidget<QPushButton>(p, "AddLoadItemBtn", "添加");
        DelLoadItemBtn = NamedWidget<QPushButton>(p, "DelLoadItemBtn", "删除");
        SaveLoadItemBtn = NamedWidget<QPushButton>(p, "SaveLoadItemBtn", "保存");
        BitBtn6 = NamedWidget<QPushButton>(p, "BitBtn6", "调入传感器参数");
        BitBtn7 = NamedWidget<QPushButton>(p, "BitBtn7", "输出传感器参数");

        auto *top = new QHBoxLayout;
        top->addWidget(label("序号：", p));
        top->addWidget(LoadSensorIndexComboBox);
        top->addSpacing(16);
        top->addWidget(label("最大量程：", p));
        top->addWidget(MaxLoadComboBox);
        top->addWidget(MaxLoadUnitLabel);
        top->addSpacing(16);
        top->addWidget(label("测量档位：", p));
        top->addWidget(LoadRangeComboBox);
        top->addStretch();
        auto *buttons = new QHBoxLayout;
        for (QPushButton *b : {AddLoadItemBtn, DelLoadItemBtn, SaveLoadItemBtn, BitBtn6, BitBtn7})
            buttons->addWidget(b);
        buttons->addStretch();
        auto *v = new QVBoxLayout(p);
        v->addLayout(top);
        v->addWidget(GroupBox4);
        v->addLayout(buttons);
        v->addWidget(label("提示：参数修改后点击[保存]按钮进行保存，否则无效。", p));
        v->addStretch();
    }

    // 引伸计
    {
        QWidget *p = DeforTabSheet;
        auto *deforSlots = Named(new SlotComboBox(p), "DeforSensorIndexComboBox");
        deforSlots->addItem(QStringLiteral("1"));
        deforSlots->aboutToDropDown = [this] { DeforSensorIndexComboBoxDropDown(); };
        DeforSensorIndexComboBox = deforSlots;
        MaxDeforTitleLabel = label("量程：", p, "MaxDeforTitleLabel");
        // Measuring range (量程) and gauge length (标距) are separate values in mm that happen to
        // offer the same list. Both boxes are editable and start on 50.
        MaxDeforComboBox = combo(p, "MaxDeforComboBox", {"50", "25", "20", "10", "5"}, true);
        MaxDeforLabel = label("mm", p, "MaxDeforLabel");
        ExtensometerRangeLabel = label("标距：", p, "ExtensometerRangeLabel");
        ExtensometerRangeComboBox =
            combo(p, "ExtensometerRangeComboBox", {"50", "25", "20", "10", "5"}, true);
        ExtensometerRangeUnitLabel = label("mm", p, "ExtensometerRangeUnitLabel");
        GroupBox5 = Named(new QGroupBox(QStringLiteral("增益校准"), p), "GroupBox5");
        QWidget *g = GroupBox5;
        Label41 = label("放大倍数：", g, "Label41");
        Label42 = label("校准系数：", g, "Label42");
        DeforSoftwareAdjustOneLabel = label("1档", g, "DeforSoftwareAdjustOneLabel");
        DeforSoftwareAdjustTwoLabel = label("2档", g, "DeforSoftwareAdjustTwoLabel");
        DeforSoftwareAdjustThreeLabel = label("3档", g, "DeforSoftwareAdjustThreeLabel");
        DeforSoftwareAdjustFourLabel = label("4档", g, "DeforSoftwareAdjustFourLabel");
        DeforAmplifyOneComboBox = combo(g, "DeforAmplifyOneComboBox", {"400", "800"});
        DeforAmplifyTwoEdit = edit(g, "DeforAmplifyTwoEdit", 5);
        DeforAmplifyThreeEdit = edit(g, "DeforAmplifyThreeEdit", 5);
        DeforAmplifyFourEdit = edit(g, "DeforAmplifyFourEdit", 5);
        // As on the load page, the first range's gain is chosen in the combo and the others are
        // only displayed.
        for (QLineEdit *e : {DeforAmplifyTwoEdit, DeforAmplifyThreeEdit, DeforAmplifyFourEdit})
            e->setReadOnly(true);
        DeforSoftwareAdjustOneEdit = edit(g, "DeforSoftwareAdjustOneEdit", 5);
        DeforSoftwareAdjustTwoEdit = edit(g, "DeforSoftwareAdjustTwoEdit", 5);
        DeforSoftwareAdjustThreeEdit = edit(g, "DeforSoftwareAdjustThreeEdit", 5);
        DeforSoftwareAdjustFourEdit = edit(g, "DeforSoftwareAdjustFourEdit", 5);
        auto *grid = new QGridLayout(g);
        grid->addWidget(Label41, 1, 0);
        grid->addWidget(Label42, 2, 0);
        const auto headers = deforColumnLabels();
        const auto gains = deforGainFields();
        const auto edits = deforEdits();
        // Same scheme as the load grid, but with a single calibration row, since an extensometer
        // has no separate tension and compression factors here. The helper arrays have four
        // elements, so DeforRangeCount must not exceed 4.
        for (int c = 0; c < DeforRangeCount; ++c) {
            grid->addWidget(headers[c], 0, c + 1, Qt::AlignCenter);
            grid->addWidget(gains[c], 1, c + 1);
            grid->addWidget(edits[c], 2, c + 1);
        }
        DeforRangeComboBox = combo(p, "DeforRangeComboBox", {"1", "2", "3", "4"});
        AddDeforItemBtn = NamedWidget<QPushButton>(p, "AddDeforItemBtn", "添加");
        DelDeforItemBtn = NamedWidget<QPushButton>(p, "DelDeforItemBtn", "删除");
        SaveDeforItemBtn = NamedWidget<QPushButton>(p, "SaveDeforItemBtn", "保存");
        BitBtn8 = NamedWidget<QPushButton>(p, "BitBtn8", "调入传感器参数");
        BitBtn9 = NamedWidget<QPushButton>(p, "BitBtn9", "输出传感器参数");

        auto *top = new QHBoxLayout;
        top->addWidget(label("序号：", p));
        top->addWidget(DeforSensorIndexComboBox);
        top->addSpacing(16);
        top->addWidget(MaxDeforTitleLabel);
        top->addWidget(MaxDeforComboBox);
        top->addWidget(MaxDeforLabel);
        top->addSpacing(16);
        top->addWidget(ExtensometerRangeLabel);
        top->addWidget(ExtensometerRangeComboBox);
        top->addWidget(ExtensometerRangeUnitLabel);
        top->addStretch();
        auto *range = new QHBoxLayout;
        range->addWidget(label("测量档位：", p));
        range->addWidget(DeforRangeComboBox);
        range->addStretch();
        auto *buttons = new QHBoxLayout;
        for (QPushButton *b : {AddDeforItemBtn, DelDeforItemBtn, SaveDeforItemBtn, BitBtn8, BitBtn9})
            buttons->addWidget(b);
        buttons->addStretch();
        auto *v = new QVBoxLayout(p);
        v->addLayout(top);
        v->addLayout(range);
        v->addWidget(GroupBox5);
        v->addLayout(buttons);
        v->addWidget(label("提示：参数修改后点击[保存]按钮进行保存，否则无效。", p));
        v->addStretch();
    }
    // Creates a file dialog once, as a child of the form, so it is reused and goes away with the
    // form. Passing all four through this lambda gives them the same TypeFilesByName setup.
    auto fileDialog = [this](const char *name) {
        auto *d = Named(new QFileDialog(this), name);
        TypeFilesByName(*d);
        return d;
    };
    LoadOpenDialog = fileDialog("LoadOpenDialog");
    LoadSaveDialog = fileDialog("LoadSaveDialog");
    DeforOpenDialog = fileDialog("DeforOpenDialog");
    DeforSaveDialog = fileDialog("DeforSaveDialog");
    const QString fileHint = QStringLiteral("传感器参数包括量程、校准系数等");
    // Done after both sensor blocks because the four buttons are spread over the two pages and
    // must exist first.
    for (QPushButton *b : {BitBtn6, BitBtn7, BitBtn8, BitBtn9})
        b->setToolTip(fileHint);

    // 大变形
    {
        QWidget *p = LargeDeforTabSheet;
        MaxLargeDeforEdit = edit(p, "MaxLargeDeforEdit");
        // Number of decimals to display. The list offers 0 to 4, but the box is editable, so other
        // text can be entered.
        LargeDeforPrecisionComboBox =
            combo(p, "LargeDeforPrecisionComboBox", {"0", "1", "2", "3", "4"}, true);
        LargeDeforTypeGroupBox =
            Named(new QGroupBox(QStringLiteral("大变形采集类型"), p), "LargeDeforTypeGroupBox");
        DoubleEncoderRadioBtn =
            NamedWidget<QRadioButton>(LargeDeforTypeGroupBox, "DoubleEncoderRadioBtn", "双光电编码器");
        SingleEncoderRadioBtn =
            NamedWidget<QRadioButton>(LargeDeforTypeGroupBox, "SingleEncoderRadioBtn", "单光电编码器");
        StrokeSensorRadioBtn =
            NamedWidget<QRadioButton>(LargeDeforTypeGroupBox, "StrokeSensorRadioBtn", "模拟量位移传感器");
        // Ensures that one of the three types is selected from the start. setChecked emits toggled
        // but not clicked, so a handler bound to clicked is not run by this line.
        DoubleEncoderRadioBtn->setChecked(true); // as designed
        auto *types = new QVBoxLayout(LargeDeforTypeGroupBox);
        types->addWidget(DoubleEncoderRadioBtn);
        types->addWidget(SingleEncoderRadioBtn);
        types->addWidget(StrokeSensorRadioBtn);
        // No member points to this group box. The page owns it, and it can be found by its object
        // name.
        auto *adjust = Named(new QGroupBox(QStringLiteral("校准系数"), p), "LargeDeforAdjustGroupBox");
        LargeDeforOnePerPulseLabel = label("第1路编码器:", adjust, "LargeDeforOnePerPulseLabel");
        LargeDeforOnePerPulseEdit = edit(adjust, "LargeDeforOnePerPulseEdit");
        LargeDeforOnePerPulseUnitLabel = label("mm/每脉冲", adjust, "LargeDeforOnePerPulseUnitLabel");
        LargeDeforTwoPerPulseLabel = label("第2路编码器:", adjust, "LargeDeforTwoPerPulseLabel");
        LargeDeforTwoPerPulseEdit = edit(adjust, "LargeDeforTwoPerPulseEdit");
        LargeDeforTwoPerPulseUnitLabel = label("mm/每脉冲", adjust, "LargeDeforTwoPerPulseUnitLabel");
        LargeDeforStrokeAdjustLabel = label("位移传感器:", adjust, "LargeDeforStrokeAdjustLabel");
        LargeDeforStrokeAdjustEdit = edit(adjust, "LargeDeforStrokeAdjustEdit");
        auto *ag = new QGridLayout(adjust);
        ag->addWidget(LargeDeforOnePerPulseLabel, 0, 0);
        ag->addWidget(LargeDeforOnePerPulseEdit, 0, 1);
        ag->addWidget(LargeDeforOnePerPulseUnitLabel, 0, 2);
        ag->addWidget(LargeDeforTwoPerPulseLabel, 1, 0);
        ag->addWidget(LargeDeforTwoPerPulseEdit, 1, 1);
        ag->addWidget(LargeDeforTwoPerPulseUnitLabel, 1, 2);
        // The analogue sensor's factor has no unit label, so the third column stays empty in this
        // row.
        ag->addWidget(LargeDeforStrokeAdjustLabel, 2, 0);
        ag->addWidget(LargeDeforStrokeAdjustEdit, 2, 1);
        UseLargeDeforCheckBox = NamedWidget<QCheckBox>(p, "UseLargeDeforCheckBox", "启用大变形进行测量");

        auto *top = new QGridLayout;
        top->addWidget(label("量程:", p), 0, 0);
        top->addWidget(MaxLargeDeforEdit, 0, 1);
        top->addWidget(label("mm", p), 0, 2);
        top->addWidget(label("小数点后显示", p), 1, 0);
        top->addWidget(LargeDeforPrecisionComboBox, 1, 1);
        top->addWidget(label("位", p), 1, 2);
        // Column 3 holds no control. It takes up the spare width and keeps the fields and their
        // units together on the left.
        top->setColumnStretch(3, 1);
        auto *middle = new QHBoxLayout;
        middle->addWidget(LargeDeforTypeGroupBox);
        middle->addWidget(adjust, 1);
        auto *v = new QVBoxLayout(p);
        v->addLayout(top);
        v->addLayout(middle);
        v->addWidget(UseLargeDeforCheckBox);
        v->addStretch();
    }

    // 位移
    {
        QWidget *p = StrokeTabSheet;
        StrokePerPulseEdit = edit(p, "StrokePerPulseEdit");
        StrokePerPulseUnitLabel = label("mm/每脉冲", p, "StrokePerPulseUnitLabel");
        StrokeToDeforCheckBox = NamedWidget<QCheckBox>(p, "StrokeToDeforCheckBox", "用位移代替变形,进行测量");
        auto *row = new QHBoxLayout;
        row->addWidget(label("增益校准：", p));
        row->addWidget(StrokePerPulseEdit);
        row->addWidget(StrokePerPulseUnitLabel);
        row->addStretch();
        auto *v = new QVBoxLayout(p);
        v->addLayout(row);
        v->addWidget(StrokeToDeforCheckBox);
        v->addStretch();
    }

    // 控制
    {
        QWidget *p = CtrolTabSheet;
        // Builds one speed group and returns it. The edits are passed as references to the form's
        // pointers, so assigning min, steps and max sets the members themselves. The unit labels
        // come as pointers to pointers because they are optional: null means that no member keeps
        // that label.
        auto rateGroup = [p](const char *name, const char *caption, const char *unit, QLineEdit *&min,
                             QLineEdit *&steps, QLineEdit *&max, const char *minName, const char *stepsName,
                             const char *maxName, QLabel **minUnit, QLabel **maxUnit, const char *minUnitName,
                             const char *maxUnitName) {
            auto *g = Named(new QGroupBox(QString::fromUtf8(caption), p), name);
            min = edit(g, minName, 8);
            steps = edit(g, stepsName, 4);
            max = edit(g, maxName, 8);
            auto *grid = new QGridLayout(g);
            grid->addWidget(label("最小值", g), 0, 0);
            grid->addWidget(min, 0, 1);
            QLabel *u1 = label(unit, g, minUnitName);
            grid->addWidget(u1, 0, 2);
            grid->addWidget(label("档位数", g), 0, 3);
            grid->addWidget(steps, 0, 4);
            grid->addWidget(label("最大值", g), 0, 5);
            grid->addWidget(max, 0, 6);
            QLabel *u2 = label(unit, g, maxUnitName);
            grid->addWidget(u2, 0, 7);
            // The label is created either way. This test only decides whether its pointer is also
            // stored, as happens for the stroke group but not for the load and deformation groups.
            if (minUnit)
                *minUnit = u1;
            if (maxUnit)
                *maxUnit = u2;
            return g;
        };
        StrokeRateGroupBox =
            rateGroup("StrokeRateGroupBox", "位移速度控制", "mm/min", MinStrokeRateEdit,
                      StrokeRateRangeNumEdit, MaxStrokeRateEdit, "MinStrokeRateEdit",
                      "StrokeRateRangeNumEdit", "MaxStrokeRateEdit", &MinStrokeRateUnitLabel,
                      &MaxStrokeRateUnitLabel, "MinStrokeRateUnitLabel", "MaxStrokeRateUnitLabel");
        LoadRateGroupBox = rateGroup(
            "LoadRateGroupBox", "力速度控制", "kN/s", MinLoadRateEdit, LoadRateRangeNumEdit, MaxLoadRateEdit,
            "MinLoadRateEdit", "LoadRateRangeNumEdit", "MaxLoadRateEdit", nullptr, nullptr, nullptr, nullptr);
        DeforRateGroupBox =
            rateGroup("DeforRateGroupBox", "变形速度控制", "mm/s", MinDeforRateEdit, DeforRateRangeNumEdit,
                      MaxDeforRateEdit, "MinDeforRateEdit", "DeforRateRangeNumEdit", "MaxDeforRateEdit",
                      nullptr, nullptr, nullptr, nullptr);
        // The adjoining literals join without a gap, so "0." and "001" appear as 0.001. By the
        // rule in this text, a minimum of 0.01 with 5 steps runs 0.01, 0.02, 0.05, 0.1, 0.2, which
        // makes the maximum 0.2. The number of steps has to lie between 5 and 10.
        QLabel *hint =
            label("最小值是速度最小档的标称值，速度的档位按2、5、10的比例递增，档位数必须在5与10之间。0."
                  "001,0.002,0.005,0.01,0.02,0.05,0.1,0.2,0.5,1.0,2.0,5.0,10.0,20.0, "
                  "50.0,100.0,200.0,500.0",
                  p, "CtrolHintLabel");
        // The window takes its size from its contents, so without wrapping this long text would
        // stretch it to the length of the line.
        hint->setWordWrap(true);
        auto *v = new QVBoxLayout(p);
        v->addWidget(StrokeRateGroupBox);
        v->addWidget(LoadRateGroupBox);
        v->addWidget(DeforRateGroupBox);
        v->addWidget(hint);
        v->addStretch();
    }

    // 选项
    {
        QWidget *p = OptionTabSheet;
        LoginUserManagementCheckBox =
            NamedWidget<QCheckBox>(p, "LoginUserManagementCheckBox", "启用三级用户权限管理");
        UpdateSwitchCheckBox =
            NamedWidget<QCheckBox>(p, "UpdateSwitchCheckBox", "对数据处理结果进行数值修约(GB/T 8170-87)");
        ModifyAnalyzeDataCheckBox =
            NamedWidget<QCheckBox>(p, "ModifyAnalyzeDataCheckBox", "允许修改分析数据");
        AutoZeroStrokeCheckBox = NamedWidget<QCheckBox>(p, "AutoZeroStrokeCheckBox", "试验开始位移自动清零");
        DoubleSpaceCheckBox = NamedWidget<QCheckBox>(p, "DoubleSpaceCheckBox", "主机为双空间结构");
        CompressDeforCheckBox =
            NamedWidget<QCheckBox>(p, "CompressDeforCheckBox", "压缩试验时采用千分表测量变形(COM1)");
        CompressZeroLoadCheckBox =
            NamedWidget<QCheckBox>(p, "CompressZeroLoadCheckBox", "压缩试验时试样接触后力值自动清零");
        RuptureToStopCheckBox = NamedWidget<QCheckBox>(p, "RuptureToStopCheckBox", "试样破型后自动停机");
        AreaGroupBox = Named(new QGroupBox(QStringLiteral("试样面积"), p), "AreaGroupBox");
        // The eight blanks in this caption and the next make room for the edits placed there by
        // editInCaptionGap. If the wording or the number of blanks changes, the text passed to
        // that function and its gap width must change with it.
        AreaEffectiveRadioBtn =
            NamedWidget<QRadioButton>(AreaGroupBox, "AreaEffectiveRadioBtn", "修约至        位有效数字");
        AeraPrecisionRadioBtn = NamedWidget<QRadioButton>(AreaGroupBox, "AeraPrecisionRadioBtn",
                                                          "不进行修约而保留小数点后        位");
        AreaEffectiveEdit =
            editInCaptionGap(AreaEffectiveRadioBtn, "AreaEffectiveEdit", QStringLiteral("修约至"));
        AeraPrecisionEdit = editInCaptionGap(AeraPrecisionRadioBtn, "AeraPrecisionEdit",
                                             QStringLiteral("不进行修约而保留小数点后"));
        // Only the buttons go into the layout. The two edits are their children and come along
        // with them.
        auto *area = new QVBoxLayout(AreaGroupBox);
        area->addWidget(AreaEffectiveRadioBtn);
        area->addWidget(AeraPrecisionRadioBtn);
        UpDownReverseCheckBox = NamedWidget<QCheckBox>(p, "UpDownReverseCheckBox", "横梁移动反向");
        SlippageStrokeCheckBox =
            NamedWidget<QCheckBox>(p, "SlippageStrokeCheckBox", "采用千分表测量试样滑移(COM2)");
        auto *grid = new QGridLayout(p);
        // The counter fills the left column from row 0 to row 5 and is then reset, so that the
        // right column also starts at the top.
        int row = 0;
        for (QCheckBox *c : {LoginUserManagementCheckBox, UpdateSwitchCheckBox, ModifyAnalyzeDataCheckBox,
                             AutoZeroStrokeCheckBox, DoubleSpaceCheckBox, UpDownReverseCheckBox})
            grid->addWidget(c, row++, 0);
        row = 0;
        for (QCheckBox *c :
             {CompressDeforCheckBox, CompressZeroLoadCheckBox, RuptureToStopCheckBox, SlippageStrokeCheckBox})
            grid->addWidget(c, row++, 1);
        // The four boxes on the right use rows 0 to 3. The area group starts at row 4 and spans
        // two rows, ending level with the sixth box on the left. A fifth box on the right would
        // land on top of it, so the group would have to move down.
        grid->addWidget(AreaGroupBox, 4, 1, 2, 1);
        grid->setRowStretch(6, 1);
    }

    // 试验方法
    {
        QWidget *p = TestMethodTabSheet;
        TestMethodCheckListBox = Named(new QListWidget(p), "TestMethodCheckListBox");
        // The items follow the order of TestMethodFlags, so list row i stands for flag i. Sorting
        // or filtering the list would break that match.
        for (const TestMethodFlag &flag : TestMethodFlags) {
            auto *item = new QListWidgetItem(QString::fromUtf8(flag.configText), TestMethodCheckListBox);
            // setFlags replaces the default flags. ItemIsUserCheckable is what lets a click change
            // the tick, and ItemIsEnabled is needed for the item to react at all.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // A list item shows a check box only once it has a check state, so the unchecked state
            // is set explicitly.
            item->setCheckState(Qt::Unchecked);
        }
        auto *v = new QVBoxLayout(p);
        v->addWidget(TestMethodCheckListBox);
    }

    BitBtn1 = NamedWidget<QPushButton>(this, "BitBtn1", "确定");
    BitBtn2 = NamedWidget<QPushButton>(this, "BitBtn2", "取消");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field can
    // press such a button. Switching it off keeps Enter from storing the settings or closing the
    // window through these two.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *v = new QVBoxLayout(this);
    v->addWidget(PageControl);
    v->addLayout(buttons);
    // The window also follows the layout's size hint, so it adapts by itself when controls are
    // hidden or captions change. A resize() call would have no lasting effect.
    v->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable
}

// Column headers by range: index 0 is "1档". All the helpers below share this indexing, so one loop
// counter addresses the same range in each of them, and the order of the entries must stay in
// step.
std::array<QLabel *, 6> TKovraDebug::loadColumnLabels() const
{
    return {LoadSoftwareAdjustOneLabel,  LoadSoftwareAdjustTwoLabel,  LoadSoftwareAdjustThreeLabel,
            LoadSoftwareAdjustFourLabel, LoadSoftwareAdjustFiveLabel, LoadSoftwareAdjustSixLabel};
}

// The element type is QWidget because index 0 is a combo box and the rest are line edits. A caller
// that wants the text has to treat index 0 separately or cast.
std::array<QWidget *, 6> TKovraDebug::loadGainFields() const
{
    return {LoadAmplifyOneComboBox, LoadAmplifyTwoEdit,  LoadAmplifyThreeEdit,
            LoadAmplifyFourEdit,    LoadAmplifyFiveEdit, LoadAmplifySixEdit};
}

// Tension factors (拉伸校准), in range order.
std::array<QLineEdit *, 6> TKovraDebug::upLoadEdits() const
{
    return {UpLoadSoftwareAdjustOneEdit,  UpLoadSoftwareAdjustTwoEdit,  UpLoadSoftwareAdjustThreeEdit,
            UpLoadSoftwareAdjustFourEdit, UpLoadSoftwareAdjustFiveEdit, UpLoadSoftwareAdjustSixEdit};
}

// Compression factors (压缩校准). Index i belongs to the same range as index i of upLoadEdits().
std::array<QLineEdit *, 6> TKovraDebug::downLoadEdits() const
{
    return {DownLoadSoftwareAdjustOneEdit,  DownLoadSoftwareAdjustTwoEdit,  DownLoadSoftwareAdjustThreeEdit,
            DownLoadSoftwareAdjustFourEdit, DownLoadSoftwareAdjustFiveEdit, DownLoadSoftwareAdjustSixEdit};
}

std::array<QLabel *, 4> TKovraDebug::deforColumnLabels() const
{
    return {DeforSoftwareAdjustOneLabel, DeforSoftwareAdjustTwoLabel, DeforSoftwareAdjustThreeLabel,
            DeforSoftwareAdjustFourLabel};
}

// Mixed types as in loadGainFields(): a combo box at index 0, then three read-only edits.
std::array<QWidget *, 4> TKovraDebug::deforGainFields() const
{
    return {DeforAmplifyOneComboBox, DeforAmplifyTwoEdit, DeforAmplifyThreeEdit, DeforAmplifyFourEdit};
}

// The extensometer's calibration factors, one per range. The array is a copy, but its pointers
// lead to the form's own edits, so changes made through them show on the page.
std::array<QLineEdit *, 4> TKovraDebug::deforEdits() const
{
    return {DeforSoftwareAdjustOneEdit, DeforSoftwareAdjustTwoEdit, DeforSoftwareAdjustThreeEdit,
            DeforSoftwareAdjustFourEdit};
}
