/*
 * Turns a direction and a range into a pointer to the matching slot of SYSPARA's zero arrays, so a
 * caller reads or overwrites the stored zero in place. The warning test and the texts take plain
 * counts instead.
 */
#include "kovratest/boards/SoftwareZero.h"

#include "common/SysPara.h"

#include <cstdlib>

const char *const ZeroWarningText = "软件零点大于当前量程的10%! 请先进行硬件调零...";

bool ZeroNeedsWarning(int32_t counts)
{
    // Widened to double before std::abs, so even the lowest int32_t has a magnitude.
    const float ratio = float(std::abs(double(counts)) * CountsToFraction);
    return ratio > 0.1;
}

int32_t *LoadZeroEntry(SYSPARA &sp, int32_t direction, int32_t range)
{
    if (range < 1 || range > LoadRangeCount)
        return nullptr;
    if (direction == 1)
        return &sp.TensionSoftwareZero[size_t(range - 1)];
    if (direction == 2)
        return &sp.CompressSoftwareZero[size_t(range - 1)];
    return nullptr;
}

int32_t *DeforZeroEntry(SYSPARA &sp, int32_t range)
{
    if (range < 1 || range > DeforRangeCount)
        return nullptr;
    return &sp.DeforSoftwareZero[size_t(range - 1)];
}

ZeroDialogTexts ZeroTexts(int32_t counts)
{
    return {QString::asprintf("%.2f", double(counts) * 100 * CountsToFraction),
            QString::asprintf("%.2f", double(counts))};
}
