// What some boards ask beyond the frame's handlers: their panel laid out as
// one column, the import of a four-column curve file (force, deformation,
// displacement, time) in place of the restore of the previous test, and the
// crosshead speed presets on the control panel.
#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/CurveFile.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"

#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>

const QString TDataBoardFrame::FourColumnHeader = QStringLiteral("试验力\t\t变形\t\t位移\t\t时间");

void TDataBoardFrame::LayOutPanelRows(const std::vector<PanelRow> &rows, int pitch)
{
    LayOutPanelColumn(Panel1, rows, 4, 277, pitch);
    DatePicker = Panel1->findChild<QDateEdit *>();
    for (QWidget *control : Panel1->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        InstallFocusColours(control);
}

std::optional<QByteArray> TDataBoardFrame::ReadCurveTextToImport(const QString &what)
{
    if (refusedWhileTesting(what))
        return std::nullopt;
    if (MessageBox(QStringLiteral("确信要导入上一次试验的数据吗？"), QStringLiteral("警告"),
                   MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return std::nullopt;
    QString path;
    try {
        QFileDialog dialog(this, QStringLiteral("打开数据文本文件"), QString(),
                           QStringLiteral("文本文件 (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        path = RunOpenDialog(dialog);
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("有错误！"), QStringLiteral("警告"), MsgButtons::Ok);
        return std::nullopt;
    }
    // The file is read before anything is cleared: a cancelled dialog or an
    // unreadable file leaves the curve in memory (a test waiting to be saved).
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        MessageBox(QStringLiteral("打开文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok);
        return std::nullopt;
    }
    return file.readAll();
}

void TDataBoardFrame::ImportFourColumnCurve()
{
    const std::optional<QByteArray> bytes = ReadCurveTextToImport(QStringLiteral("导入数据"));
    if (!bytes)
        return;
    ClearCurveSeries();
    ZeroCurveArrays();
    // The file has no stress or strain: an earlier test's must not stand beside its points.
    std::fill(StressCurve, StressCurve + CurveBufferSize, 0.0f);
    std::fill(StrainCurve, StrainCurve + CurveBufferSize, 0.0f);
    float *columns[4] = {LoadCurve, DeforCurve, StrokeCurve, TimeCurve};
    const CurveScan scan = ScanCurveText(*bytes, FourColumnHeader, columns, 4, CurveBufferSize);
    if (scan.named > CurveBufferSize)
        MessageBox(CurveCutText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    // Rows the file lacks stay 0; a file without its count line gives no points.
    const auto count = int32_t(std::clamp<long long>(scan.named, 0, CurveBufferSize));
    nCurveCount = count;
    PlotCurve(count, true);
    // tmp.crv follows the points in memory, as after a test.
    WriteCurveFile(
        CurveFilePath(),
        CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve}, count));
    bDataUnsaved = true;
    Analysis()->AutoAnalyze();
}

void TDataBoardFrame::PresetCrossheadSpeed(const QString &text)
{
    // Never the speed of a running test.
    if (!TestCtrl || bTestRunning.load())
        return;
    if (!text.isEmpty())
        TestCtrl->StrokeAdjFreEdit->setText(text);
    QChar enter(13);
    TestCtrl->StrokeAdjFreEditKeyPress(enter);
}
