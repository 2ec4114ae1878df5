#pragma once
// The benchmarks' recorded tension curve of 30000 samples, and the results
// file with an open tension row that the analysis benchmarks work on.

#include "kovratest/analysis/CurveData.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/RecordSet.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

constexpr int32_t TensionCurveSamples = 30000;

// A noisy tension curve in kN: straight rise, yield drop and plateau, strain
// hardening to Fm, necking to fracture; the extensometer falls back once.
struct TensionCurve
{
    std::vector<float> F, D, S, T;
    TensionCurve()
        : F(TensionCurveSamples), D(TensionCurveSamples), S(TensionCurveSamples), T(TensionCurveSamples)
    {
        uint32_t noise = 12345;
        for (int32_t i = 0; i < TensionCurveSamples; ++i) {
            const double x = static_cast<double>(i) / TensionCurveSamples;
            double f;
            if (x < 0.1)
                f = 400 * x;
            else if (x < 0.2)
                f = 36 + 2 * std::sin(60 * x);
            else if (x < 0.8)
                f = 38 + 22 * (1 - std::exp(-(x - 0.2) * 6));
            else
                f = 60 - 80 * (x - 0.8) * (x - 0.8) * 10;
            noise = noise * 1664525u + 1013904223u;
            F[i] = static_cast<float>(f + ((noise >> 16) % 100) * 0.0005);
            D[i] = static_cast<float>(x < 0.1 ? 0.5 * x / 0.1 : 0.5 + 30 * (x - 0.1));
            S[i] = static_cast<float>(25 * x);
            T[i] = static_cast<float>(0.02 * i);
        }
        for (int32_t i = 15000; i < 15200; ++i)
            D[i] -= 0.3f;
    }
    CURVEDATA view() { return CURVEDATA{TensionCurveSamples, F.data(), D.data(), S.data(), T.data(), 0}; }

    // Into the sample buffers, as a finished test leaves them.
    void load() const
    {
        std::memcpy(LoadCurve, F.data(), sizeof(float) * TensionCurveSamples);
        std::memcpy(DeforCurve, D.data(), sizeof(float) * TensionCurveSamples);
        std::memcpy(StrokeCurve, S.data(), sizeof(float) * TensionCurveSamples);
        std::memcpy(TimeCurve, T.data(), sizeof(float) * TensionCurveSamples);
        nCurveCount = TensionCurveSamples;
    }
};

// A new results file at `path` with a tension row appended and open.
inline std::unique_ptr<TMainDataModule> OpenNewTensionRow(const QString &path)
{
    CreateResultsDatabase(path);
    auto module = std::make_unique<TMainDataModule>();
    module->ConnectMainADOConnection(path);
    module->testADOQuery->SetTableName(QStringLiteral("Tension"));
    module->testADOQuery->Open();
    module->testADOQuery->Append();
    return module;
}
