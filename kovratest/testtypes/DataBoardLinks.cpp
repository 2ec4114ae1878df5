// The data boards' links to the main window and their replaceable dialogs.
#include "kovratest/shell/MainFrameForm.h"
#include "kovratest/testtypes/DataBoardFrame.h"

#include <QDialog>
#include <QFileDialog>

std::function<int(QDialog &)> TDataBoardFrame::RunModal = [](QDialog &dialog) { return dialog.exec(); };
std::function<QDateTime()> TDataBoardFrame::Clock = [] { return QDateTime::currentDateTime(); };
std::function<bool()> TDataBoardFrame::BoardsLocked = [] { return MainFrame && MainFrame->bBoardsLocked; };
std::function<int32_t()> TDataBoardFrame::BoardMode = [] { return MainFrame ? MainFrame->nBoardMode : 0; };
std::function<void(int, const QString &)> TDataBoardFrame::SetMainStatus = [](int panel,
                                                                              const QString &text) {
    if (MainFrame)
        MainFrame->SetStatusPanel(panel, text);
};
std::function<void()> TDataBoardFrame::ShowPrintReportTemplet;
std::function<QString(QWidget *, const QString &, const QString &)> TDataBoardFrame::ChooseSaveFile =
    [](QWidget *parent, const QString &title, const QString &filter) {
        QFileDialog dialog(parent, title, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        // The board asks about an existing file itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().front()
                   : QString();
    };
