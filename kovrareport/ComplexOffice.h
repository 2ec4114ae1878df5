#pragma once
// The office side of the report program without widgets: the column list for
// template authors, where a filled report is saved, the numbering of the
// specimens per test type, and the placeholder names.

#include "kovrareport/ReportTestTypes.h"
#include "platform/OfficeZip.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QColor>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kovrareport {

// "Readme.txt" for template authors, GBK with CR LF: the test type's list
// text, its Office id, an example name, a rule of 43 "=" and the text columns
// of its table, each block followed by an empty line.
QByteArray ComplexReadmeBytes(const QString &typeText, const QString &officeId,
                              const QStringList &textColumns);

// Where the report filled from a template is saved: the folder Temple/Output
// of the installation, "<template name>_<yyyyMMdd-hhmmss>.<xlsx|docx>"; a
// name already taken gets "-2", "-3" ... so no earlier report is replaced.
QString ComplexOutputPath(const QString &outputFolder, const QString &templatePath, bool word,
                          const QDateTime &now);

// The running number of each test type's specimens within one output: the
// first specimen of a type is 1, whatever the specimens of other types.
class SpecimenCounter
{
public:
    void reset() { counts_.clear(); }
    int next(int32_t code) { return ++counts_[code]; }

private:
    std::map<int32_t, int> counts_;
};

// Id + column + n: the defined name of an Excel template ("ID1批号1"); Word
// writes it between "%" signs.
QString PlaceholderName(const QString &officeId, const QString &column, int n);

// The two column letters that hold series k (from 1) of the curve chart's
// data sheet: columns 2k - 1 and 2k ("A"/"B", "C"/"D", ..., "Y"/"Z" for 13,
// "AA"/"AB" for 14).
std::pair<QString, QString> SeriesColumnLetters(int k);

} // namespace kovrareport

namespace kovrareport {

// The office program's default palette: the colour of a palette index (1 to
// 56); black for any other.
QRgb OfficePaletteColour(int index);

// One curve of the office chart: its points in recorded order, the legend
// name (the specimen number) and its palette index.
struct OfficeCurve
{
    QString name;
    int colourIndex = 1;
    std::vector<double> xs, ys;
};

// The chart of the chosen specimens' curves as a chart part: an XY scatter
// with smooth lines and no markers, series k reading columns 2k - 1 and 2k of
// `dataSheet` (rows 1 to its point count), the last series 2 pt wide.
struct OfficeCurveChart
{
    QString dataSheet; // the sheet name the series formulas use
    int curveType = 0; // 0..3: titles by type; another index has none
    double xMax = 0;   // the axes run from 0 to these maxima
    double yMax = 0;
    int fontSize = 10;        // titles, axis titles and tick labels
    bool cacheValues = false; // the points also kept in the chart, so any viewer draws them
    QString externalDataId;   // the relationship of an embedded workbook, when there is one
    std::vector<OfficeCurve> curves;
};
QByteArray OfficeCurveChartXml(const OfficeCurveChart &chart);

// The titles of a curve type: chart, X axis, Y axis ("试验力-时间曲线",
// "时间(s)", "试验力(kN)"); empty for an index outside 0..3.
struct CurveTitles
{
    QString chart, x, y;
};
CurveTitles OfficeCurveTitles(int curveType);

// The major unit of an axis running to `maximum`: a fifth of it cut down to a
// multiple of 0.1 (500 gives 100, 12.37 gives 2.4); nothing below 0.5, where
// that would be 0 and the axis keeps its automatic unit.
std::optional<double> OfficeMajorUnit(double maximum);

// The data sheet of the chart: row p holds point p of every curve that has
// one, curve k in columns 2k - 1 (X) and 2k (Y); no header. Written as one
// stream, row by row.
QByteArray CurveDataSheetXml(const std::vector<OfficeCurve> &curves);
// The same sheet as a zip entry's content, written piece by piece while the
// archive is written: the sheet's text is never whole in memory.
ZipArchive::Stream CurveDataSheetStream(std::vector<OfficeCurve> curves);
// Deflate's fastest level: on a hundred megabytes of numbers it takes a third
// of the default's time for a somewhat larger part.
constexpr int CurveDataSheetLevel = 1;
// A workbook whose one sheet "Sheet1" is that data sheet: the data of a chart
// embedded in a document. Put together part by part, so the points are
// written once and never parsed back.
QByteArray CurveDataWorkbookBytes(const std::vector<OfficeCurve> &curves);

} // namespace kovrareport
