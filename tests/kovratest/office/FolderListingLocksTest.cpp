#include "kovratest/office/OfficeFixture.h"
#include "kovratest/office/PrintReportTempletForm.h"
#include "kovratest/shell/ConfigFileCommands.h"
#include "platform/DatabaseLockProbe.h"
#include "platform/ModalDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTreeView>

// The results database stays locked by its connection whatever KovraTest's
// folder views list: the installation folder holds KovraTest.db and its -wal
// and -shm files, and a view that typed them by content would open and close
// them, dropping every lock the process holds on them.
class FolderListingLocks : public OfficeFixture
{
protected:
    QString installFolder() const { return QDir::cleanPath(install.path(QString())); }
};

TEST_F(FolderListingLocks, TheOfficeDialogsFolderTreeListsTheInstallationFolder)
{
    TPrintReportTemplet window;
    window.boardSeries = [](OfficeCurveType) { return nullptr; };
    window.resize(600, 420);
    window.show(); // opens the tree on Report, its parent expanded
    EXPECT_TRUE(WaitForListing(*window.DirectoryModel, installFolder()));
    window.hide();
    ExpectDatabaseLocksKept(database);
}

TEST_F(FolderListingLocks, FileDialogsOpenedOnTheInstallationFolder)
{
    // Every file dialog run by the program: the operator looks into the
    // installation folder before cancelling.
    int shown = 0;
    const ScopedModalRunner runner([&](QDialog &dialog) {
        ++shown;
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        EXPECT_TRUE(files && ListInDialog(*files, installFolder()));
        return int(QDialog::Rejected);
    });
    {
        TPrintReportTemplet window; // its 新建
        window.NewBtnClick();
    }
    EXPECT_EQ(shown, 1);

    // The main window's configuration file dialogs live as long as it does.
    QWidget owner;
    for (auto init : {InitOpenConfigFileDialog, InitSaveConfigFileDialog}) {
        auto *dialog = new QFileDialog(&owner);
        init(*dialog);
        EXPECT_TRUE(ListInDialog(*dialog, installFolder()));
    }
    ExpectDatabaseLocksKept(database);
}
