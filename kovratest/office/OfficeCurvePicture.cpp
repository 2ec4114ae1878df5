/*
 * Turns test curves into a bitmap for office reports. Points come either from a chart series or
 * from the stored bytes of a record set; both routes sort them by X, derive rounded axis maxima
 * and meet in one drawing function, which paints a chart off-screen and then replaces the target
 * file in one step. For a batch, the choice between force-deformation and stress-strain is made
 * once for the whole set before any curve is copied, so that all curves fit the same axes and
 * titles.
 */
#include "kovratest/office/OfficeCurvePicture.h"

#include "common/CurveColors.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultRules.h"
#include "platform/Chart.h"
#include "platform/RecordSet.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <numeric>

float NiceAxisMax(float a)
{
    // Written as a negated comparison because not-a-number fails every ordering test; a < 0 would
    // let it through to the table.
    if (!(a >= 0))
        return 1;
    struct Step
    {
        double below;
        double step;
    };
    // Each row holds the inputs from the previous row's bound up to its own.
    static constexpr Step steps[] = {{0.005, 0.001}, {0.01, 0.002}, {0.02, 0.005}, {0.05, 0.01}, {0.1, 0.02},
                                     {0.2, 0.05},    {0.5, 0.1},    {1, 0.2},      {2, 0.5},     {5, 1},
                                     {10, 2},        {20, 5},       {50, 10},      {100, 20},    {200, 50},
                                     {500, 100},     {1000, 100}};
    const double value = a;
    double s = 200;
    // The first bound above the value wins, and a value equal to a bound belongs to the next row:
    // 5 takes step 2, not 1. From 1000 upwards no row matches and the step stays 200.
    for (const Step &row : steps) {
        if (value < row.below) {
            s = row.step;
            break;
        }
    }
    // Counts the whole steps in the value plus 10 %, then adds one step if that still falls short.
    // 5.56 with step 2 gives 3 steps, 6. 5 gives 2 steps, 4, which is too low, so it becomes 6.
    // The 10 % can also add room: 3000 gives 16 steps of 200, 3200.
    const double n = std::trunc(value * 1.1 / s);
    const double m = n * s >= value ? n * s : (n + 1) * s;
    // An input of 0.3 ends here as 1, and so does the 0 of an empty curve.
    return m > 1 ? float(m) : 1.0f;
}

OfficeCurveTitles OfficeCurveTitlesOf(OfficeCurveType type, const SYSPARA &sys, bool stressStrain)
{
    const QString force = sys.CurMaxLoad > 5 ? QStringLiteral("试验力(kN)") : QStringLiteral("试验力(N)");
    switch (type) {
    case OfficeCurveType::LoadTime:
        return {QStringLiteral("试验力-时间曲线"), force, QStringLiteral("时间(s)")};
    case OfficeCurveType::DeforTime:
        return {QStringLiteral("变形-时间曲线"), QStringLiteral("变形(mm)"), QStringLiteral("时间(s)")};
    case OfficeCurveType::LoadDefor:
        // The chart keeps its title in the stress-strain mode.
        if (stressStrain)
            return {QStringLiteral("试验力-变形曲线"), QStringLiteral("应力(MPa)"),
                    QStringLiteral("应变(%)")};
        return {QStringLiteral("试验力-变形曲线"), force, QStringLiteral("变形(mm)")};
    case OfficeCurveType::LoadStroke:
        return {QStringLiteral("试验力-位移曲线"), force, QStringLiteral("位移(mm)")};
    }
    // Reached only by a value outside the enumeration; the titles are then empty.
    return {};
}

CurvePictureSettings CurrentCurvePictureSettings()
{
    CurvePictureSettings settings;
    // Without report parameters the size stays at the defaults of the structure, while the
    // intervals below are still taken from the globals.
    if (ReportPara) {
        settings.width = ReportPara->Width;
        settings.height = ReportPara->Height;
    }
    settings.xInterval = fXAxisInterval;
    settings.yInterval = fYAxisInterval;
    return settings;
}

void SortByX(CurvePoints &curve)
{
    // Sorts positions rather than values so that both columns move together: xs 3, 1, 3 with ys 7,
    // 8, 9 become 1, 3, 3 with 8, 7, 9. If the columns differ in length, the surplus of the longer
    // one is dropped.
    const size_t n = std::min(curve.xs.size(), curve.ys.size());
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&curve](size_t a, size_t b) { return curve.xs[a] < curve.xs[b]; });
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; ++i) {
        xs[i] = curve.xs[order[i]];
        ys[i] = curve.ys[order[i]];
    }
    curve.xs.swap(xs);
    curve.ys.swap(ys);
}

