/*
 * Turns check marks into visible grid columns. Each show rebuilds the list from the open record
 * set and ticks the items whose columns are visible; the OK handler carries the marks into the
 * grid, into BrowseData's strDisp and into the settings file. List item i stands for grid column i
 * + 1, and filling and applying must agree on that shift.
 */
#include "kovratest/browse/SelectDispFieldForm.h"

#include "common/SettingsFile.h"
#include "common/SysPara.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/browse/BrowseSettings.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/RecordSetGrid.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

TSelectDispField *SelectDispField = nullptr;

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int top)
{
    auto *b = NamedChild<QPushButton>(parent, QLatin1String(name));
    b->setText(caption);
    b->setGeometry(258, top, 75, 25);
    b->setCursor(Qt::PointingHandCursor);
    // Turned off for all four buttons, so none becomes the default by taking the focus.
    b->setAutoDefault(false);
    return b;
}

// Changes only the marks in the list; the grid follows when OK is pressed.
void setAll(QListWidget *list, Qt::CheckState state)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(state);
}

} // namespace

TSelectDispField::TSelectDispField(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectDispField"));
    setWindowTitle(QStringLiteral("选择显示字段"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    setGeometry(368, 136, 337, 372);
    setFixedSize(337, 372);

    Panel1 = NamedChild<QFrame>(this, QStringLiteral("Panel1"));
    Panel1->setGeometry(3, 4, 247, 361);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FieldCheckListBox = NamedChild<QListWidget>(Panel1, QStringLiteral("FieldCheckListBox"));
    FieldCheckListBox->setGeometry(6, 6, 235, 348);
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("确定"), 16);
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("全选"), 50);
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("全清"), 85);
    BitBtn4 = button(this, "BitBtn4", QStringLiteral("取消"), 120);

    connect(BitBtn1, &QPushButton::clicked, this, &TSelectDispField::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSelectDispField::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TSelectDispField::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
    SelectDispField = this;
}

TSelectDispField::~TSelectDispField()
{
    if (SelectDispField == this)
        SelectDispField = nullptr;
}

void TSelectDispField::showEvent(QShowEvent *event)
{
    // Restoring a minimised dialog must not rebuild the list, or marks not yet applied would be
    // lost.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TSelectDispField::FormShow()
{
    // Cleared ahead of the check, so that without an open query the list is empty instead of
    // showing columns of an earlier one.
    FieldCheckListBox->clear();
    if (!MainDataModule || !MainDataModule->testADOQuery->Active())
        return;
    const RecordSet &set = *MainDataModule->testADOQuery;
    const DbGrid *grid = BrowseData ? BrowseData->BrowseDBGrid : nullptr;
    // Field 0 and the last two are left out. With 10 fields, 1 to 7 are listed; with 3 or fewer,
    // none.
    for (int field = 1; field <= set.FieldCount() - 3; ++field) {
        // Passing the list as parent appends the item and gives the list ownership; clear()
        // deletes it.
        auto *item = new QListWidgetItem(set.Fields(field).FieldName(), FieldCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Without a grid, or for a field beyond its columns, the item starts unchecked.
        const bool shown = grid && field < grid->ColumnCount() && grid->ColumnVisible(field);
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<bool> TSelectDispField::Checked() const
{
    std::vector<bool> checked;
    for (int i = 0; i < FieldCheckListBox->count(); ++i)
        checked.push_back(FieldCheckListBox->item(i)->checkState() == Qt::Checked);
    return checked;
}

void TSelectDispField::BitBtn1Click()
{
    if (!BrowseData || !MainDataModule) {
        accept();
        return;
    }
    DbGrid *grid = BrowseData->BrowseDBGrid;
    if (grid->GetDataSource() != MainDataModule->MainDataSource)
        grid->SetDataSource(MainDataModule->MainDataSource);
    const std::vector<bool> checked = Checked();
    // Stops at the shorter of marks and columns. With 7 marks and a grid of 6 columns, columns 1
    // to 5 are set and the last two marks reach only strDisp.
    for (int i = 0; i < int(checked.size()) && i + 1 < grid->ColumnCount(); ++i) {
        grid->SetColumnVisible(i + 1, checked[size_t(i)]);
        // Columns being shown get white and width 80 again, whatever they had before; hidden ones
        // keep their colour and width.
        if (checked[size_t(i)]) {
            grid->SetColumnColor(i + 1, Qt::white);
            grid->SetColumnWidth(i + 1, 80);
        }
    }
    BrowseData->strDisp = DispText(checked);
    // Runs after the loop, so that it has the last word on visibility.
    HideFixedBrowseColumns(*grid);
    if (const auto tables = BrowseTablesOf(SysPara ? SysPara->CurrentTestType : 0)) {
        IniFile settings(SettingsFilePath());
        // A failed write is only reported: the grid and strDisp keep the new choice and the dialog
        // still closes.
        if (!settings.WriteString(tables->section, QStringLiteral("Disp"), BrowseData->strDisp))
            MessageBox(settings.errorString(), QStringLiteral("KovraTest"), MsgButtons::Ok, MsgIcon::Error);
    }
    accept();
}

void TSelectDispField::BitBtn2Click()
{
    setAll(FieldCheckListBox, Qt::Checked);
}

void TSelectDispField::BitBtn3Click()
{
    setAll(FieldCheckListBox, Qt::Unchecked);
}
