#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/CodeTables.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/OpenTableForm.h"
#include "kovratest/specimens/NewTableForm.h"

#include <QDialog>
#include <QPointer>

#include <map>
#include <memory>

namespace {

std::map<int32_t, QPointer<TDataBoardFrame>> &boards()
{
    static std::map<int32_t, QPointer<TDataBoardFrame>> registered;
    return registered;
}

bool knownTestType(int32_t code)
{
    return !TestTypeTable(code).isEmpty();
}

} // namespace

std::function<int(QDialog &)> TDataBoardFrame::RunModal = [](QDialog &dialog) { return dialog.exec(); };

TDataBoardFrame::TDataBoardFrame(int32_t testType, QWidget *parent) : QWidget(parent), testType_(testType)
{
    if (knownTestType(testType))
        boards()[testType] = this;
}

TDataBoardFrame::~TDataBoardFrame()
{
    const auto it = boards().find(testType_);
    if (it != boards().end() && it->second == this)
        boards().erase(it);
}

void TDataBoardFrame::NewSubMenuClick()
{
    if (MainDataModule)
        MainDataModule->MainDataSource->SetDataSet(nullptr);
    {
        const std::unique_ptr<TNewTable> dialog = std::make_unique<TNewTable>(this);
        RunModal(*dialog);
    }
    if (nRecordCount > 0)
        ShowRecordSetAfterDialog();
    if (MainDataModule)
        MainDataModule->MainDataSource->SetDataSet(MainDataModule->testADOQuery);
}

void TDataBoardFrame::OpenToolButtonClick()
{
    if (MainDataModule)
        MainDataModule->MainDataSource->SetDataSet(nullptr);
    bOpenCancelled = false;
    {
        const std::unique_ptr<TOpenTable> dialog = std::make_unique<TOpenTable>(this);
        RunModal(*dialog);
    }
    if (nRecordCount > 0 && !bOpenCancelled)
        ShowRecordSetAfterDialog();
    if (MainDataModule)
        MainDataModule->MainDataSource->SetDataSet(MainDataModule->testADOQuery);
    RefreshInputsAfterOpen();
}

TDataBoardFrame *DataBoardOf(int32_t testType)
{
    if (!knownTestType(testType))
        return nullptr;
    const auto it = boards().find(testType);
    return it == boards().end() ? nullptr : it->second.data();
}
