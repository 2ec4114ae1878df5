/*
 * Edits the print settings of the curve and carries an accepted edit into the program's settings.
 * ConfigurePrintCurve runs the dialog modally, and showing it fills the edits from ReportPara and
 * the two interval globals. OK converts the texts into the dialog's public members, which are
 * copied to the globals and written out only once the dialog was accepted. Until then the globals
 * stay as they were, so Cancel has nothing to undo.
 */
#include "kovratest/office/ConfigPrintCurveForm.h"

#include "common/InputChecks.h"
#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/panel/EditNumbers.h"
#include "platform/ModalDialog.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Makes one caption and edit pair on a shared grid: the caption takes 62 pixels, a gap of 2
// follows, then the edit takes 60. The parent owns both widgets.
QLineEdit *field(QWidget *parent, const char *name, const QString &label, int left, int top, bool integer)
{
    auto *caption = new QLabel(label, parent);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setGeometry(left, top, 62, 21);
    auto *edit = NamedChild<QLineEdit>(parent, QLatin1String(name));
    edit->setGeometry(left + 64, top, 60, 21);
    // Integers take digits only; the intervals one decimal point more.
    NumericKeyFilter::install(edit, false, false, !integer, true);
    return edit;
}

} // namespace

TConfigPrintCurve::TConfigPrintCurve(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ConfigPrintCurve"));
    setWindowTitle(QStringLiteral("曲线配置"));
    QFont font(QStringLiteral("宋体"), 9);
    setFont(font);
    // Children sit at absolute positions with no layout, so the size must hold them: the
    // right-hand edits end at 138 + 64 + 60 = 262 of 268.
    setFixedSize(268, 136);
    LeftEdit = field(this, "LeftEdit", QStringLiteral("左边距:"), 4, 8, true);
    WidthEdit = field(this, "WidthEdit", QStringLiteral("宽度:"), 138, 8, true);
    TopEdit = field(this, "TopEdit", QStringLiteral("上边距:"), 4, 34, true);
    HeightEdit = field(this, "HeightEdit", QStringLiteral("高度:"), 138, 34, true);
    XAxisIntervalEdit = field(this, "XAxisIntervalEdit", QStringLiteral("X轴间距:"), 4, 60, false);
    YAxisIntervalEdit = field(this, "YAxisIntervalEdit", QStringLiteral("Y轴间距:"), 138, 60, false);
    // The texts of the design, replaced at every show.
    LeftEdit->setText(QStringLiteral("5"));
    TopEdit->setText(QStringLiteral("2"));
    WidthEdit->setText(QStringLiteral("320"));
    HeightEdit->setText(QStringLiteral("240"));
    XAxisIntervalEdit->setText(QStringLiteral("0.5"));
    YAxisIntervalEdit->setText(QStringLiteral("10"));

    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(4, 90, 260, 4);
    SaveBitBtn = NamedChild<QPushButton>(this, QStringLiteral("SaveBitBtn"));
    SaveBitBtn->setText(QStringLiteral("确定"));
    SaveBitBtn->setToolTip(QStringLiteral("使修改的参数生效"));
    SaveBitBtn->setGeometry(104, 102, 75, 25);
    SaveBitBtn->setDefault(true);
    CancelBitBtn = NamedChild<QPushButton>(this, QStringLiteral("CancelBitBtn"));
    CancelBitBtn->setText(QStringLiteral("取消"));
    CancelBitBtn->setGeometry(186, 102, 75, 25);
    // Without this, Cancel would become the default button on taking the focus, and Enter would
    // reject instead of confirming.
    CancelBitBtn->setAutoDefault(false);
    connect(SaveBitBtn, &QPushButton::clicked, this, &TConfigPrintCurve::SaveBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TConfigPrintCurve::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; refilling then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TConfigPrintCurve::FormShow()
{
    // A default record stands in while ReportPara is null, so the dialog can still open and edit
    // the intervals.
    const REPORTPARA none{};
    const REPORTPARA &report = ReportPara ? *ReportPara : none;
    LeftEdit->setText(QString::number(report.Left));
    TopEdit->setText(QString::number(report.Top));
    WidthEdit->setText(QString::number(report.Width));
    HeightEdit->setText(QString::number(report.Height));
    // The pattern shows one to three decimals, so 10 appears as 10.0. OK reads the text back, so
    // finer digits do not survive.
    XAxisIntervalEdit->setText(FormatFloat(QStringLiteral("##0.0##"), fXAxisInterval));
    YAxisIntervalEdit->setText(FormatFloat(QStringLiteral("##0.0##"), fYAxisInterval));
}

void TConfigPrintCurve::SaveBitBtnClick()
{
    const auto l = IntegerIn(LeftEdit);
    if (!l)
        return;
    const auto t = IntegerIn(TopEdit);
    if (!t)
        return;
    const auto w = IntegerIn(WidthEdit);
    if (!w)
        return;
    const auto h = IntegerIn(HeightEdit);
    if (!h)
        return;
    const auto x = NumberIn(XAxisIntervalEdit);
    if (!x)
        return;
    const auto y = NumberIn(YAxisIntervalEdit);
    if (!y)
        return;
    // Reached only when all six texts converted, so a failed field never leaves the members half
    // updated.
    left = *l;
    top = *t;
    width = *w;
    height = *h;
    xInterval = float(*x);
    yInterval = float(*y);
    accept();
}

void ConfigurePrintCurve(QWidget *owner)
{
    TConfigPrintCurve dialog(owner);
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    if (ReportPara) {
        ReportPara->Left = dialog.left;
        ReportPara->Top = dialog.top;
        ReportPara->Width = dialog.width;
        ReportPara->Height = dialog.height;
    }
    // The intervals do not depend on ReportPara and are stored even when it is null.
    fXAxisInterval = dialog.xInterval;
    fYAxisInterval = dialog.yInterval;
    WriteGlobalSysParaIni();
}
