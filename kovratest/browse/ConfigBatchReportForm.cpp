/*
 * Edits a copy of the report settings held in BrowseData and commits it in one assignment. Two
 * tables of member pointers pair the edits with settings fields, and filling, checking and storing
 * loop over them. Showing the dialog loads the edits from BrowseData, and each change that can
 * move the lowest printable top re-evaluates the red warning. The OK handler converts the numbers,
 * writes the settings file and only then assigns to BrowseData, so an early return leaves the
 * browse window as it was.
 */
#include "kovratest/browse/ConfigBatchReportForm.h"

#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/browse/BatchReportLayout.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/browse/BrowseSettings.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include <optional>

// Set at the end of the constructor and cleared by the destructor; with two instances alive it
// points to the one built last.
TConfigBatchReport *ConfigBatchReport = nullptr;

namespace {

// An edit with its label to the left of it.
QLineEdit *labelledEdit(QWidget *parent, const char *name, const QString &label, int left, int top, int width)
{
    // The caption is 64 pixels wide and ends 2 pixels before the edit. A left of 66 puts it at x
    // 0, the smallest value that keeps it inside the parent.
    auto *caption = new QLabel(label, parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setGeometry(left - 66, top, 64, 20);
    auto *edit = NamedChild<QLineEdit>(parent, QLatin1String(name));
    edit->setGeometry(left, top, width, 20);
    return edit;
}

// Pairs an edit with the string setting it shows. Pointers to members let one constant table serve
// whichever dialog and settings object is at hand.
struct TextEdit
{
    QLineEdit *TConfigBatchReport::*edit;
    QString BrowseSettings::*member;
};

// FormShow, TopBeyondUpdate and OKBitBtnClick all walk this table. A text edit left out of it
// would be neither filled nor stored.
const TextEdit TextEdits[] = {
    {&TConfigBatchReport::EditCaption1, &BrowseSettings::strTitle},
    {&TConfigBatchReport::EditCaption2, &BrowseSettings::strSubTitle},
    {&TConfigBatchReport::EditLeftHead, &BrowseSettings::strLeftHead},
    {&TConfigBatchReport::EditCenterHead, &BrowseSettings::strCenterHead},
    {&TConfigBatchReport::EditRightHead, &BrowseSettings::strRightHead},
    {&TConfigBatchReport::EditLeftFoot, &BrowseSettings::strLeftFoot},
    {&TConfigBatchReport::EditCenterFoot, &BrowseSettings::strCenterFoot},
    {&TConfigBatchReport::EditRightFoot, &BrowseSettings::strRightFoot},
};

// The label names the field in the message for a number that does not convert; it is read as UTF-8
// there.
struct IntegerEdit
{
    QLineEdit *TConfigBatchReport::*edit;
    int32_t BrowseSettings::*member;
    const char *label;
};

// The order decides which bad number is reported first, since OKBitBtnClick stops at the first
// one.
const IntegerEdit IntegerEdits[] = {
    {&TConfigBatchReport::EditWidth_d, &BrowseSettings::nWidth, "行宽度"},
    {&TConfigBatchReport::EditHeight, &BrowseSettings::nHeight, "行高度"},
    {&TConfigBatchReport::EditLeft, &BrowseSettings::nLeft, "左边距"},
    {&TConfigBatchReport::EditTop, &BrowseSettings::nTop, "上边距"},
    {&TConfigBatchReport::EditTitleTop, &BrowseSettings::nTitleTop, "页顶边距"},
};

} // namespace

TConfigBatchReport::TConfigBatchReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfigBatchReport"));
    setWindowTitle(QStringLiteral("格式设置"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(471, 255);

    GroupBox1 = NamedChild<QGroupBox>(this, QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 1, 461, 80);
    EditCaption1 = labelledEdit(GroupBox1, "EditCaption1", QStringLiteral("标题："), 67, 19, 384);
    EditCaption1->setToolTip(QStringLiteral("报表标题"));
    EditCaption2 = labelledEdit(GroupBox1, "EditCaption2", QStringLiteral("副标题："), 67, 45, 384);
    EditCaption2->setToolTip(QStringLiteral("报表副标题"));

    GroupBox2 = NamedChild<QGroupBox>(this, QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(5, 87, 461, 75);
    EditLeftHead = labelledEdit(GroupBox2, "EditLeftHead", QStringLiteral("页眉(左)："), 66, 15, 80);
    EditCenterHead = labelledEdit(GroupBox2, "EditCenterHead", QStringLiteral("页眉(中)："), 218, 15, 80);
    EditRightHead = labelledEdit(GroupBox2, "EditRightHead", QStringLiteral("页眉(右)："), 370, 15, 80);
    EditLeftFoot = labelledEdit(GroupBox2, "EditLeftFoot", QStringLiteral("页脚(左)："), 66, 41, 80);
    EditCenterFoot = labelledEdit(GroupBox2, "EditCenterFoot", QStringLiteral("页脚(中)："), 218, 40, 80);
    EditRightFoot = labelledEdit(GroupBox2, "EditRightFoot", QStringLiteral("页脚(右)："), 370, 41, 80);

    EditWidth_d = labelledEdit(this, "EditWidth_d", QStringLiteral("行宽度："), 70, 168, 80);
    EditHeight = labelledEdit(this, "EditHeight", QStringLiteral("行高度："), 70, 192, 80);
    EditLeft = labelledEdit(this, "EditLeft", QStringLiteral("左边距："), 223, 168, 80);
    EditTop = labelledEdit(this, "EditTop", QStringLiteral("上边距："), 223, 192, 80);
    EditTitleTop = labelledEdit(this, "EditTitleTop", QStringLiteral("页顶边距："), 375, 168, 80);

    LandscapePrintCheckBox = NamedChild<QCheckBox>(this, QStringLiteral("LandscapePrintCheckBox"));
    LandscapePrintCheckBox->setText(QStringLiteral("横向打印"));
    LandscapePrintCheckBox->setGeometry(8, 225, 90, 17);
    OKBitBtn = NamedChild<QPushButton>(this, QStringLiteral("OKBitBtn"));
    OKBitBtn->setText(QStringLiteral("确定"));
    OKBitBtn->setGeometry(310, 224, 75, 25);
    OKBitBtn->setDefault(true);
    CancelBitBtn = NamedChild<QPushButton>(this, QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setText(QStringLiteral("取消"));
    CancelBitBtn->setGeometry(390, 224, 75, 25);
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // then cancel instead of pressing OK.
    CancelBitBtn->setAutoDefault(false);

    TopBeyondLabel = NamedChild<QLabel>(this, QStringLiteral("TopBeyondLabel"));
    TopBeyondLabel->setText(QStringLiteral("超出页面,按最低位置打印"));
    TopBeyondLabel->setGeometry(307, 192, 158, 20);
    // palette() gives a read-only reference, so a copy is changed and set back.
    QPalette warning = TopBeyondLabel->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    TopBeyondLabel->setPalette(warning);
    TopBeyondLabel->hide();
    // The row height and the feet move the lowest top, the orientation the paper.
    for (QLineEdit *edit : {EditTop, EditHeight, EditLeftFoot, EditCenterFoot, EditRightFoot})
        connect(edit, &QLineEdit::textChanged, this, &TConfigBatchReport::TopBeyondUpdate);
    connect(LandscapePrintCheckBox, &QCheckBox::toggled, this, &TConfigBatchReport::TopBeyondUpdate);

    connect(OKBitBtn, &QPushButton::clicked, this, &TConfigBatchReport::OKBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    ConfigBatchReport = this;
}

TConfigBatchReport::~TConfigBatchReport()
{
    // An older instance that goes away must not clear the pointer to a newer one.
    if (ConfigBatchReport == this)
        ConfigBatchReport = nullptr;
}

void TConfigBatchReport::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reloading then would discard what the operator has typed.
    if (!event->spontaneous()) {
        // Centres the dialog on its parent. For a parent centred at (500, 400), the 471 x 255
        // dialog has its own centre at (235, 127) and moves to (265, 273).
        if (parentWidget())
            move(parentWidget()->geometry().center() - rect().center());
        FormShow();
    }
    QDialog::showEvent(event);
}

void TConfigBatchReport::FormShow()
{
    // With no browse window the edits keep their contents, and OK later ends in reject().
    if (!BrowseData)
        return;
    const BrowseSettings &values = *BrowseData;
    for (const TextEdit &t : TextEdits)
        (this->*t.edit)->setText(values.*t.member);
    for (const IntegerEdit &i : IntegerEdits)
        (this->*i.edit)->setText(QString::number(values.*i.member));
    LandscapePrintCheckBox->setChecked(values.bLandscapePrint);
    // The change signals fire only when a value really changes, so reopening with the same
    // settings would leave the label unchecked without this call.
    TopBeyondUpdate();
}

void TConfigBatchReport::TopBeyondUpdate()
{
    // A scratch object: only the texts and the row height are taken over from the dialog, the rest
    // keeps its defaults, and BrowseData is not touched. A height that does not convert leaves the
    // default height in place.
    BrowseSettings shown;
    for (const TextEdit &t : TextEdits)
        shown.*t.member = (this->*t.edit)->text();
    int top = 0;
    int height = 0;
    if (TryStrToInt(EditHeight->text(), height))
        shown.nHeight = height;
    ReportPage paper;
    paper.setOrientation(LandscapePrintCheckBox->isChecked() ? ReportOrientation::Landscape
                                                             : ReportOrientation::Portrait);
    // The comparison runs only after a successful conversion, so text that is no number hides the
    // warning. The limit itself is still allowed: with a lowest top of 200, an entry of 200 shows
    // nothing and 201 shows the label.
    TopBeyondLabel->setVisible(TryStrToInt(EditTop->text(), top) && top > BatchReportLowestTop(shown, paper));
}

void TConfigBatchReport::OKBitBtnClick()
{
    if (!BrowseData) {
        reject();
        return;
    }
    // Starts from the current settings, so fields without an edit in this dialog keep their
    // values.
    BrowseSettings edited = *BrowseData;
    for (const TextEdit &t : TextEdits)
        edited.*t.member = (this->*t.edit)->text();
    for (const IntegerEdit &i : IntegerEdits) {
        QLineEdit *edit = this->*i.edit;
        int value = 0;
        // Values converted before a failure have gone only into the local copy, so returning here
        // discards them and leaves BrowseData whole.
        if (!TryStrToInt(edit->text(), value)) {
            MessageBox(QStringLiteral("%1：'%2' 不是有效的整数!").arg(QString::fromUtf8(i.label), edit->text()),
                       QStringLiteral("KovraTest"), MsgButtons::Ok, MsgIcon::Error);
            edit->setFocus();
            return;
        }
        edited.*i.member = value;
    }
    edited.bLandscapePrint = LandscapePrintCheckBox->isChecked();
    // A missing SysPara counts as test type 0. When the type has no tables the file is skipped,
    // but the settings still take effect in memory.
    if (const auto tables = BrowseTablesOf(SysPara ? SysPara->CurrentTestType : 0)) {
        IniFile settings(SettingsFilePath());
        // A failed write returns before the assignment below, so the browse window does not take
        // on settings that were not saved.
        if (!WriteBrowseReportKeys(settings, tables->section, edited)) {
            MessageBox(QStringLiteral("打印设置未能保存：%1").arg(settings.errorString()), QStringLiteral("错误"),
                       MsgButtons::Ok, MsgIcon::Error);
            return;
        }
    }
    // Disp stays as the column choice left it.
    edited.strDisp = BrowseData->strDisp;
    // The cast limits the assignment to the BrowseSettings part of the browse window; its widgets
    // and other members are left alone.
    static_cast<BrowseSettings &>(*BrowseData) = edited;
    accept();
}
