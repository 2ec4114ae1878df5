// The tension board's curve import: a four-column text file (force,
// deformation, displacement, time) read into the curve arrays and the charts,
// evaluated by the automatic analysis.
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/testtypes/TensionTestDataForm.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"

#include <algorithm>
#include <optional>

void TTensionTestData::ExportToolBtnClick()
{
    const std::optional<QByteArray> bytes = ReadCurveTextToImport(QStringLiteral("导入上次试验数据"));
    if (!bytes)
        return;
    // Only the rows the file holds whole are plotted and analysed; a file
    // refused leaves the curve in memory as it was.
    const std::optional<ImportedCurve> imported = ReadImportedCurve(*bytes);
    if (!imported)
        return;
    ClearCurveSeries();
    StoreImportedCurve(*imported);
    // The file has no stress or strain: they follow from its points and the
    // open record's So and Lo as a test's would, or stay 0 without them. An
    // earlier test's must never stand beside the imported points.
    DeriveStressAndStrain(imported->count);
    ShowWholeCurve(imported->count);
    PlotCurve(imported->count);
    analyseNewCurve(true);
}
