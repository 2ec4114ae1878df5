/*
 * Creates the program-wide records one after another, stopping at the first failure with its
 * message; records made before it stay until ReleaseMainRecords.
 */
#include "kovratest/shell/MainRecords.h"

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/analysis/AnalysisResult.h"

#include <new>

LEDFRAME *LoadLedFrame = nullptr;
LEDFRAME *DeforLedFrame = nullptr;
LEDFRAME *StrokeLedFrame = nullptr;
LEDFRAME *PeakLedFrame = nullptr;

namespace {

template <typename T> bool create(T *&record)
{
    // An existing record keeps its contents, so a repeated call fills only the gaps. The nothrow
    // new yields null instead of throwing.
    if (!record)
        record = new (std::nothrow) T();
    return record != nullptr;
}

} // namespace

QString AllocateMainRecords()
{
    if (!AllocateSharedRecords())
        return RecordsMemoryText;
    if (!create(TestPara))
        return TestParaMemoryText;
    for (LEDFRAME **frame : {&LoadLedFrame, &DeforLedFrame, &StrokeLedFrame, &PeakLedFrame})
        if (!create(*frame))
            return RecordsMemoryText;
    return {};
}

void ReleaseMainRecords()
{
    ReleaseAnalysisResult();
    for (LEDFRAME **frame : {&LoadLedFrame, &DeforLedFrame, &StrokeLedFrame, &PeakLedFrame}) {
        // Nulling the pointer lets a later AllocateMainRecords create the frame again.
        delete *frame;
        *frame = nullptr;
    }
    delete TestPara;
    TestPara = nullptr;
    ReleaseSharedRecords();
}
