#pragma once
// The curve picture of a simple-report template: one of the curve board's four
// curves drawn off-screen into curve.bmp of the installation folder and loaded
// into the template's picture object. The report window redraws it from the
// board's current curve before every print; the simple designer draws it when
// it builds a page.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class ChartSeries;
class Report;
class ReportPage;
struct SYSPARA;

// The axis maximum for a largest value x: the stepped maximum raised to a
// whole number, never below x and at least 1 (negative or NaN gives 1).
int32_t CurveAxisMaximum(float x);

struct CurveType
{
    const char *item;    // the designer's combo-box text
    const char *picture; // name of the picture object of a template
    const char *title;   // chart title
};
// Types 0 to 3: force-time, deformation-time, force-deformation, force-displacement.
extern const std::array<CurveType, 4> CurveTypes;

// "试验力(kN)" above a 5 kN sensor, else "试验力(N)".
QString CurveForceTitle(const SYSPARA &sys);
// The axis titles of a type: left (Y) and bottom (X).
QString CurveLeftTitle(int type, const SYSPARA &sys);
QString CurveBottomTitle(int type, const SYSPARA &sys);

// Draws the chart of a type from the board's series (its points copied in
// their order when it holds more than 4; the axes from its maxima either way)
// at width x height pixels on white, and writes it as a BMP file. False when
// the size is not positive or the file could not be written.
bool DrawCurvePicture(int type, const ChartSeries *source, int width, int height, const SYSPARA &sys,
                      const QString &fileName);

// The curve board's series of a type (Series1 to Series4 of DispCurve), or
// null without a board. Tests put their own source in; null restores the board.
const ChartSeries *BoardCurveSeries(int type);
// Returns the one it replaces, for a caller that puts it back.
std::function<const ChartSeries *(int)>
SetBoardCurveSource(std::function<const ChartSeries *(int type)> source);

// The size a template asks of its picture: Memo_Cruve_Width and
// Memo_Cruve_Height as whole numbers, 600 x 400 where a memo is missing.
// False when a memo holds no number.
bool TemplateCurveSize(const Report &report, int *width, int *height);

// The report window's step before a print: the last of the four picture
// objects the loaded template holds is drawn afresh from the board's curve
// (through bitmapPath); the template file is not touched. Nothing is drawn
// or written when it holds none. Quiet on every failure: the picture then
// keeps what the template stored.
void MakeTemplateCurvePicture(Report &report, const SYSPARA &sys, const QString &bitmapPath);

// Left of a curve picture on a page of that paper width (tenths of a mm).
int CurvePictureLeft(const ReportPage &page);

// Where a curve picture goes so that it prints within the page's margins.
// page 0 is the page of the item table, 1 a page that follows it.
struct CurvePicturePlace
{
    int page = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
// A picture of width x height (view units) wanted at top on the item page:
// it stays there when it fits; it shrinks, keeping its proportions, into the
// room left below the table when that keeps at least half its size; else it
// goes to the top of a following page of the same paper. It is never wider
// or higher than the printable area.
CurvePicturePlace FitCurvePicture(const ReportPage &page, int top, int width, int height);
// True for the picture objects of the four curve types.
bool IsCurvePictureName(const QString &name);
