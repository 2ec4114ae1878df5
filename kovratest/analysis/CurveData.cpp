/*
 * Gives curves one heap block each for all four channels and recycles freed blocks through a small
 * per-thread list. The sizing constructor takes a block from that list or allocates one, then lays
 * the view over it; the destructor hands the block back. Copies go through the same constructor,
 * so they can reuse the storage of a curve destroyed earlier.
 */
#include "kovratest/analysis/CurveData.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct SpareBlock
{
    std::unique_ptr<float[]> samples;
    size_t capacity;
};

// Freed curve storage of this thread, for the next curve (a few analyses' worth).
constexpr size_t MaxSpareBlocks = 8;
thread_local std::vector<SpareBlock> spareBlocks;

} // namespace

OwnedCurve::OwnedCurve(int32_t count)
{
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    // First fit: a spare block of 400 floats serves a curve of 50 samples, which needs 200, and
    // keeps its full capacity for later reuse.
    auto fits = std::find_if(spareBlocks.begin(), spareBlocks.end(),
                             [&](const SpareBlock &b) { return b.capacity >= 4 * n; });
    if (fits != spareBlocks.end()) {
        samples_ = std::move(fits->samples);
        capacity_ = fits->capacity;
        spareBlocks.erase(fits);
    } else {
        samples_ = std::make_unique_for_overwrite<float[]>(4 * n);
        capacity_ = 4 * n;
    }
    view_.nCount = static_cast<int32_t>(n);
    view_.pLoad = samples_.get();
    view_.pDefor = samples_.get() + n;
    view_.pStroke = samples_.get() + 2 * n;
    view_.pTime = samples_.get() + 3 * n;
    view_.nTag = 0;
}

OwnedCurve::~OwnedCurve()
{
    // A default or moved-from curve has no block to give; once the list is full the block is
    // simply freed.
    if (samples_ && spareBlocks.size() < MaxSpareBlocks)
        spareBlocks.push_back({std::move(samples_), capacity_});
}

OwnedCurve::OwnedCurve(OwnedCurve &&other) noexcept
    : samples_(std::move(other.samples_)), capacity_(other.capacity_), view_(other.view_)
{
    other.capacity_ = 0;
    // The copied pointers would otherwise still reach into the block that now belongs to the new
    // curve.
    other.view_ = CURVEDATA{};
}

// The swap leaves the old block with other, whose destructor recycles it.
OwnedCurve &OwnedCurve::operator=(OwnedCurve &&other) noexcept
{
    if (this != &other) {
        std::swap(samples_, other.samples_);
        std::swap(capacity_, other.capacity_);
        std::swap(view_, other.view_);
    }
    return *this;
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
