#include "kovratest/testtypes/PeelTestDataForm.h"

#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/ResultCalculators.h"
#include "kovratest/analysis/ResultRules.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "platform/NumberFormat.h"
#include "platform/RecordSetControls.h"

#include <QDateEdit>

TPeelTestData *PeelTestData = nullptr;

namespace {

const QStringList PeelTypes{QStringLiteral("180°剥离"), QStringLiteral("90°剥离"), QStringLiteral("解卷")};

// The order on the panel: the date after the specimen number, the type before the width.
const std::vector<const char *> PanelOrder{"DBEdit1_1",      "DBEdit1_2",  "DBEdit1_4",  "DBEdit1_5",
                                           "DBComboBox1_17", "DBEdit1_6",  "DBEdit1_7",  "DBEdit1_8",
                                           "DBEdit1_9",      "DBEdit1_11", "DBEdit1_12", "DBEdit1_13",
                                           "DBEdit1_14",     "DBEdit1_15", "DBEdit1_16"};

} // namespace

int32_t PeelTypeOf(const QString &text)
{
    return int32_t(PeelTypes.indexOf(text));
}

TPeelTestData::TPeelTestData(QWidget *parent) : TDataBoardFrame(6, parent)
{
    LayOutPanel(PanelOrder, 2, "DateTimePicker1_3");
    DateTimePicker1_3 = qobject_cast<QDateEdit *>(DatePicker);
    DBComboBox1_17 = Panel1->findChild<DbComboBox *>(QStringLiteral("DBComboBox1_17"));
    DBComboBox1_17->addItems(PeelTypes);
    connect(DBComboBox1_17, &QComboBox::activated, this, [this] { DBComboBox1_17Change(); });

    for (const char *name : {"DBEdit1_6", "DBEdit1_7", "DBEdit1_8", "DBEdit1_11", "DBEdit1_13", "DBEdit1_16"})
        BoardEdit(name)->setToolTip(QStringLiteral("按回车后生效"));
    NumericEdit(BoardEdit("DBEdit1_6"), [this](QChar &key) { DBEdit1_6KeyPress(key); });
    NumericEdit(BoardEdit("DBEdit1_7"), [this](QChar &key) { DBEdit1_7KeyPress(key); });
    NumericEdit(BoardEdit("DBEdit1_8"), [this](QChar &key) { DBEdit1_8KeyPress(key); });
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        InstallFocusColours(edit);
    InstallFocusColours(DatePicker);
    for (const char *name :
         {"DBEdit1_9", "DBEdit1_11", "DBEdit1_12", "DBEdit1_13", "DBEdit1_14", "DBEdit1_15", "DBEdit1_16"})
        NumericEdit(BoardEdit(name));
    // The forces typed or written reach their slots; the row holds newtons.
    const std::pair<const char *, float ANALYSISRESULT::*> forces[] = {
        {"DBEdit1_11", &ANALYSISRESULT::fFmax},
        {"DBEdit1_13", &ANALYSISRESULT::fFmin},
        {"DBEdit1_15", &ANALYSISRESULT::fFmean}};
    for (const auto &[name, slot] : forces) {
        DbEdit *edit = BoardEdit(name);
        connect(edit, &QLineEdit::textChanged, this, [slot](const QString &text) {
            if (AnalysisResult)
                TextToSlot(text, AnalysisResult->*slot, NewtonFactor());
        });
    }
    FormCreate();
    PeelTestData = this;
}

TPeelTestData::~TPeelTestData()
{
    if (PeelTestData == this)
        PeelTestData = nullptr;
}

void TPeelTestData::DBComboBox1_17Change()
{
    if (AnalysisResult)
        AnalysisResult->nPeelType = DBComboBox1_17->currentIndex();
}

void TPeelTestData::ReadLoadedInputs()
{
    ReadShownInputs();
    // An empty type keeps what the stored results record says.
    const QString type = Query()->FieldByName(QStringLiteral("剥离类型")).AsString();
    if (!type.isEmpty())
        AnalysisResult->nPeelType = PeelTypeOf(type);
}

void TPeelTestData::recalculate()
{
    ANALYSISRESULT &r = *AnalysisResult;
    // Without a width there is no strength: written empty, never the last one.
    if (!(r.fWidth > 0.00001f))
        r.fPeelMaxStrength = r.fPeelMinStrength = r.fPeelMeanStrength = 0;
    if (AnalyzeData)
        AnalyzeData->CalcPeelForces();
}

void TPeelTestData::DBEdit1_6KeyPress(QChar &key)
{
    if (NumericKey(BoardEdit("DBEdit1_6"), key))
        widthEntered();
}

void TPeelTestData::DBEdit1_7KeyPress(QChar &key)
{
    if (NumericKey(BoardEdit("DBEdit1_7"), key))
        peelPointEntered(true);
}

void TPeelTestData::DBEdit1_8KeyPress(QChar &key)
{
    if (NumericKey(BoardEdit("DBEdit1_8"), key))
        peelPointEntered(false);
}

void TPeelTestData::widthEntered()
{
    if (!AnalysisResult)
        return;
    double width = 0;
    const QString text = BoardEdit("DBEdit1_6")->text();
    if (!text.isEmpty() && !TryStrToFloat(text, width))
        return; // a malformed number ends the recalculation silently
    AnalysisResult->fWidth = float(width);
    ShowSpecimenText();
    recalculate();
    AnalysisResult->bPinitShown = true;
    if (DispCurve)
        DispCurve->ShowAnalysisPoints();
    if (AnalyzeData)
        AnalyzeData->ShowPeelResults();
}

void TPeelTestData::peelPointEntered(bool start)
{
    if (!AnalysisResult)
        return;
    ANALYSISRESULT &r = *AnalysisResult;
    double position = 0;
    const QString text = BoardEdit(start ? "DBEdit1_7" : "DBEdit1_8")->text();
    if (!text.isEmpty() && !TryStrToFloat(text, position))
        return;
    (start ? r.fPeelStart : r.fPeelEnd) = float(position);
    const AnalysisCurve curve = SampleBufferCurve();
    // A point beyond the curve keeps the one found before.
    if (const int32_t i = FindPeelPoint(curve, float(position)); i >= 0) {
        (start ? r.fFinit : r.fFend) = curve.load[i];
        (start ? r.fDinit : r.fDend) = curve.defor[i];
        (start ? r.nPinit : r.nPend) = i;
    }
    recalculate();
    (start ? r.bPinitShown : r.bPendShown) = true;
    if (DispCurve)
        DispCurve->ShowAnalysisPoints();
    if (AnalyzeData)
        AnalyzeData->ShowPeelResults();
}
