/*
 * Evaluates a finished test on the spring and torsion-spring machines: the current spring points
 * become columns, which WriteEvaluationRow receives with the record set and the test's name.
 */
#include "kovratest/analysisboard/AnalyzeDataForm.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/SpringEvaluation.h"
#include "kovratest/records/MainDataModuleForm.h"

namespace {

int32_t springTestMode()
{
    return TestPara ? TestPara->SpringTestMode : 0;
}

RecordSet *records()
{
    return MainDataModule ? MainDataModule->testADOQuery : nullptr;
}

} // namespace

void TAnalyzeData::EvaluateSpringTest()
{
    // Without a result the free height counts as 0.
    const float freeHeight = AnalysisResult ? LoadShared(AnalysisResult->fFreeHeight) : 0.0f;
    WriteEvaluationRow(records(), SpringEvaluationColumns(springTestMode(), CurrentSpringPoints(), freeHeight),
                       QStringLiteral("弹簧试验"));
}

// A CurMaxLoad of 5 gives N·m, 10 gives kN·m; a missing SysPara also means kN·m.
void TAnalyzeData::EvaluateTorsionSpringTest()
{
    // The force channel gives N·m up to a 5 kN·m sensor, kN·m above.
    const bool newtonMetres = SysPara && SysPara->CurMaxLoad <= 5;
    WriteEvaluationRow(records(),
                       TorsionSpringEvaluationColumns(springTestMode(), CurrentSpringPoints(), newtonMetres),
                       QStringLiteral("扭转弹簧试验"));
}
