#pragma once
// The open dialog run on a batch as the operator runs it: 批号 as the column,
// the value list dropped down, the batch picked (also when the list does not
// offer it), 浏览, then 确定.

#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/testtypes/OpenTableForm.h"
#include "platform/DropDownComboBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QStringList>

struct OpenedBatch
{
    QStringList listed; // what the value list offered
    int previewed = -1; // the rows 浏览 showed
};

// The dialog's modal result; what it offered and previewed into `seen`.
inline int OpenBatchThroughDialog(QDialog &dialog, const QString &batch, OpenedBatch &seen)
{
    auto &open = static_cast<TOpenTable &>(dialog);
    open.show();
    open.QueryByComboBox->setCurrentText(QStringLiteral("批号"));
    open.QuerySpanComboBoxDropDown();
    seen.listed.clear();
    for (int i = 0; i < open.QuerySpanComboBox->count(); ++i)
        seen.listed << open.QuerySpanComboBox->itemText(i);
    if (!seen.listed.contains(batch))
        open.QuerySpanComboBox->addItem(batch);
    open.QuerySpanComboBox->setCurrentIndex(open.QuerySpanComboBox->findText(batch));
    open.BrowseBitBtnClick();
    seen.previewed = MainDataModule->SubADOQuery->RecordCount();
    open.BitBtn1->click();
    return open.result();
}
