#pragma once
// Software zeros of the force and deformation channels: which stored zero a
// direction and range select, when a zero is large enough to ask the operator
// first, and how the zero dialogs show one. No widgets.

#include <QString>

#include <cstdint>
#include <optional>

struct SYSPARA;

// 8000 counts are the full scale of the current range.
constexpr double CountsToFraction = 0.000125;

// A zero above a tenth of the range asks first. The ratio is held in float
// before the comparison, so 800 counts already ask and 799 do not.
bool ZeroNeedsWarning(int32_t counts);
extern const char *const ZeroWarningText; // UTF-8

// The stored zero of a force direction (1 tension, 2 compression) and range
// (1..6), or of a deformation range (1..4); null for any other value.
int32_t *LoadZeroEntry(SYSPARA &sp, int32_t direction, int32_t range);
int32_t *DeforZeroEntry(SYSPARA &sp, int32_t range);

// The zero dialog's two texts: the zero in per cent of the range and in
// counts, each "%.2f".
struct ZeroDialogTexts
{
    QString rate;
    QString counts;
};
ZeroDialogTexts ZeroTexts(int32_t counts);
