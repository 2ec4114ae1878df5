// The tension board's curve import: a four-column text file (force,
// deformation, displacement, time) read into the curve arrays and the charts,
// evaluated by the automatic analysis.
#include "common/CurveFile.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"

#include <algorithm>

void TTensionTestData::ExportToolBtnClick()
{
    const std::optional<QByteArray> bytes = ReadCurveTextToImport(QStringLiteral("导入上次试验数据"));
    if (!bytes)
        return;
    ClearCurveSeries();
    ZeroCurveArrays();
    // Values are kept as they are read: a row that breaks off keeps its
    // earlier values, and everything after it stays 0.
    float *const columns[] = {LoadCurve, DeforCurve, StrokeCurve, TimeCurve};
    const CurveScan scan = ScanCurveText(*bytes, FourColumnHeader, columns, 4, CurveBufferSize);
    // A file without its count line leaves the count as it was.
    if (scan.countRead) {
        if (scan.named > CurveBufferSize)
            MessageBox(CurveCutText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
        nCurveCount = int32_t(std::clamp<long long>(scan.named, 0, CurveBufferSize));
    }
    PlotCurve(nCurveCount);
    Analysis()->AutoAnalyze();
    bDataUnsaved = true;
}
