// What some boards ask beyond the frame's handlers: their panel laid out as
// one column, the import of a four-column curve file (force, deformation,
// displacement, time) in place of the restore of the previous test, and the
// crosshead speed presets on the control panel.
#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/CurveFile.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/panel/TestCtrlForm.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/MessageBox.h"
#include "platform/WholeFile.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>

#include <algorithm>

const QString TDataBoardFrame::FourColumnHeader = QStringLiteral("试验力\t\t变形\t\t位移\t\t时间");

namespace {

// An import holds at most 30000 rows of four numbers: a few MB, even with
// every value written out in full.
constexpr qint64 CurveImportMaxBytes = 8 << 20;

const QString CurveImportNoCountText = QStringLiteral("文件中没有可读的数据量，不是曲线数据文件，未导入!");
const QString CurveImportNothingReadText = QStringLiteral("曲线数据有错误，一点也未能读入，未导入!");

QString CurveImportPartText(int32_t read, long long named)
{
    return QStringLiteral("曲线数据有错误或不完整，只读入%1点中的前%2点!").arg(named).arg(read);
}

} // namespace

void TDataBoardFrame::LayOutPanelRows(const std::vector<PanelRow> &rows, int pitch)
{
    LayOutPanelColumn(Panel1, rows, 4, 277, pitch);
    DatePicker = Panel1->findChild<QDateEdit *>();
    for (QWidget *control : Panel1->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
        InstallFocusColours(control);
}

std::optional<QByteArray> TDataBoardFrame::ReadCurveTextToImport(const QString &what)
{
    if (refusedWhileTesting(what))
        return std::nullopt;
    if (!Confirmed(QStringLiteral("确信要导入上一次试验的数据吗？"), QStringLiteral("警告"), MsgIcon::Warning))
        return std::nullopt;
    QString path;
    try {
        QFileDialog dialog(this, QStringLiteral("打开数据文本文件"), QString(),
                           QStringLiteral("文本文件 (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        path = RunOpenDialog(dialog);
    } catch (const std::exception &) {
        MessageBox(QStringLiteral("有错误！"), QStringLiteral("警告"), MsgButtons::Ok);
        return std::nullopt;
    }
    // The file is read before anything is cleared: a cancelled dialog or an
    // unreadable file leaves the curve in memory (a test waiting to be saved).
    // Only a plain file of a bounded size is read: a FIFO would block the
    // window, a link to a device would never end.
    QByteArray bytes;
    const PlainFileRead read =
        path.isEmpty() ? PlainFileRead::Missing : ReadPlainFile(path, CurveImportMaxBytes, &bytes);
    switch (read) {
    case PlainFileRead::Ok:
        return bytes;
    case PlainFileRead::NotPlain:
        MessageBox(QStringLiteral("文件“%1”不是普通文件，不能导入!").arg(path), QStringLiteral("错误"),
                   MsgButtons::Ok);
        break;
    case PlainFileRead::TooLarge:
        MessageBox(
            QStringLiteral("文件“%1”过大(超过%2 MB)，不能导入!").arg(path).arg(CurveImportMaxBytes >> 20),
            QStringLiteral("错误"), MsgButtons::Ok);
        break;
    case PlainFileRead::Missing:
    case PlainFileRead::Failed:
        MessageBox(QStringLiteral("打开文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok);
        break;
    }
    return std::nullopt;
}

std::optional<ImportedCurve> ReadImportedCurve(const QByteArray &bytes)
{
    ImportedCurve curve;
    float *columns[4];
    for (int k = 0; k < 4; ++k) {
        curve.columns[size_t(k)].assign(CurveBufferSize, 0.0f);
        columns[k] = curve.columns[size_t(k)].data();
    }
    const CurveScan scan =
        ScanCurveText(bytes, TDataBoardFrame::FourColumnHeader, columns, 4, CurveBufferSize);
    if (!scan.countRead || scan.named < 0) {
        MessageBox(CurveImportNoCountText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    const long long expected = std::min<long long>(scan.named, CurveBufferSize);
    if (scan.rows < expected) {
        // Rows after a damaged one are not the file's curve: only whole rows count.
        if (scan.rows == 0) {
            MessageBox(CurveImportNothingReadText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
            return std::nullopt;
        }
        MessageBox(CurveImportPartText(scan.rows, scan.named), QStringLiteral("提示"), MsgButtons::Ok,
                   MsgIcon::Warning);
    } else if (scan.named > CurveBufferSize) {
        MessageBox(CurveCutText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    }
    curve.count = scan.rows;
    return curve;
}

void StoreImportedCurve(const ImportedCurve &curve)
{
    float *buffers[4] = {LoadCurve, DeforCurve, StrokeCurve, TimeCurve};
    const auto count = size_t(std::clamp(curve.count, 0, CurveBufferSize));
    for (size_t k = 0; k < 4; ++k) {
        const std::vector<float> &column = curve.columns[k];
        const size_t n = std::min(count, column.size());
        std::copy(column.begin(), column.begin() + qsizetype(n), buffers[k]);
        std::fill(buffers[k] + n, buffers[k] + CurveBufferSize, 0.0f);
    }
    EnterMeasuredCurve(int32_t(count));
}

void TDataBoardFrame::ImportFourColumnCurve()
{
    const std::optional<QByteArray> bytes = ReadCurveTextToImport(QStringLiteral("导入数据"));
    if (!bytes)
        return;
    const std::optional<ImportedCurve> imported = ReadImportedCurve(*bytes);
    if (!imported)
        return;
    ClearCurveSeries();
    StoreImportedCurve(*imported);
    const int32_t count = imported->count;
    // The file has no stress or strain: they follow from its points and the
    // row's area and gauge length as a test's would (0 where the row gives
    // none), never an earlier test's.
    DeriveStressAndStrain(count);
    ShowWholeCurve(count);
    PlotCurve(count);
    // tmp.crv follows the points in memory, as after a test.
    WriteCurveFile(
        CurveFilePath(),
        CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve}, count));
    analyseNewCurve(true);
}

void TDataBoardFrame::ShowWholeCurve(int32_t count)
{
    if (!DispCurve)
        return;
    DispCurve->IntialSpeedBtnClick();
    FitTimeWindowsToCurve(count);
}

void TDataBoardFrame::FitTimeWindowsToCurve(int32_t count)
{
    if (const int32_t n = std::min(count, CurveBufferSize); DispCurve && n > 0)
        DispCurve->FitTimeWindows(TimeCurve[n - 1]);
}

void TDataBoardFrame::PresetCrossheadSpeed(const QString &text)
{
    // Never the speed of a running test.
    if (!TestCtrl || bTestRunning.load())
        return;
    if (!text.isEmpty())
        TestCtrl->StrokeAdjFreEdit->setText(text);
    QChar enter(13);
    TestCtrl->StrokeAdjFreEditKeyPress(enter);
}
