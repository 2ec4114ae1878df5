#include "kovratest/reports/DemoSimpleTemplate.h"

#include "kovratest/reports/FastSimpleReportForm.h"
#include "platform/report/ReportRender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace {

// The items of the demonstration's simple report.
const char *const DemoColumns[] = {"批号",       "编号",       "材质",
                                   "面积",       "最大力",     "抗拉强度",
                                   "上屈服强度", "下屈服强度", "规定非比例延伸强度",
                                   "断后伸长率", "断面收缩率", "弹性模量"};

} // namespace

QString DemoSimpleTemplateName()
{
    return QStringLiteral("拉伸报告");
}

void DesignDemoSimpleTemplate(TFastSimpleReport &designer)
{
    for (const char *column : DemoColumns) {
        const auto found = designer.FieldListBox->findItems(QString::fromUtf8(column), Qt::MatchExactly);
        for (QListWidgetItem *item : found)
            item->setSelected(true);
    }
    designer.AddSpeedBtnClick();
    designer.EditHint->setText(QStringLiteral("拉伸试验结果和力-变形曲线"));
    designer.EditCaption1->setText(QStringLiteral("金属材料室温拉伸试验报告"));
    designer.CheckBoxPrintCurve->setChecked(true);
    designer.CheckBoxPrintCurveClick();
    designer.ComboBoxCurveType->setCurrentIndex(2);
    designer.ComboBoxCurveTypeChange();

    // Titles with their units ("规定非比例延伸强度(MPa)") need a wider title
    // column than the start value: from a narrow left edge it fits beside
    // the data columns, and the table is then centred on the paper.
    designer.EditLeft->setText(QStringLiteral("40"));
    designer.FitTitleWidth();
    const int rowWidth = 2 * (designer.EditWidth_c->text().toInt() + designer.EditWidth_d->text().toInt());
    const int paper = int(reportUnitsFromTenthsMm(2100));
    designer.EditLeft->setText(QString::number(std::max(40, (paper - rowWidth) / 2)));
}
