#pragma once
// The four-column curve file of the boards' imports (force, deformation,
// displacement, time), checked before it replaces the curve in memory.

#include "kovratest/analysis/ResultRules.h" // DeriveStressAndStrain

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The whole rows read from an import file, in file order.
struct ImportedCurve
{
    std::array<std::vector<float>, 4> columns; // force, deformation, displacement, time
    int32_t count = 0;
};

// The rows of the file that read whole, up to the count it names and the
// buffers' size; the operator is told when fewer were read than named. A file
// without a readable count line, or with a count but no row that reads, is
// refused with a message (nullopt): the curve in memory stays.
std::optional<ImportedCurve> ReadImportedCurve(const QByteArray &bytes);

// Into the force, deformation, displacement and time buffers, the rest of
// them 0, with nCurveCount the number of rows.
void StoreImportedCurve(const ImportedCurve &curve);
