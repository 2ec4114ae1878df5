#include "kovrareport/KovraReportForm.h"
#include "platform/DatabaseLockProbe.h"
#include "platform/ModalDialog.h"
#include "tests/kovrareport/ReportTestSupport.h"

#include <QFileDialog>

#include <gtest/gtest.h>

// KovraReport's connection keeps its locks on the database from its start on,
// whatever its file dialogs list of the installation folder.
TEST(KovraReportDatabaseLocks, KeptThroughStartAndFileDialogs)
{
    ReportInstall install;
    ReportWindow w;                   // started on the database
    kovrareport::TMainReport dialogs; // its file dialogs as the program has them
    int shown = 0;
    const ScopedModalRunner runner([&](QDialog &dialog) {
        ++shown;
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        EXPECT_TRUE(files && ListInDialog(*files, install.root));
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(dialogs
                    .askTemplateFile(QStringLiteral("打开"), QStringLiteral("Excel (*.xlsx)"),
                                     install.path("Temple/"))
                    .isEmpty());
    EXPECT_TRUE(dialogs.askPictureFile(install.path("Report/")).isEmpty());
    EXPECT_EQ(shown, 2);
    ExpectDatabaseLocksKept(install.databasePath());
}