namespace {

void scaleAxis(ChartAxis &axis, double maximum, float interval)
{
    axis.setAutomatic(false);
    axis.setMinMax(0, maximum);
    // An interval of 0 (or one that gives no finite step) leaves the step to
    // the chart; so does an interval below 1 (the default 0.5 of the X axis),
    // whose step beyond the maximum would label 0 alone and draw no grid.
    const double increment = interval != 0 ? maximum / double(interval) : 0;
    // A maximum of 600 with interval 10 gives steps of 60; 20 with interval 0.5 gives 40, which is
    // beyond the axis and is refused. The small margin keeps rounding from refusing a step equal
    // to the maximum, as interval 1 gives.
    const bool labelsTwo = increment <= maximum * (1 + 1e-9);
    axis.setIncrement(std::isfinite(increment) && increment > 0 && labelsTwo ? increment : 0);
}

} // namespace

bool WriteOfficeCurvePicture(OfficeCurveType type, const std::vector<CurvePoints> &curves, double xMax,
                             double yMax, const CurvePictureSettings &settings, const SYSPARA &sys,
                             const QString &path, bool stressStrain)
{
    const int width = settings.width;
    const int height = settings.height;
    // Checked before anything is drawn or opened, so a refused call leaves the target untouched.
    if (path.isEmpty() || width < 1 || height < 1 || width > 10000 || height > 10000)
        return false;
    const OfficeCurveTitles titles = OfficeCurveTitlesOf(type, sys, stressStrain);
    Chart chart;
    chart.setLegendVisible(false);
    chart.setBackColour(Qt::white);
    chart.setPanelColour(Qt::white);
    chart.leftAxis().setTitle(titles.left);
    chart.bottomAxis().setTitle(titles.bottom);
    // A curve without points still gets its series, so the picture is written even when there is
    // nothing to plot.
    for (const CurvePoints &curve : curves) {
        ChartSeries *series = chart.addSeries(SeriesKind::Line);
        series->setColour(curve.colour);
        series->addXYs(curve.xs.data(), curve.ys.data(), int(std::min(curve.xs.size(), curve.ys.size())));
    }
    scaleAxis(chart.leftAxis(), yMax, settings.yInterval);
    scaleAxis(chart.bottomAxis(), xMax, settings.xInterval);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is saved; an image should not be read while
        // a painter is still active on it.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        // Margins of 2 % left, top and bottom and 5 % right; the title above the chart.
        const int left = width * 2 / 100;
        const int top = height * 2 / 100;
        const int right = width * 5 / 100;
        const int bottom = height * 2 / 100;
        const int titleHeight = QFontMetrics(painter.font()).height() + 2;
        painter.drawText(QRect(0, top, width, titleHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                         titles.chart);
        // At 320 by 260 the margins are 6, 5, 16 and 5 pixels. The lower limit of 1 keeps the area
        // valid when a tiny picture has no room left under the title.
        const QRect area(left, top + titleHeight, std::max(1, width - left - right),
                         std::max(1, height - top - titleHeight - bottom));
        chart.resize(area.size());
        chart.draw(painter, area);
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit. Returning early
    // drops the temporary file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "BMP"))
        return false;
    return file.commit();
}

bool SaveSingleCurvePicture(OfficeCurveType type, const ChartSeries *boardSeries,
                            const CurvePictureSettings &settings, const SYSPARA &sys, const QString &path,
                            bool stressStrain)
{
    std::vector<CurvePoints> curves(1);
    double xLargest = 0;
    double yLargest = 0;
    // A null or empty series leaves both largest values at 0, which gives axes from 0 to 1 and a
    // picture without a curve.
    if (boardSeries && boardSeries->count() > 0) {
        xLargest = boardSeries->maxXValue();
        yLargest = boardSeries->maxYValue();
        if (boardSeries->count() >= 5) {
            CurvePoints &curve = curves.front();
            for (int i = 0; i < boardSeries->count(); ++i) {
                curve.xs.push_back(boardSeries->xValue(i));
                curve.ys.push_back(boardSeries->yValue(i));
            }
            SortByX(curve);
        }
    }
    // The factor of 10/9 leaves room above the curve: a largest value of 100 becomes 111.1, and
    // with step 50 the axis ends at 150.
    const double yMax = NiceAxisMax(float(yLargest * 1.1111111111111112));
    const double xMax = NiceAxisMax(float(xLargest * 1.1111111111111112));
    return WriteOfficeCurvePicture(type, curves, xMax, yMax, settings, sys, path, stressStrain);
}

bool BatchDrawsStressStrain(const RecordSet &records, const SYSPARA &sys)
{
    if (!sys.StressStrainCurve || !records.Active())
        return false;
    const int curveField = records.FieldIndex(QStringLiteral("curve"));
    const int resultField = records.FieldIndex(QStringLiteral("analysis"));
    if (curveField < 0 || resultField < 0)
        return false;
    // One point read tells a curve that is drawn from one that adds nothing.
    float sample[6];
    // The last member is the room in points, so one float per column is enough here.
    const CurveBuffers firstPoint{&sample[0], &sample[1], &sample[2], &sample[3], &sample[4], &sample[5], 1};
    bool drawn = false;
    for (int row = 0; row < records.RecordCount(); ++row) {
        if (ReadCurveFileBytes(records.CellBytes(row, curveField), firstPoint) <= 0)
            continue;
        // Cleared for each row, so nothing from the previous record's result can decide this one.
        ANALYSISRESULT result{};
        // One drawable curve whose result cannot be read, or that is not drawn as stress-strain,
        // settles the answer for the whole set.
        if (!SetAnalysisResultBytes(result, records.CellBytes(row, resultField)) ||
            !DrawsStressStrain(sys, result))
            return false;
        drawn = true;
    }
    return drawn;
}

BatchCurves ReadBatchCurves(OfficeCurveType type, RecordSet &records, const SYSPARA &sys)
{
    // One set of buffers of our own, reused for every record.
    std::vector<float> columns[6];
    for (auto &column : columns)
        column.assign(size_t(CurveFileMaxPoints), 0.0f);
    // The order of the columns must match the pointers named below: load, deformation, stroke,
    // stress, strain, time.
    const CurveBuffers buffers{columns[0].data(), columns[1].data(), columns[2].data(), columns[3].data(),
                               columns[4].data(), columns[5].data(), CurveFileMaxPoints};
    const float *load = columns[0].data();
    const float *defor = columns[1].data();
    const float *stroke = columns[2].data();
    const float *stress = columns[3].data();
    const float *strain = columns[4].data();
    const float *time = columns[5].data();
    BatchCurves batch;
    if (!records.Active() || records.IsEmpty())
        return batch;
    if (type == OfficeCurveType::LoadDefor)
        batch.stressStrain = BatchDrawsStressStrain(records, sys);
    // Load against time is the starting pair, so each case changes only the side that differs. The
    // stress-strain flag must be known by now, because it picks both columns.
    const float *ys = load;
    const float *xs = time;
    switch (type) {
    case OfficeCurveType::LoadTime:
        break;
    case OfficeCurveType::DeforTime:
        ys = defor;
        break;
    case OfficeCurveType::LoadDefor:
        ys = batch.stressStrain ? stress : load;
        xs = batch.stressStrain ? strain : defor;
        break;
    case OfficeCurveType::LoadStroke:
        xs = stroke;
        break;
    }

    const int curveField = records.FieldIndex(QStringLiteral("curve"));
    const int count = records.RecordCount();
    batch.curves.reserve(size_t(count));
    for (int r = 1; r <= count; ++r) {
        // Fields reads the current record, so the cursor has to move first. Record numbers start
        // at 1, colours at 0.
        records.SetRecNo(r);
        CurvePoints curve;
        curve.colour = CurveColorOf(r - 1);
        const int32_t n =
            curveField < 0 ? -1 : ReadCurveFileBytes(records.Fields(curveField).AsBytes(), buffers);
        // An empty series has 0 as its largest values.
        double xLargest = 0;
        double yLargest = 0;
        if (n > 0) {
            // Copies the points out, since the next record overwrites the shared buffers. Only the
            // first n entries belong to this record; older values may follow them.
            curve.xs.assign(xs, xs + n);
            curve.ys.assign(ys, ys + n);
            xLargest = *std::max_element(xs, xs + n);
            yLargest = *std::max_element(ys, ys + n);
        }
        SortByX(curve);
        // Each record is rounded by itself and the largest result kept: records peaking at 100 and
        // 400 give 150 and 500, so the shared axis ends at 500.
        batch.yMax = std::max(batch.yMax, NiceAxisMax(float(yLargest * 1.1111111111111112)));
        batch.xMax = std::max(batch.xMax, NiceAxisMax(float(xLargest * 1.1111111111111112)));
        batch.curves.push_back(std::move(curve));
    }
    return batch;
}

bool SaveBatchCurvePicture(OfficeCurveType type, RecordSet &records, const CurvePictureSettings &settings,
                           const SYSPARA &sys, const QString &path)
{
    // All records are read before the file is touched, so a database failure leaves an older
    // picture in place. Other exceptions pass through to the caller.
    try {
        const BatchCurves batch = ReadBatchCurves(type, records, sys);
        return WriteOfficeCurvePicture(type, batch.curves, batch.xMax, batch.yMax, settings, sys, path,
                                       batch.stressStrain);
    } catch (const RecordSetError &) {
        return false;
    }
}
