#include "kovratest/reports/FastSimpleReportForm.h"

#include "common/SysPara.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/reports/ReportFormParts.h"
#include "kovratest/reports/ReportItems.h"
#include "platform/RecordSetGrid.h"

#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QShowEvent>
#include <QToolButton>

TFastSimpleReport *FastSimpleReport = nullptr;

QStringList ReportDataColumns(const QStringList &stagingColumns)
{
    if (stagingColumns.size() < 5)
        return {};
    return stagingColumns.mid(1, stagingColumns.size() - 4);
}

TFastSimpleReport::TFastSimpleReport(QWidget *parent) : QDialog(parent)
{
    setUpReportDialog(this, "FastSimpleReport", QStringLiteral("设计简单报表"), 662, 540);

    FieldLabel = new QLabel(QStringLiteral("可选数据字段"), this);
    FieldLabel->setGeometry(8, 8, 150, 16);
    FieldListBox = new QListWidget(this);
    FieldListBox->setObjectName(QStringLiteral("FieldListBox"));
    FieldListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FieldListBox->setToolTip(QStringLiteral("拖动鼠标或者按下Ctrl可以选择多行"));
    FieldListBox->setGeometry(8, 26, 150, 330);

    AddSpeedBtn = reportSpeedButton(this, "AddSpeedBtn", QStringLiteral("添加"),
                                    QStringLiteral("添加数据字段"), QRect(164, 90, 66, 25));
    DelSpeedBtn = reportSpeedButton(this, "DelSpeedBtn", QStringLiteral("删除"),
                                    QStringLiteral("删除数据字段"), QRect(164, 124, 66, 25));
    AddAllSpeedBtn = reportSpeedButton(this, "AddAllSpeedBtn", QStringLiteral("添加全部"),
                                       QStringLiteral("添加全部数据字段"), QRect(164, 158, 66, 25));
    DelAllSpeedBtn = reportSpeedButton(this, "DelAllSpeedBtn", QStringLiteral("删除全部"),
                                       QStringLiteral("删除全部数据字段"), QRect(164, 192, 66, 25));

    ItemLabel = new QLabel(QStringLiteral("报表项目："), this);
    ItemLabel->setGeometry(236, 8, 200, 16);
    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("报表中的字段"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setGeometry(236, 26, 418, 330);
    if (MainDataModule)
        DBGrid1->SetDataSource(MainDataModule->DataSourceFastReport);

    connect(AddSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::AddSpeedBtnClick);
    connect(DelSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::DelSpeedBtnClick);
    connect(AddAllSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::AddAllSpeedBtnClick);
    connect(DelAllSpeedBtn, &QToolButton::clicked, this, &TFastSimpleReport::DelAllSpeedBtnClick);
    FastSimpleReport = this;
}

TFastSimpleReport::~TFastSimpleReport()
{
    if (FastSimpleReport == this)
        FastSimpleReport = nullptr;
}

void TFastSimpleReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !FormShow())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool TFastSimpleReport::FormShow()
{
    if (!MainDataModule || !OpenEmptyWorkTable(*MainDataModule))
        return false;
    DBGrid1->SetDataSource(MainDataModule->DataSourceFastReport);
    if (DBGrid1->ColumnCount() >= 6) {
        DBGrid1->SetColumnVisible(0, false);
        const int widths[] = {150, 150, 30, 30, 30};
        for (int i = 0; i < 5; ++i)
            DBGrid1->SetColumnWidth(i + 1, widths[i]);
    }
    FieldListBox->clear();
    RecordSet *data = MainDataModule->RepADOQuery;
    if (data->Active())
        FieldListBox->addItems(ReportDataColumns(data->FieldNames()));
    return true;
}

QStringList TFastSimpleReport::fieldEntries(bool selectedOnly) const
{
    QStringList fields;
    for (int i = 0; i < FieldListBox->count(); ++i) {
        const QListWidgetItem *entry = FieldListBox->item(i);
        if (!selectedOnly || entry->isSelected())
            fields << entry->text();
    }
    return fields;
}

void TFastSimpleReport::AddSpeedBtnClick()
{
    if (MainDataModule)
        AddReportItems(*MainDataModule->ADOTableFastReport, fieldEntries(true),
                       SysPara ? SysPara->CurrentTestType : 0);
}

void TFastSimpleReport::AddAllSpeedBtnClick()
{
    if (MainDataModule)
        AddAllReportItems(*MainDataModule->ADOTableFastReport, fieldEntries(false));
}

void TFastSimpleReport::DelSpeedBtnClick()
{
    if (MainDataModule)
        DeleteReportItem(*MainDataModule->ADOTableFastReport);
}

void TFastSimpleReport::DelAllSpeedBtnClick()
{
    if (MainDataModule)
        DeleteAllReportItems(*MainDataModule->ADOTableFastReport);
}
