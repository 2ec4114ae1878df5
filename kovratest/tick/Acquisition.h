#pragma once
// Acquisition and conversion, run by the tick for card types 0 to 5: the raw
// A/D counts are averaged over 16 readings, converted with the current range's
// full scale and calibration factor and quantised to the range's resolution
// step; the displacement counter is accumulated; stress and strain follow
// from the specimen's area and gauge length. Also the demonstration readings,
// the replay of a loaded curve, the extensometer-removal modes, the
// large-deformation encoders, the spring machine's frame compensation and the
// serial meters. The live values themselves are in LiveValues.h.

#include <cstdint>
#include <optional>

// Readings in each averaging window.
constexpr int32_t AverageWindowLength = 16;

// The last single readings of each channel, oldest first from the write position.
extern int32_t nLoadWindow[AverageWindowLength];
extern int32_t nDeforWindow[AverageWindowLength];

// Resolution step of a range from its full scale. Held in float like the
// conversion: each decimal step of the table rounded to the nearest float.
// Below a full scale of 0.1 (which the range rules never give) the finest step.
float ResolutionStep(double fullScale);

// Calibration factor of force range r (1 to 6) from the range-1 factor u1 and
// the range's own factor ur, both in 1/10000; 0 outside 1 to 6.
double LoadCalibration(int32_t range, int32_t u1, int32_t ur);
// The same for deformation range r (1 to 4).
double DeforCalibration(int32_t range, int32_t a1, int32_t ar);

// step × trunc(c × counts × fullScale / (step × 8000)): a reading quantised
// to whole resolution steps, truncated toward zero, with `step` the float
// resolution step of the full scale and the quotient in extended precision.
float QuantisedReading(double c, int32_t counts, double fullScale);

// Stress (MPa) of a force in the system's force unit (kN when kiloNewton)
// over the specimen's area (mm²), and strain (%) of a deformation (mm) over
// its gauge length (mm); none for an area not above 0.1 mm² or a gauge
// length not above 1 mm.
std::optional<double> SpecimenStress(double load, double area, bool kiloNewton);
std::optional<double> SpecimenStrain(double defor, double gauge);

// Where the conversion finds the specimen: the results record's area fSo
// (mm²), gauge length fLo (mm) and fFreeHeight, which the spring machine's
// acquisition writes. The results record points these at its own fields;
// until it does they point at zeros of this unit. The tick reads and writes
// them through std::atomic_ref<float>, and so must every writer on the GUI side.
void SetSpecimenFields(float *fSo, float *fLo, float *fFreeHeight);

// One tick's acquisition and conversion (card types 0 to 5).
void AcquireChannels();
// After a force sensor change, under the calibration lock: the curve shown
// until now holds forces of the old sensor's unit, so the demonstration no
// longer replays it (it stays shown, and a curve shown after the change
// replays); the force is converted again from the averaged counts with the
// new set (card types 0 to 5), at once rather than at the next tick.
void ConvertLoadOfNewSensor();
// Raises fLoadPeak and fStressPeak to the present force and stress.
void TrackPeaks();

// Displacement zero of the counter: nStrokeZeroCount := nStrokeTotal,
// nStrokeZero := 0, fStrokeValue := 0.
void ZeroStrokeCounts();
// The displacement zero of the displacement board and of the cupping
// machine's zero input (on the tick): the counter zero, and a deformation
// taken from the displacement restarts there (fDeforAtTake := 0,
// fStrokeAtTake := 0). Each value is one atomic store, so the two threads
// may zero at once.
void ZeroStroke();

// The spring machine's frame compensation of the displacement for a force:
// load x strokeRepair / loadFullScale, and none without a full scale.
double SpringStrokeCorrection(double load, double strokeRepair, double loadFullScale);

// Writes the spring's free height where the conversion reads it (the results
// record's fFreeHeight once it exists): the zero of the spring's deformation.
void SetSpecimenFreeHeight(float freeHeight);

// Averaging windows, the reload state and the curve of an old sensor to
// their start-up values.
void ResetAcquisition();
