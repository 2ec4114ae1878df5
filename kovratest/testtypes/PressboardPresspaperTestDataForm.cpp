#include "kovratest/testtypes/PressboardPresspaperTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/TypedResults.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/MessageBox.h"
#include "platform/NamedChild.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <cmath>
#include <optional>

TPressboardPresspaperTestData *PressboardPresspaperTestData = nullptr;

namespace {

using R = ANALYSISRESULT;

// A numeric edit and the slot its change handler fills.
struct Input
{
    int number; // DBEdit1_<number>
    float R::*slot;
    float empty;         // what an empty text gives
    bool area = false;   // fSo follows as width x thickness
    bool result = false; // a result the analysis writes, not a specimen input
};

// S gives the area and no field of its own.
const Input Inputs[] = {
    {8, &R::fWidth, 0, true}, {9, &R::fThickness, 0, true},
    {10, &R::fFm, 0, false, true}, {11, &R::fRm, 0, false, true},
    {18, nullptr, 0, true},   {19, &R::fDim2, 25},
    {12, &R::fH0, 0},         {13, &R::fH1, 0},
    {14, &R::fH2, 0},         {15, &R::fC, 0},
    {16, &R::fCres, 0},       {17, &R::fCrev, 0},
};

// The columns of h0, h1, h2 and of C, Cres, Crev.
const char *const StageColumns[] = {"h0", "h1", "h2"};
constexpr const char *ThicknessFormat = "##0.0#";
// C, Cres and Crev in per cent, as their captions and the test standard give them.
constexpr const char *PercentFormat = "0.00";

const std::vector<PanelRow> Rows = WithSpecimenRows({
    {"DBEdit1_8", "ω", nullptr, "ω(mm):", "试样宽度"},
    {"DBEdit1_9", "α", nullptr, "α(mm):", "试样厚度"},
    {"DBEdit1_10", "F", "FLabel", "F(N):", "最大力"},
    {"DBEdit1_11", "σ", nullptr, "σ(N/mm^2):", "抗张强度"},
    {"DBEdit1_18", "S", nullptr, "面积(mm^2):"},
    {"DBEdit1_19", "H", nullptr, "高度(mm):", "最终压力下叠层的厚度"},
    {"DBEdit1_12", "h0", nullptr, "h0(mm):", "初始压力下叠层的厚度"},
    {"DBEdit1_13", "h1", nullptr, "h1(mm):", "最终压力下叠层的厚度"},
    {"DBEdit1_14", "h2", nullptr, "h2(mm):", "把最低压力减低至初始压力时叠层的厚度"},
    {"DBEdit1_15", "C", nullptr, "C(%):", "可压缩性"},
    {"DBEdit1_16", "Cres", nullptr, "Cres(%):", "压缩性残余部分"},
    {"DBEdit1_17", "Crev", nullptr, "Crev(%):", "压缩性可回复部分"},
});

// The number a text holds; none for an empty text or one that is no number.
std::optional<float> numberIn(const QString &text)
{
    double value = 0;
    return !text.isEmpty() && TryStrToFloat(text, value) ? std::optional(float(value)) : std::nullopt;
}

// So: ω×α when both hold numbers, otherwise S when it holds one, otherwise 0.
float areaOf(const QString &width, const QString &thickness, const QString &area)
{
    const std::optional<float> w = numberIn(width), t = numberIn(thickness), s = numberIn(area);
    if (w && t)
        return *w * *t;
    return s.value_or(0.0f);
}

} // namespace

TPressboardPresspaperTestData::TPressboardPresspaperTestData(QWidget *parent) : TDataBoardFrame(18, parent)
{
    LayOutPanelRows(Rows, 21);
    DateTimePicker1_5 = qobject_cast<QDateEdit *>(DatePicker);

    // The tensile rows (ω to σ) and the compression rows (S to Crev) in their
    // groups: each group's caption takes room above its first row.
    constexpr int CaptionRoom = 14;
    const auto group = [this](const char *caption, int first, int last, int shift) {
        const int top = Edit(first)->y();
        const int bottom = Edit(last)->geometry().bottom();
        for (QWidget *w : Panel1->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w->y() >= top - 3)
                w->move(w->x(), w->y() + shift);
        auto *box = new QGroupBox(QString::fromUtf8(caption), Panel1);
        box->setGeometry(2, top - 2, Panel1->width() - 10, bottom - top + shift + 6);
        box->lower();
    };
    group("拉伸试验", 8, 11, CaptionRoom);
    group("压缩试验", 18, 17, CaptionRoom);

    for (const Input &input : Inputs) {
        const int n = input.number;
        std::function<void()> entered;
        // The area's inputs give σ again as F's Enter does.
        if (input.area)
            entered = [this] {
                ShowSpecimenText();
                DBEdit1_10Enter();
            };
        else if (n == 10)
            entered = [this] { DBEdit1_10Enter(); };
        else if (n >= 12 && n <= 14)
            entered = [this] { ThicknessEntered(); };
        numeric(
            n, [this, n] { DBEditChange(n); }, entered);
        if (input.result)
            MirrorsResult(n, input.slot);
    }

    const auto takeButton = [this](const char *name, int number) {
        DbEdit *e = Edit(number);
        e->resize(e->width() - 21, e->height());
        auto *button = Named(new QToolButton(Panel1), name);
        button->setGeometry(e->x() + e->width() + 1, e->y(), 20, e->height());
        button->setText(QStringLiteral("…"));
        button->setToolTip(QStringLiteral("手动取值"));
        return button;
    };
    CalculateSuSpeedBtn = takeButton("CalculateSuSpeedBtn", 12);
    SpeedButton1 = takeButton("SpeedButton1", 13);
    SpeedButton2 = takeButton("SpeedButton2", 14);
    connect(CalculateSuSpeedBtn, &QToolButton::clicked, this, [this] { CalculateSuSpeedBtnClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });

    PressboardPresspaperTestData = this;
    FormCreate();
}

