// The data boards' links to the main window and their replaceable dialogs.
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"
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
FileDialogRunner TDataBoardFrame::RunSaveDialog = RunFileDialog;
FileDialogRunner TDataBoardFrame::RunOpenDialog = RunFileDialog;
