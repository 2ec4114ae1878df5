// Pictures of the browse window, the column choice and the settings dialog
// for a person to look at. Runs only when KOVRA_SCREENSHOT_DIR names a folder
// (under Xvfb with the xcb platform, or offscreen).
#include "kovratest/browse/BrowseFixture.h"

#include <QPixmap>

using BrowseScreenshot = BrowseFixture;

TEST_F(BrowseScreenshot, TheThreeWindows)
{
    const QString out = qEnvironmentVariable("KOVRA_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "KOVRA_SCREENSHOT_DIR not set";
    QDir().mkpath(out);
    openBoard(6);
    settings(QStringLiteral("[BrowseTension]\r\nTitle=钢筋拉伸试验报告\r\nSubTitle=第一批\r\nLeftHead=左\r\n"));
    browse->show();
    grid().selectionModel()->select(grid().model()->index(1, 1),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid().selectionModel()->select(grid().model()->index(3, 1),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::processEvents();
    browse->grab().save(out + "/browse.png");
    select->show();
    QApplication::processEvents();
    select->grab().save(out + "/select-disp-field.png");
    select->hide();
    config->show();
    QApplication::processEvents();
    config->grab().save(out + "/config-batch-report.png");
    config->hide();
    browse->hide();
}