TPressboardPresspaperTestData::~TPressboardPresspaperTestData()
{
    if (PressboardPresspaperTestData == this)
        PressboardPresspaperTestData = nullptr;
}

void TPressboardPresspaperTestData::DBEditChange(int number)
{
    if (!AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    for (const Input &input : Inputs) {
        if (input.number != number)
            continue;
        const QString text = Edit(number)->text();
        const float value = text.isEmpty() ? input.empty : float(StrToFloat(text));
        if (input.slot)
            StoreShared(r.*input.slot, value);
        if (input.area)
            StoreShared(r.fSo, areaOf(Edit(8)->text(), Edit(9)->text(), Edit(18)->text()));
    }
}

void TPressboardPresspaperTestData::ReadSpecimenInputs()
{
    ANALYSISRESULT &r = *AnalysisResult;
    for (const Input &input : Inputs)
        if (input.slot && !input.result)
            StoreShared(r.*input.slot, RowInput(Edit(input.number)->DataField(), input.empty));
    StoreSizes(ShownRowSizes());
}

TDataBoardFrame::SpecimenSizes TPressboardPresspaperTestData::RowSizes(const RowCells &cells) const
{
    const auto text = [&](int number) { return cells(Edit(number)->DataField()); };
    return {areaOf(text(8), text(9), text(18)), std::nullopt, std::nullopt};
}

std::optional<QString> TPressboardPresspaperTestData::SpecimenText() const
{
    return SpecimenTextOf("试样面积:", areaOf(Edit(8)->text(), Edit(9)->text(), Edit(18)->text()), "mm^2");
}

void TPressboardPresspaperTestData::DBEdit1_10Enter()
{
    if (!AnalysisResult)
        return;
    Analysis()->Compute(ResultGroup::MaxForce);
}

void TPressboardPresspaperTestData::CalculateSuSpeedBtnClick()
{
    take(0);
}

void TPressboardPresspaperTestData::SpeedButton1Click()
{
    take(1);
}

void TPressboardPresspaperTestData::SpeedButton2Click()
{
    take(2);
}

void TPressboardPresspaperTestData::take(int stage)
{
    if (!RowWritable()) {
        MessageBox(QStringLiteral("请先打开试样数据集!"), QStringLiteral("提示"), MsgButtons::Ok);
        return;
    }
    // One reading of the live value, whatever the tick writes meanwhile.
    const float reading = fDeforValue.load();
    const QString column = QString::fromLatin1(StageColumns[stage]);
    const bool waiting = WaitingTest::OnShownRow();
    RecordSet *q = Query();
    try {
        // Stored at once with the results record, so that the row's record
        // and its columns agree; or pending with the test waiting on the row,
        // whose record is its save's. A thickness typed as no number stores
        // nothing.
        const bool written = PostRow([&] {
            q->FieldByName(column).SetAsString(FormatFloat(ThicknessFormat, reading));
            writeCompressibility(false);
            if (!waiting)
                WriteResultsRecord();
        });
        // The operator's reading: the answer no keeps it, with what it
        // computes, stored as the take stores it.
        if (written && waiting)
            NoteSetByOperator(column, true);
    } catch (const EConvertError &e) {
        ShowConvertError(e);
    }
}

void TPressboardPresspaperTestData::ThicknessEntered()
{
    // Into the row as typed inputs are: stored with the row, not posted here.
    // On a row whose results are typed, a value it cannot compute stays as typed.
    WriteRow([this] { writeCompressibility(ShownRowResultsAreTyped()); });
}

void TPressboardPresspaperTestData::writeCompressibility(bool keepsTyped)
{
    // The three thicknesses as the row shows them now.
    double h[3];
    for (int i = 0; i < 3; ++i)
        h[i] = RowValue(StageColumns[i]);
    ANALYSISRESULT &r = *AnalysisResult;
    float *stageSlots[3] = {&r.fH0, &r.fH1, &r.fH2};
    for (int i = 0; i < 3; ++i)
        *stageSlots[i] = float(h[i]);
    // A thickness not given (empty or 0) leaves the values that need it
    // without one, as does a divisor of 0: written empty, never left from
    // before, unless `keepsTyped`: then the typed value stays.
    const bool pairGiven = h[0] != 0 && h[1] != 0;
    const bool allGiven = pairGiven && h[2] != 0;
    const double compressed = std::fabs(h[0] - h[1]);
    const std::optional<double> percents[3] = {
        pairGiven ? std::optional(100 * compressed / h[0]) : std::nullopt,
        allGiven && compressed != 0 ? std::optional(100 * std::fabs(h[0] - h[2]) / compressed) : std::nullopt,
        allGiven && compressed != 0 ? std::optional(100 * std::fabs(h[2] - h[1]) / compressed) : std::nullopt,
    };
    const std::pair<const char *, float *> columns[3] = {
        {"C", &r.fC}, {"Cres", &r.fCres}, {"Crev", &r.fCrev}};
    RecordSet *q = Query();
    for (int i = 0; i < 3; ++i) {
        // Its slot holds the typed value already, as its change handler keeps it.
        if (!percents[i] && keepsTyped)
            continue;
        const auto &[column, slot] = columns[i];
        const QString text = percents[i] ? FormatFloat(PercentFormat, float(*percents[i])) : QString();
        q->FieldByName(QString::fromLatin1(column)).SetAsString(text);
        *slot = DimensionValue(text);
    }
}

void TPressboardPresspaperTestData::ExportToolBtnClick()
{
    ImportFourColumnCurve();
}
