// Pictures of the configuration window's pages for a person to look at. Runs
// only when KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb
// platform, or offscreen).
#include "kovradebug/KovraDebugTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>

using KovraDebugScreenshot = KovraDebugFixture;

TEST_F(KovraDebugScreenshot, EveryPage)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    for (int type : {0, 6, 7}) {
        SetUp();
        writeSettings(QStringLiteral("[System]\r\nMachineType=%1\r\nDebugPassword=%2\r\n")
                          .arg(type)
                          .arg(quickDigest("a")));
        ASSERT_TRUE(open("a"));
        form->show();
        for (int page = 0; page < form->PageControl->count(); ++page) {
            if (type != 0 && page != 1 && page != 2)
                continue;
            form->PageControl->setCurrentIndex(page);
            QApplication::processEvents();
            form->grab().save(QStringLiteral("%1/type%2-page%3.png").arg(out).arg(type).arg(page));
        }
        form->hide();
        TearDown();
    }
    SetUp();
    changeDlg->show();
    QApplication::processEvents();
    changeDlg->grab().save(out + "/change-password.png");
    passwordDlg->show();
    QApplication::processEvents();
    passwordDlg->grab().save(out + "/password.png");
}
