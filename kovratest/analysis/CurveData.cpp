#include "kovratest/analysis/CurveData.h"

#include <algorithm>

OwnedCurve::OwnedCurve(int32_t count)
{
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    load_.assign(n, 0.0f);
    defor_.assign(n, 0.0f);
    stroke_.assign(n, 0.0f);
    time_.assign(n, 0.0f);
    view_.nCount = static_cast<int32_t>(n);
    view_.pLoad = load_.data();
    view_.pDefor = defor_.data();
    view_.pStroke = stroke_.data();
    view_.pTime = time_.data();
    view_.nTag = 0;
}

OwnedCurve AllocCurveData(int32_t count)
{
    return OwnedCurve(count);
}

void CopyCurveData(int32_t count, const CURVEDATA &source, const CURVEDATA &target)
{
    if (count <= 0)
        return;
    std::copy_n(source.pLoad, count, target.pLoad);
    std::copy_n(source.pDefor, count, target.pDefor);
    std::copy_n(source.pStroke, count, target.pStroke);
    std::copy_n(source.pTime, count, target.pTime);
}

OwnedCurve CopyOfCurve(const CURVEDATA &source)
{
    OwnedCurve copy = AllocCurveData(source.nCount);
    CopyCurveData(copy.count(), source, copy.curve());
    return copy;
}
