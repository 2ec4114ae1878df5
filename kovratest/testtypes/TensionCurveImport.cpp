// The tension board's curve import: a four-column text file (force,
// deformation, displacement, time) read into the curve arrays and the charts,
// evaluated by the automatic analysis.
#include "common/CurveFile.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QFileDialog>

#include <algorithm>

void TTensionTestData::ExportToolBtnClick()
{
    if (refusedWhileTesting(QStringLiteral("导入上次试验数据")))
        return;
    if (MessageBox(QStringLiteral("确信要导入上一次试验的数据吗？"), QStringLiteral("警告"), MsgButtons::YesNo,
                   MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    QString path;
    try {
        QFileDialog dialog(this, QStringLiteral("打开数据文本文件"), QString(), QStringLiteral("文本文件 (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        path = RunOpenDialog(dialog);
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("有错误！"), QStringLiteral("警告"), MsgButtons::Ok);
        return;
    }
    // The file is read before anything is cleared: a cancelled dialog or a
    // file that cannot be read leaves the curve in memory (a test not yet
    // saved is not lost).
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        MessageBox(QStringLiteral("打开文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    ClearCurveSeries();
    ZeroCurveArrays();
    // Values are kept as they are read: a row that breaks off keeps its
    // earlier values, and everything after it stays 0.
    float *const columns[] = {LoadCurve, DeforCurve, StrokeCurve, TimeCurve};
    const CurveScan scan =
        ScanCurveText(bytes, QStringLiteral("试验力\t\t变形\t\t位移\t\t时间"), columns, 4, CurveBufferSize);
    // A file without its count line leaves the count as it was.
    if (scan.countRead) {
        if (scan.named > CurveBufferSize)
            MessageBox(CurveCutText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
        nCurveCount = int32_t(std::clamp<long long>(scan.named, 0, CurveBufferSize));
    }
    PlotCurve(nCurveCount);
    if (AnalyzeData)
        AnalyzeData->AutoCalculateSpeedBtnClick();
    bDataUnsaved = true;
}
