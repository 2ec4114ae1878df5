// The data boards' links to the main window and their replaceable dialogs.
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/shell/TestTypeSwitch.h"
#include "kovratest/specimens/MultiNewTableForm.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
#include "kovratest/testtypes/MetalsCuppingTestDataForm.h"
#include "platform/ModalDialog.h"

#include <QDialog>
#include <QLabel>

// Through the one modal runner, as every other modal dialog of the program.
std::function<int(QDialog &)> TDataBoardFrame::RunModal = [](QDialog &dialog) { return ShowModal(dialog); };
std::function<QDateTime()> TDataBoardFrame::Clock = [] { return QDateTime::currentDateTime(); };
std::function<bool()> TDataBoardFrame::BoardsLocked = [] { return MainFrame && MainFrame->bBoardsLocked; };
std::function<int32_t()> TDataBoardFrame::BoardMode = [] { return MainFrame ? MainFrame->nBoardMode : 0; };
std::function<void(int, const QString &)> TDataBoardFrame::SetMainStatus = [](int panel,
                                                                              const QString &text) {
    if (MainFrame)
        MainFrame->SetStatusPanel(panel, text);
};
std::function<void(const QString &)> TDataBoardFrame::SetMainCaption = [](const QString &text) {
    if (MainFrame)
        MainFrame->FrontMainLabel->setText(text);
};
// The office report dialog, modal over the board.
std::function<void()> TDataBoardFrame::ShowPrintReportTemplet = [] {
    if (PrintReportTemplet)
        RunModal(*PrintReportTemplet);
};
std::function<bool()> TDataBoardFrame::MainClosing = [] { return MainFrame && MainFrame->Closing(); };
std::function<bool()> TDataBoardFrame::MainEnded = [] { return MainFrame && MainFrame->Ended(); };
FileDialogRunner TDataBoardFrame::RunSaveDialog = RunFileDialog;
FileDialogRunner TDataBoardFrame::RunOpenDialog = RunFileDialog;

// The specimen dialogs' results go to the board of their test type.
std::function<void(const BatchRange &)> TMultiNewTable::KeepRange = [](const BatchRange &range) {
    TDataBoardFrame *board = DataBoardOf(SysPara ? SysPara->CurrentTestType : 0);
    if (!board)
        return;
    board->nBatchFrom = range.from;
    board->nBatchTo = range.to;
    board->strBatchPrefix = range.prefix;
    board->strBatchSuffix = range.suffix;
};
std::function<void(int32_t, int32_t)> TNewTable::KeepRecordCount = [](int32_t code, int32_t count) {
    if (TDataBoardFrame *board = DataBoardOf(code))
        board->nRecordCount = count;
};
std::function<void()> TNewTable::StopForExit = [] {
    if (MainFrame)
        MainFrame->StopForExit();
};

// The cupping board names its standard in the main caption as a switch would.
std::function<std::optional<QString>(int32_t, const char *)> TMetalsCuppingTestData::SwitchCaptionOf =
    [](int32_t code, const char *testText) -> std::optional<QString> {
    const TestTypeSwitchRow *row = TestTypeSwitchOf(code);
    if (!row || !SysPara)
        return std::nullopt;
    return SwitchCaption(*row, *SysPara, nUserRight, testText);
};
