#include "kovratest/office/PrintReportTempletForm.h"

#include "common/CurveColors.h"
#include "common/SysPara.h"
#include "common/office/OfficeRoutines.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/office/ConfigPrintCurveForm.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "platform/NamedChild.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include <climits>

TPrintReportTemplet *PrintReportTemplet = nullptr;

namespace {

QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, const QRect &bounds)
{
    auto *button = NamedChild<QRadioButton>(parent, QLatin1String(name));
    button->setText(caption);
    button->setGeometry(bounds);
    return button;
}

} // namespace

const ChartSeries *CurveBoardSeries(OfficeCurveType type)
{
    if (!DispCurve)
        return nullptr;
    switch (type) {
    case OfficeCurveType::LoadTime:
        return DispCurve->Series1;
    case OfficeCurveType::DeforTime:
        return DispCurve->Series2;
    case OfficeCurveType::LoadDefor:
        return DispCurve->Series3;
    case OfficeCurveType::LoadStroke:
        return DispCurve->Series4;
    }
    return nullptr;
}

TPrintReportTemplet::TPrintReportTemplet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintReportTemplet"));
    setWindowTitle(QStringLiteral("报表打印"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(350, 362);

    GroupBox1 = NamedChild<QGroupBox>(this, QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("报表类型"));
    GroupBox1->setGeometry(4, 240, 96, 84);
    SingleReportRadioBtn = radio(GroupBox1, "SingleReportRadioBtn", QStringLiteral("单个报表"), {8, 22, 84, 20});
    MultiReportRadioBtn = radio(GroupBox1, "MultiReportRadioBtn", QStringLiteral("成批报表"), {8, 50, 84, 20});
    SingleReportRadioBtn->setChecked(true);

    CurveGroupBox = NamedChild<QGroupBox>(this, QStringLiteral("CurveGroupBox"));
    CurveGroupBox->setTitle(QStringLiteral("曲线类型"));
    CurveGroupBox->setGeometry(104, 240, 242, 84);
    LoadTimeRadioButton = radio(CurveGroupBox, "LoadTimeRadioButton", QStringLiteral("力-时间"), {8, 20, 110, 20});
    DeforTimeRadioButton =
        radio(CurveGroupBox, "DeforTimeRadioButton", QStringLiteral("变形-时间"), {124, 20, 110, 20});
    LoadDeforRadioButton = radio(CurveGroupBox, "LoadDeforRadioButton", QStringLiteral("力-变形"), {8, 40, 110, 20});
    LoadStrokeRadioButton =
        radio(CurveGroupBox, "LoadStrokeRadioButton", QStringLiteral("力-位移"), {124, 40, 110, 20});
    LoadTimeRadioButton->setChecked(true);
    PrintCurveCheckBox = NamedChild<QCheckBox>(CurveGroupBox, QStringLiteral("PrintCurveCheckBox"));
    PrintCurveCheckBox->setText(QStringLiteral("曲线打印"));
    PrintCurveCheckBox->setGeometry(8, 60, 90, 20);
    ConfigCurveBtn = NamedChild<QPushButton>(CurveGroupBox, QStringLiteral("ConfigCurveBtn"));
    ConfigCurveBtn->setText(QStringLiteral("更多配置..."));
    ConfigCurveBtn->setGeometry(124, 58, 96, 22);
    ConfigCurveBtn->setAutoDefault(false);

    connect(PrintCurveCheckBox, &QCheckBox::clicked, this, &TPrintReportTemplet::PrintCurveCheckBoxClick);
    connect(ConfigCurveBtn, &QPushButton::clicked, this, &TPrintReportTemplet::ConfigCurveBtnClick);
    boardSeries = CurveBoardSeries;
    PrintReportTemplet = this;
}

TPrintReportTemplet::~TPrintReportTemplet()
{
    if (PrintReportTemplet == this)
        PrintReportTemplet = nullptr;
}

void TPrintReportTemplet::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TPrintReportTemplet::FormShow()
{
    const bool stressStrain = SysPara && SysPara->StressStrainCurve;
    LoadDeforRadioButton->setText(stressStrain ? QStringLiteral("应力-应变") : QStringLiteral("力-变形"));
    PrintCurveCheckBox->setChecked(ReportPara && ReportPara->OfficePrintCurve);
}

void TPrintReportTemplet::PrintCurveCheckBoxClick()
{
    if (ReportPara)
        ReportPara->OfficePrintCurve = PrintCurveCheckBox->isChecked();
}

void TPrintReportTemplet::ConfigCurveBtnClick()
{
    ConfigurePrintCurve(this);
}

std::optional<OfficeCurveType> TPrintReportTemplet::CurveType() const
{
    if (LoadTimeRadioButton->isChecked())
        return OfficeCurveType::LoadTime;
    if (DeforTimeRadioButton->isChecked())
        return OfficeCurveType::DeforTime;
    if (LoadDeforRadioButton->isChecked())
        return OfficeCurveType::LoadDefor;
    if (LoadStrokeRadioButton->isChecked())
        return OfficeCurveType::LoadStroke;
    return std::nullopt;
}

QColor TPrintReportTemplet::CurveColorOf(unsigned index)
{
    return ::CurveColorOf(index > unsigned(INT_MAX) ? -1 : int(index));
}

void TPrintReportTemplet::SaveCurvePicture()
{
    const auto type = CurveType();
    if (!type || !SysPara)
        return;
    (void)SaveSingleCurvePicture(*type, boardSeries ? boardSeries(*type) : nullptr, CurrentCurvePictureSettings(),
                                 *SysPara, CurvePicturePath());
}

void TPrintReportTemplet::SaveBatchCurvePicture()
{
    const auto type = CurveType();
    if (!type || !SysPara || !MainDataModule)
        return;
    (void)::SaveBatchCurvePicture(*type, *MainDataModule->testADOQuery, CurrentCurvePictureSettings(), *SysPara,
                                  CurvePicturePath());
}
