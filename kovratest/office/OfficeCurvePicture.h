#pragma once
// The curve picture of office reports, curve.bmp in the installation folder:
// one chart of the chosen curve type, either the curve the curve board shows
// (one curve in red) or the stored curves of every record of the open record
// set (one colour per record position). Its size and the divisions of its
// axes are the office report settings. No window is involved: the chart is
// drawn off-screen on white and written as a 24-bit BMP.

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

class ChartSeries;
class RecordSet;
struct SYSPARA;

// Curve types in the order of the office report window's radio buttons.
enum class OfficeCurveType { LoadTime = 0, DeforTime = 1, LoadDefor = 2, LoadStroke = 3 };

// The axis maximum for a (the caller's largest value times 10/9, narrowed to
// float): the stepped maximum, never below a and never below 1. A negative or
// not-a-number input gives 1.
float NiceAxisMax(float a);

struct OfficeCurveTitles
{
    QString chart;
    QString left;   // Y axis
    QString bottom; // X axis
};
// Force in kN above a 5 kN sensor, in N at 5 or below; the force-deformation
// type in stress against strain where its curves are drawn so (`stressStrain`).
OfficeCurveTitles OfficeCurveTitlesOf(OfficeCurveType type, const SYSPARA &sys, bool stressStrain);

// The picture's settings: its size in pixels and the divisors of the axis
// maxima that give the axis increments (0, or a divisor below 1 that would
// label no tick but 0: the chart chooses them).
struct CurvePictureSettings
{
    int width = 320;
    int height = 260;
    float xInterval = 0.5f;
    float yInterval = 10.0f;
};
// ReportPara's Width and Height with fXAxisInterval and fYAxisInterval.
CurvePictureSettings CurrentCurvePictureSettings();

// One curve of the picture, in ascending order of X once SortByX has run.
struct CurvePoints
{
    std::vector<double> xs;
    std::vector<double> ys;
    QColor colour = Qt::red;
};
// One stable sort by X: points of equal X keep their order.
void SortByX(CurvePoints &curve);

// Draws the curves on axes 0 .. xMax and 0 .. yMax and writes the picture
// whole (never a half-written file). False, leaving an older picture as it
// was, when the size is not 1 .. 10000 pixels a side or the file cannot be
// written.
bool WriteOfficeCurvePicture(OfficeCurveType type, const std::vector<CurvePoints> &curves, double xMax,
                             double yMax, const CurvePictureSettings &settings, const SYSPARA &sys,
                             const QString &path, bool stressStrain);

// The single report's picture: the board series' points in red when it holds
// at least 5 (none with 4 or fewer), the axes from its largest values either
// way; the force-deformation titles as the board draws the shown row.
bool SaveSingleCurvePicture(OfficeCurveType type, const ChartSeries *boardSeries,
                            const CurvePictureSettings &settings, const SYSPARA &sys, const QString &path,
                            bool stressStrain);

// The curves of every record of the set from the first to the last, each read
// from the bytes of its column `curve` (never through tmp.crv or the live
// curve buffers) and coloured by its position in the set; a record whose
// curve is empty or unreadable has no points and keeps its colour position.
// The axis maxima are the largest of the records' own NiceAxisMax; 0 for an
// empty set. Leaves the set on its last record; a database failure raises
// RecordSetError.
// The force-deformation type is stress against strain where BatchDrawsStressStrain
// says so; otherwise every record's force against deformation.
struct BatchCurves
{
    std::vector<CurvePoints> curves;
    float xMax = 0;
    float yMax = 0;
    bool stressStrain = false;
};
// Whether the batch picture draws the force-deformation type as stress
// against strain: the stress-strain chart chosen, and every record whose
// stored curve has a point to draw is drawn so by its own area and gauge
// length (DrawsStressStrain); records without such a curve (a set-up row, a
// row not tested yet) draw nothing and take no part. False when no record
// has one. Reads the cells without moving the set's cursor; a database
// failure raises RecordSetError.
bool BatchDrawsStressStrain(const RecordSet &records, const SYSPARA &sys);
BatchCurves ReadBatchCurves(OfficeCurveType type, RecordSet &records, const SYSPARA &sys);

// The batch report's picture of ReadBatchCurves: every record of the set from the first to the
// last, its stored curve read from the bytes of its column `curve` (never
// through tmp.crv or the live curve buffers), coloured by its position in the
// set. A record whose curve is empty or unreadable adds no points and keeps
// its colour position. The set is left on its last record.
bool SaveBatchCurvePicture(OfficeCurveType type, RecordSet &records, const CurvePictureSettings &settings,
                           const SYSPARA &sys, const QString &path);
