#pragma once
// The four-column curve file of the boards' imports (force, deformation,
// displacement, time), checked before it replaces the curve in memory.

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

// Stress and strain of the first `count` samples from their force and
// deformation on the So and Lo of the results record, as a test records
// them; a channel is 0 throughout without its value (no area, no gauge
// length). Only the channels asked for change.
void DeriveStressAndStrain(int32_t count, bool stress = true, bool strain = true);
