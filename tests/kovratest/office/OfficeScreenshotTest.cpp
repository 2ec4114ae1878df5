// A picture of the office report window for a person to look at. Runs only
// when KOVRA_SCREENSHOT_DIR names a folder (under Xvfb with the xcb platform,
// or offscreen).
#include "kovratest/office/OfficeFixture.h"

#include "kovratest/office/PrintReportTempletForm.h"

#include <QApplication>
#include <QThread>
#include <QListWidget>
#include <QPixmap>

using OfficeScreenshot = OfficeFixture;

TEST_F(OfficeScreenshot, TheOfficeReportWindow)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    for (const char *name : {"拉伸报告.xltx", "成批.xlsx"}) {
        QFile f(install.path(QStringLiteral("Report/") + QString::fromUtf8(name)));
        f.open(QIODevice::WriteOnly);
    }
    openRecords({QByteArray()});
    TPrintReportTemplet window;
    window.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(50);
    }
    window.FileListBox->setCurrentRow(0);
    window.FileListBoxClick();
    QApplication::processEvents();
    window.grab().save(out + "/print-report-templet.png");
    window.hide();
}
