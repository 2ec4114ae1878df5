#pragma once
// The curve type of the curve algorithms: four channels of nCount samples.
// A CURVEDATA only points at its arrays; they belong either to the sample
// buffers or to an OwnedCurve, which the algorithms return.

#include <cstdint>
#include <memory>

struct CURVEDATA
{
    int32_t nCount = 0;
    float *pLoad = nullptr;
    float *pDefor = nullptr;
    float *pStroke = nullptr;
    float *pTime = nullptr;
    int32_t nTag = 0;
};

// Four arrays of its own and a CURVEDATA over them. Moving keeps the arrays
// (and so the view) valid; copying is not allowed, a copy is explicit.
// An analysis makes several curves of up to 30000 samples; their storage is
// kept for the next curve of the same thread instead of going back to the
// system, whose fresh pages cost more than the analysis itself.
class OwnedCurve
{
public:
    OwnedCurve() = default;
    explicit OwnedCurve(int32_t count);
    ~OwnedCurve();
    OwnedCurve(OwnedCurve &&other) noexcept;
    OwnedCurve &operator=(OwnedCurve &&other) noexcept;
    OwnedCurve(const OwnedCurve &) = delete;
    OwnedCurve &operator=(const OwnedCurve &) = delete;

    const CURVEDATA &curve() const { return view_; }
    int32_t count() const { return view_.nCount; }
    float *load() const { return view_.pLoad; }
    float *defor() const { return view_.pDefor; }
    float *stroke() const { return view_.pStroke; }
    float *time() const { return view_.pTime; }

private:
    std::unique_ptr<float[]> samples_; // the four channels one after the other
    size_t capacity_ = 0;              // floats in samples_
    CURVEDATA view_;
};

// A curve of count samples with its own four arrays (content not set: every
// algorithm fills them) and nTag 0. A negative count gives an empty curve.
OwnedCurve AllocCurveData(int32_t count);
// Copies elements 0 to count - 1 of each of the four channels.
void CopyCurveData(int32_t count, const CURVEDATA &source, const CURVEDATA &target);
// AllocCurveData and CopyCurveData of the whole curve.
OwnedCurve CopyOfCurve(const CURVEDATA &source);
