#include "kovratest/testtypes/DataBoardFrame.h"

#include "common/CodeTables.h"
#include "common/CurveFile.h"
#include "common/SysPara.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysis/AutoAnalysisPlan.h"
#include "kovratest/analysis/ResultWriters.h"
#include "kovratest/boards/BoardKeys.h"
#include "kovratest/boards/BoardParts.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/browse/BrowseDataForm.h"
#include "kovratest/control/ProgramRun.h"
#include "kovratest/panel/ResForm.h"
#include "kovratest/panel/TitleStripDrag.h"
#include "kovratest/records/MainDataModuleForm.h"
#include "kovratest/records/TestDataFile.h"
#include "kovratest/reports/TempleReportForm.h"
#include "kovratest/specimens/NewTableForm.h"
#include "kovratest/specimens/SpecimenAreas.h"
#include "kovratest/testrun/RunState.h"
#include "kovratest/testrun/TestRun.h"
#include "kovratest/testrun/TestRunHooks.h"
#include "kovratest/testtypes/BoardPanel.h"
#include "kovratest/testtypes/OpenTableForm.h"
#include "kovratest/testtypes/TypedResults.h"
#include "kovratest/testtypes/WaitingRowWrite.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/NetLine.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace {

std::map<int32_t, QPointer<TDataBoardFrame>> &boards()
{
    static std::map<int32_t, QPointer<TDataBoardFrame>> registered;
    return registered;
}

const DataBoardConstants &constantsOf(int32_t code)
{
    // A code outside the table (tests, a stored type gone) gets a board without constants.
    static const DataBoardConstants none{.code = 0,
                                         .title = "数据板",
                                         .specimenCaption = nullptr,
                                         .specimenSlot = nullptr,
                                         .specimenUnit = nullptr,
                                         .word = nullptr,
                                         .wordWhen = BoardWordWhen::Never,
                                         .purgesPlaceholders = false,
                                         .inputsOrder = InputsOrder::AfterRecord,
                                         .printHint = "缺省报表",
                                         .blink = {}};
    const DataBoardConstants *constants = DataBoardConstantsOf(code);
    return constants ? *constants : none;
}

const QString NoRecordSetText = QStringLiteral("请先打开试样数据集!");

// The question about a waiting test, wherever it is asked: true for yes;
// nothing when the end of the program closed it.
std::optional<bool> saveAnswered()
{
    const bool yes = MessageBox(QStringLiteral(" 数据还未保存，保存吗?"), QStringLiteral("提示"),
                                MsgButtons::YesNo) == MsgAnswer::Yes;
    if (TDataBoardFrame::ProgramEnded())
        return std::nullopt;
    return yes;
}

bool noRecordSet()
{
    const RecordSet *q = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    if (q && q->Active())
        return false;
    MessageBox(NoRecordSetText, QStringLiteral("提示"), MsgButtons::Ok);
    return true;
}

QToolButton *toolButton(QWidget *bar, const char *name, int left, int width, const QString &hint,
                        QStyle::StandardPixmap icon)
{
    auto *button = Named(new QToolButton(bar), name);
    button->setGeometry(left, 1, width, 24);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(bar->style()->standardIcon(icon));
    return button;
}

// The quick-new key: year, month, day, hour, minute and second without
// leading zeros, then the counter.
QString quickNewKey(const QDateTime &now, int32_t counter)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QString key;
    for (int part : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
        key += QString::number(part);
    return key + QString::number(counter);
}

// Every column of the current row as the record set reads it (a pending
// change included): the text, or the bytes of a blob.
std::vector<QByteArray> rowCells(const RecordSet &q)
{
    std::vector<QByteArray> cells;
    for (int column = 0; column < q.FieldCount(); ++column) {
        const RecordField field = q.Fields(column);
        cells.push_back(field.IsBlob() ? field.AsBytes() : field.AsString().toUtf8());
    }
    return cells;
}

} // namespace

bool TDataBoardFrame::Confirmed(const QString &text, const QString &caption, MsgIcon icon)
{
    return MessageBox(text, caption, MsgButtons::YesNo, icon) == MsgAnswer::Yes && !ProgramEnded();
}

class TDataBoardFrame::OwnMove
{
public:
    explicit OwnMove(TDataBoardFrame &board) : board_(board) { ++board_.ownMoves_; }
    ~OwnMove()
    {
        if (--board_.ownMoves_ == 0)
            board_.takeRow();
    }
    OwnMove(const OwnMove &) = delete;
    OwnMove &operator=(const OwnMove &) = delete;

private:
    TDataBoardFrame &board_;
};

TDataBoardFrame::TDataBoardFrame(int32_t testType, QWidget *parent)
    : QWidget(parent), testType_(testType), constants_(constantsOf(testType))
{
    if (!TestTypeTable(testType).isEmpty())
        boards()[testType] = this;
    buildSkeleton();
    watchRecordSet();
    for (const BlinkInput &input : constants_.blink)
        blinkPhases_[QString::fromLatin1(input.control)] = true;
    PrintToolButton->setVisible(!constants_.printHidden);
}

TDataBoardFrame::~TDataBoardFrame()
{
    forgetUntakenInputs();
    const auto it = boards().find(testType_);
    if (it != boards().end() && it->second == this)
        boards().erase(it);
}

QString TDataBoardFrame::TableName() const
{
    return TestTypeTable(testType_);
}

void TDataBoardFrame::buildSkeleton()
{
    const QString name = DataBoardName(testType_);
    SetUpBoardWindow(this, name.isEmpty() ? "DataBoard" : name.toLatin1().constData(), 278, 516);
    // Without 宋体 the CJK face's own Latin letters, not the desktop's wider
    // ones: the rows are laid out for letters about half a character wide.
    QFont boardFont = font();
    boardFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    setFont(boardFont);

    TitleImage = Named(new ImageControl(this), "TitleImage");
    TitleImage->setGeometry(0, 0, 297, 15);
    TitleImage->setScaledContents(true);
    TitleImage->setPicture(TitleStripPicture(297, 15));
    TitleImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    FrontDataBaseTitleLabel = Named(new QLabel(QStringLiteral("数据板"), this), "FrontDataBaseTitleLabel");
    FrontDataBaseTitleLabel->setGeometry(2, 0, 258, 15);
    FrontDataBaseTitleLabel->setStyleSheet(QStringLiteral("color: black;"));
    FrontDataBaseTitleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel4 = Named(new QFrame(this), "Panel4");
    Panel4->setGeometry(263, 1, 14, 14);
    QuitSpeedBtn = Named(new QToolButton(Panel4), "QuitSpeedBtn");
    QuitSpeedBtn->setGeometry(0, 0, 14, 14);
    QuitSpeedBtn->setAutoRaise(true);
    QuitSpeedBtn->setText(QStringLiteral("x"));
    connect(QuitSpeedBtn, &QToolButton::clicked, this, &TDataBoardFrame::QuitSpeedBtnClick);
    Panel4->raise();

    ToolBar1 = Named(new QFrame(this), "ToolBar1");
    ToolBar1->setGeometry(0, 16, 282, 27);
    QuickNewToolButton = toolButton(ToolBar1, "QuickNewToolButton", 0, 37, QStringLiteral("快速新建记录"),
                                    QStyle::SP_FileIcon);
    NewPopupMenu = Named(new QMenu(this), "NewPopupMenu");
    NewSubMenu = Named(NewPopupMenu->addAction(QStringLiteral("新建试样数据记录")), "NewSubMenu");
    QuickNewToolButton->setMenu(NewPopupMenu);
    QuickNewToolButton->setPopupMode(QToolButton::MenuButtonPopup);
    OpenToolButton = toolButton(ToolBar1, "OpenToolButton", 37, 24, QStringLiteral("打开历史数据记录"),
                                QStyle::SP_DialogOpenButton);
    ExportToolBtn = toolButton(ToolBar1, "ExportToolBtn", 61, 24, QStringLiteral("导入上次试验数据"),
                               QStyle::SP_ArrowBack);
    SaveToolButton = toolButton(ToolBar1, "SaveToolButton", 93, 24, QStringLiteral("保存数据"),
                                QStyle::SP_DialogSaveButton);
    SaveAsToolButton = toolButton(ToolBar1, "SaveAsToolButton", 117, 24, QStringLiteral("数据另存为文本文件"),
                                  QStyle::SP_FileDialogDetailedView);
    DeleteToolButton = toolButton(ToolBar1, "DeleteToolButton", 149, 24, QStringLiteral("删除当前数据"),
                                  QStyle::SP_TrashIcon);
    ToolButton1 = toolButton(ToolBar1, "ToolButton1", 173, 24, QStringLiteral("删除打开的所有数据"),
                             QStyle::SP_DialogDiscardButton);
    PrintToolButton = toolButton(ToolBar1, "PrintToolButton", 205, 37,
                                 QString::fromUtf8(constants_.printHint), QStyle::SP_FileDialogContentsView);
    PrintPopupMenu = Named(new QMenu(this), "PrintPopupMenu");
    Office1 = Named(PrintPopupMenu->addAction(QStringLiteral("输出报表至Office")), "Office1");
    PrintToolButton->setMenu(PrintPopupMenu);
    PrintToolButton->setPopupMode(QToolButton::MenuButtonPopup);
    BrowseToolButton = toolButton(ToolBar1, "BrowseToolButton", 242, 24, QStringLiteral("数据浏览"),
                                  QStyle::SP_FileDialogListView);

    Label1 = Named(new QLabel(QStringLiteral("记录位置/记录总数："), this), "Label1");
    Label1->setGeometry(3, 45, 113, 22);
    RecNoPanel = Named(new QLabel(QStringLiteral("当前无记录"), this), "RecNoPanel");
    RecNoPanel->setGeometry(116, 45, 158, 22);
    RecNoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    RecNoPanel->setAlignment(Qt::AlignCenter);
    RecNoPanel->setStyleSheet(QStringLiteral("color: gray;"));
    auto navigation = [this](const char *name, int left, const QString &hint, Qt::ArrowType arrow) {
        auto *button = Named(new QToolButton(RecNoPanel), name);
        button->setGeometry(left, 1, 20, 20);
        button->setAutoRaise(true);
        button->setToolTip(hint);
        button->setArrowType(arrow);
        return button;
    };
    FindFirstSpeedBtn = navigation("FindFirstSpeedBtn", 1, QStringLiteral("第一笔记录"), Qt::UpArrow);
    FindPriorSpeedBtn = navigation("FindPriorSpeedBtn", 21, QStringLiteral("前一笔记录"), Qt::LeftArrow);
    FindNextSpeedBtn = navigation("FindNextSpeedBtn", 116, QStringLiteral("后一笔记录"), Qt::RightArrow);
    FindLastSpeedBtn = navigation("FindLastSpeedBtn", 137, QStringLiteral("最后一笔记录"), Qt::DownArrow);

    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setGeometry(-2, 72, 282, 446);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    TipTimer = Named(new QTimer(this), "TipTimer");
    TipTimer->setInterval(1000);
    connect(TipTimer, &QTimer::timeout, this, &TDataBoardFrame::TipTimerTimer);

    const std::pair<QToolButton *, void (TDataBoardFrame::*)()> clicks[] = {
        {QuickNewToolButton, &TDataBoardFrame::QuickNewToolButtonClick},
        {OpenToolButton, &TDataBoardFrame::OpenToolButtonClick},
        {SaveToolButton, &TDataBoardFrame::SaveToolButtonClick},
        {DeleteToolButton, &TDataBoardFrame::DeleteToolButtonClick},
        {ToolButton1, &TDataBoardFrame::ToolButton1Click},
        {PrintToolButton, &TDataBoardFrame::PrintToolButtonClick},
        {BrowseToolButton, &TDataBoardFrame::BrowseToolButtonClick},
        {FindFirstSpeedBtn, &TDataBoardFrame::FindFirstSpeedBtnClick},
        {FindPriorSpeedBtn, &TDataBoardFrame::FindPriorSpeedBtnClick},
        {FindNextSpeedBtn, &TDataBoardFrame::FindNextSpeedBtnClick},
        {FindLastSpeedBtn, &TDataBoardFrame::FindLastSpeedBtnClick},
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QToolButton::clicked, this, handler);
    // Virtual: the board's own import or restore, and its export.
    connect(ExportToolBtn, &QToolButton::clicked, this, [this] { ExportToolBtnClick(); });
    connect(SaveAsToolButton, &QToolButton::clicked, this, [this] { SaveAsToolButtonClick(); });
    connect(NewSubMenu, &QAction::triggered, this, &TDataBoardFrame::NewSubMenuClick);
    connect(Office1, &QAction::triggered, this, &TDataBoardFrame::Office1Click);

    drag_ = new TitleStripDrag(this, [this](const QPoint &p) { return WMNCHitTest(p); });
    // The board sees F5 whichever of its controls has the focus; F6 is the
    // main window's in every window.
    auto *start = new QShortcut(QKeySequence(Qt::Key_F5), this);
    start->setContext(Qt::WindowShortcut);
    connect(start, &QShortcut::activated, this, [this] { FormKeyDown(KeyF5); });
}

// ---- Record set and links

bool TDataBoardFrame::NoRecordSetShown()
{
    return noRecordSet();
}

RecordSet *TDataBoardFrame::Query()
{
    return MainDataModule ? MainDataModule->testADOQuery : nullptr;
}

DataSource *TDataBoardFrame::Source()
{
    return MainDataModule ? MainDataModule->MainDataSource : nullptr;
}

bool TDataBoardFrame::guarded(const std::function<void()> &action, KeepEdit keep)
{
    try {
        action();
        return true;
    } catch (const RecordSetError &e) {
        if (RecordSet *q = Query();
            keep == KeepEdit::No && q && q->Active() && q->GetState() != RecordSet::State::Browse) {
            try {
                q->Cancel();
            } catch (const RecordSetError &) {
            }
        }
        ShowRecordSetError(e);
        return false;
    }
}

// ---- Following the record set

qint64 TDataBoardFrame::rowIdentity()
{
    const RecordSet *q = Query();
    if (!q || !q->Active() || q->IsEmpty() || q->GetState() == RecordSet::State::Insert)
        return 0;
    const qint64 key = q->Bookmark();
    return key != 0 ? key : -qint64(q->RecNo());
}

void TDataBoardFrame::watchRecordSet()
{
    RecordSet *q = Query();
    if (watched_ == q)
        return;
    if (watched_)
        disconnect(watched_.data(), nullptr, this, nullptr);
    watched_ = q;
    if (q)
        connect(q, &RecordSet::RecordChanged, this, &TDataBoardFrame::recordSetMoved);
}

void TDataBoardFrame::takeRow()
{
    watchRecordSet();
    const RecordSet *q = Query();
    shownRow_ = rowIdentity();
    shownRecNo_ = shownRow_ != 0 ? q->RecNo() : 0;
}

bool TDataBoardFrame::followsRecordSet() const
{
    // The board of the current test type, its controls on the set.
    const RecordSet *q = Query();
    return q && q->Active() && SysPara && SysPara->CurrentTestType == testType_ &&
           DataBoardOf(testType_) == this && Source() && Source()->DataSet() == q;
}

void TDataBoardFrame::recordSetMoved()
{
    if (ownMoves_ > 0 || shownRow_ == 0 || !followsRecordSet())
        return;
    const qint64 row = rowIdentity();
    if (row == 0 || row == shownRow_)
        return;
    // Once the mover is done: a batch copy walks many rows and ends on one,
    // which the first of these calls shows; the others find it shown.
    QMetaObject::invokeMethod(this, &TDataBoardFrame::followRecordSet, Qt::QueuedConnection);
}

bool TDataBoardFrame::backToShownRow()
{
    RecordSet *q = Query();
    const int count = q->RecordCount();
    if (shownRecNo_ >= 1 && shownRecNo_ <= count) {
        q->SetRecNo(shownRecNo_);
        if (rowIdentity() == shownRow_)
            return true;
    }
    for (int r = 1; r <= count; ++r) {
        q->SetRecNo(r);
        if (rowIdentity() == shownRow_)
            return true;
    }
    return false;
}

void TDataBoardFrame::showMovedRow()
{
    postPair(constants_.pageOrder);
    RowMoved();
}

void TDataBoardFrame::followRecordSet()
{
    if (ownMoves_ > 0 || shownRow_ == 0 || !followsRecordSet())
        return;
    const qint64 target = rowIdentity();
    if (target == 0 || target == shownRow_)
        return;
    const OwnMove own(*this);
    try {
        // A running test, and one its end is storing, belongs to the row the
        // board shows: the set goes back there, nothing loaded over its
        // samples. A waiting one was asked about before its row could be left.
        if (TestRunOrEndStoring()) {
            backToShownRow();
            return;
        }
        showMovedRow();
        EnableNavigation(true, true, true, true);
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
    }
}

void TDataBoardFrame::BindControls()
{
    const QScopedValueRollback<int> rebinding(rebinding_, rebinding_ + 1);
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>()) {
        edit->SetDataSource(Source());
        watchTyping(edit);
    }
    for (DbComboBox *combo : Panel1->findChildren<DbComboBox *>())
        combo->SetDataSource(Source());
    for (DbText *text : Panel1->findChildren<DbText *>())
        text->SetDataSource(Source());
}

void TDataBoardFrame::UnbindControls()
{
    const QScopedValueRollback<int> rebinding(rebinding_, rebinding_ + 1);
    for (DbEdit *edit : Panel1->findChildren<DbEdit *>())
        edit->SetDataSource(nullptr);
    for (DbComboBox *combo : Panel1->findChildren<DbComboBox *>())
        combo->SetDataSource(nullptr);
    for (DbText *text : Panel1->findChildren<DbText *>())
        text->SetDataSource(nullptr);
}

void TDataBoardFrame::rebindSource(RecordSet *set)
{
    const QScopedValueRollback<int> rebinding(rebinding_, rebinding_ + 1);
    if (Source())
        Source()->SetDataSet(set);
}

void TDataBoardFrame::PostShowRecord()
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(DataBoardShowRecordMessage(testType_))));
}

void TDataBoardFrame::postPair(PostOrder order)
{
    if (order == PostOrder::ShowFirst) {
        PostShowRecord();
        PostUpdateStatus();
    } else {
        PostUpdateStatus();
        PostShowRecord();
    }
}

void TDataBoardFrame::PostUpdateStatus()
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(DataBoardUpdateStatusMessage(testType_))));
}

bool TDataBoardFrame::event(QEvent *event)
{
    const int type = int(event->type());
    if (type == DataBoardShowRecordMessage(testType_) && type != 0) {
        ShowRecord();
        return true;
    }
    if (type == DataBoardUpdateStatusMessage(testType_) && type != 0) {
        UpdateStatus();
        return true;
    }
    return QWidget::event(event);
}

int TDataBoardFrame::WMNCHitTest(const QPoint &screenPoint) const
{
    return TitleStripHitTest(*this, *TitleImage, screenPoint, BoardsLocked && BoardsLocked());
}

void TDataBoardFrame::EnableNavigation(bool first, bool prior, bool next, bool last)
{
    FindFirstSpeedBtn->setEnabled(first);
    FindPriorSpeedBtn->setEnabled(prior);
    FindNextSpeedBtn->setEnabled(next);
    FindLastSpeedBtn->setEnabled(last);
}

// ---- Curve board and results

void TDataBoardFrame::ClearCurveSeries()
{
    if (DispCurve)
        DispCurve->ClearCurveSeries();
}

void TDataBoardFrame::HidePointLabels()
{
    if (DispCurve)
        DispCurve->HidePointLabels();
}

void TDataBoardFrame::ZeroCurveArrays()
{
    // The tick writes them while a test runs.
    if (bTestRunning.load())
        return;
    for (float *curve : {LoadCurve, DeforCurve, StrokeCurve, TimeCurve})
        std::fill(curve, curve + CurveBufferSize, 0.0f);
}

void TDataBoardFrame::ClearStep()
{
    ClearCurveSeries();
    ZeroCurveArrays();
    // No curve is left: the old count over the zeroed arrays would export
    // and save phantom points.
    EnterMeasuredCurve(0);
    HidePointLabels();
    if (AnalysisResult) {
        ClearResults(*AnalysisResult);
        // Nor the dimensions of a specimen before, of another shape or board:
        // the next row's inputs give its own.
        ANALYSISRESULT &r = *AnalysisResult;
        r.fDim1 = r.fDim2 = r.fWidth = r.fThickness = 0;
    }
    Analysis()->ShowNoPoints();
}

void TDataBoardFrame::ReadAreaAndGaugeLengths()
{
    StoreSizes(ShownRowSizes());
    ShowSpecimenText();
}

void TDataBoardFrame::PlotCurve(int32_t count)
{
    if (!DispCurve)
        return;
    count = std::clamp(count, 0, CurveBufferSize);
    std::vector<double> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
    auto plot = [&](ChartSeries *series, const float *x, const float *y) {
        series->clear();
        for (int32_t i = 0; i < count; ++i) {
            xs[size_t(i)] = x[i];
            ys[size_t(i)] = y[i];
        }
        series->addXYs(xs.data(), ys.data(), count);
    };
    plot(DispCurve->Series1, TimeCurve, LoadCurve);
    plot(DispCurve->Series2, TimeCurve, DeforCurve);
    DispCurve->PlotLoadDeforSeries(count);
    plot(DispCurve->Series4, StrokeCurve, LoadCurve);
}

std::optional<QString> TDataBoardFrame::SpecimenText() const
{
    if (!constants_.specimenCaption || !AnalysisResult)
        return std::nullopt;
    const float value = LoadShared(AnalysisResult->*constants_.specimenSlot);
    if (constants_.specimenFormat == SpecimenFormat::AreaSettings && SysPara)
        return QString::fromUtf8(constants_.specimenCaption) + SettingsAreaText(value, *SysPara) +
               QString::fromUtf8(constants_.specimenUnit);
    return SpecimenTextOf(constants_.specimenCaption, value, constants_.specimenUnit);
}

void TDataBoardFrame::ShowSpecimenText()
{
    if (const std::optional<QString> text = SpecimenText())
        SetMainStatus(1, *text);
}

void TDataBoardFrame::ShowSpecimenTextOfShownRow()
{
    if (followsRecordSet() && rowIdentity() != 0)
        ShowSpecimenText();
}

QString TDataBoardFrame::SpecimenTextOf(const char *caption, float value, const char *unit)
{
    return QString::fromUtf8(caption) + FormatFloat(QStringLiteral("###0.#"), value) +
           QString::fromUtf8(unit);
}

bool TDataBoardFrame::AskSaveBeforeMove()
{
    if (!takeTypedValues())
        return false;
    if (!bDataUnsaved)
        return true;
    const std::optional<bool> yes = saveAnswered();
    if (!yes)
        return false;
    if (!*yes) {
        DropWaitingTest();
        return true;
    }
    // Not stored, the save has said why: the test stays on its row. A box of
    // the save that the end of the program closed: nothing moves either.
    SaveShownRow();
    return !bDataUnsaved && !ProgramEnded();
}

bool TDataBoardFrame::askBeforeLeavingRow()
{
    if (!takeTypedValues())
        return false;
    // A test without a row is carried into the row quick new or new makes.
    if (!WaitingTest::HasRow())
        return true;
    return AskSaveBeforeMove();
}

bool TDataBoardFrame::askAboutTestWithoutRow()
{
    if (!bDataUnsaved || WaitingTest::HasRow())
        return true;
    // Only quick new and new make it a row: yes can store it nowhere here.
    const std::optional<bool> yes = saveAnswered();
    if (!yes)
        return false;
    if (*yes) {
        MessageBox(NoRecordSetText, QStringLiteral("提示"), MsgButtons::Ok);
        return false;
    }
    DropWaitingTest();
    // Nothing of it stays: no row holds it, and the curve goes from the board.
    ClearStep();
    return true;
}

void TDataBoardFrame::ReadDateFromRow()
{
    // A text that is no date leaves the picker as it is and stops nothing.
    QDate date;
    if (DatePicker && TryStrToDate(Query()->FieldByName(QStringLiteral("试验日期")).AsString(), date))
        DatePicker->setDate(date);
}

void TDataBoardFrame::ReadDateQuietly()
{
    try {
        ReadDateFromRow();
    } catch (const std::exception &) {
    }
}

void TDataBoardFrame::ReadShownInputs()
{
    // The date first and on its own: a bad input must not leave the previous
    // row's date in the picker, which the next save would store.
    ReadDateFromRow();
    ReadShownSpecimen();
}

void TDataBoardFrame::ReadShownSpecimen()
{
    try {
        ReadRowInputs();
        ShowSpecimenText();
    } catch (const RecordSetError &) {
        // A row that cannot be read shows what was read before the failure.
    }
}

void TDataBoardFrame::ReadRowInputs()
{
    // Only this row's inputs give an area, a gauge length or any other
    // specimen value: on a board whose inputs give none, the specimen's
    // before never reaches the stress or strain a test or a restore here
    // records, nor the record a test here stores. A running test's tick is
    // never shown a 0 between the two writes.
    if (AnalysisResult && !bTestRunning.load())
        ClearSpecimenInputs(*AnalysisResult);
    ReadSpecimenInputs();
}

namespace {

bool isSize(float ANALYSISRESULT::*slot)
{
    return slot == &ANALYSISRESULT::fSo || slot == &ANALYSISRESULT::fLo || slot == &ANALYSISRESULT::fLe;
}

} // namespace

void TDataBoardFrame::ReadSpecimenInputs()
{
    for (const SpecimenInput &input : constants_.inputs)
        if (!isSize(input.slot))
            StoreShared(AnalysisResult->*input.slot, RowInput(input.column));
    StoreSizes(ShownRowSizes());
}

void TDataBoardFrame::FormCreate()
{
    strCarriedValues.clear();
    for (const CarriedColumn &c : constants_.carried)
        strCarriedValues.push_back(QString::fromUtf8(c.first));
}

std::vector<QString> TDataBoardFrame::CarriedColumns() const
{
    std::vector<QString> columns;
    for (const CarriedColumn &c : constants_.carried)
        columns.push_back(QString::fromUtf8(c.column));
    return columns;
}

QString TDataBoardFrame::QuickNewCarriedValue(size_t i) const
{
    if (i < constants_.carried.size() && constants_.carried[i].gauge)
        return FloatToStr(SysPara ? SysPara->CurGaugeLength : 0.0);
    return i < strCarriedValues.size() ? strCarriedValues[i] : QString();
}

void TDataBoardFrame::ApplyForceCaptions()
{
    const bool kN = SysPara && SysPara->CurMaxLoad > 5;
    for (const ::ForceCaption &c : constants_.forceCaptions)
        if (auto *label = Panel1->findChild<QLabel *>(QLatin1String(c.label)))
            label->setText(QString::fromUtf8(kN ? c.kN : c.N));
}

void TDataBoardFrame::CaptionsAtShow()
{
    ApplyForceCaptions();
}

void TDataBoardFrame::ActivateBoard()
{
    if (constants_.captionsWhen == CaptionsWhen::ShowAndActivate)
        ApplyForceCaptions();
    const bool typed = SysPara && SysPara->AllowModifyData;
    for (const char *name : constants_.typedResults)
        if (auto *edit = Panel1->findChild<QWidget *>(QLatin1String(name)))
            edit->setEnabled(typed);
}

// ---- The panel as a list

void TDataBoardFrame::LayOutPanel(const std::vector<const char *> &order, int dateRow, const char *dateName)
{
    std::vector<const BoundControl *> controls;
    if (order.empty()) {
        for (const BoundControl &control : constants_.controls)
            controls.push_back(&control);
    } else {
        for (const char *name : order)
            for (const BoundControl &control : constants_.controls)
                if (qstrcmp(control.control, name) == 0)
                    controls.push_back(&control);
    }
    std::vector<PanelRow> rows;
    for (const BoundControl *control : controls)
        rows.push_back({control->control, control->column, nullptr, control->caption});
    rows.insert(rows.begin() + std::clamp(dateRow, 0, int(rows.size())),
                PanelRow{dateName, nullptr, nullptr, "试验日期:"});
    LayOutPanelColumn(Panel1, rows, 6, 272);
    DatePicker = Panel1->findChild<QDateEdit *>(QLatin1String(dateName));
}

double TDataBoardFrame::NewtonFactor()
{
    return SysPara ? ForceUnitPerNewton(SysPara->CurMaxLoad) : 1.0;
}

// ---- Show, activation, close

void TDataBoardFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDataBoardFrame::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TDataBoardFrame::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TDataBoardFrame::sendBoardWord()
{
    if (constants_.word && SysPara && SysPara->bTelecontrol && ClientSocket)
        ClientSocket->sendText(QString::fromLatin1(constants_.word));
}

void TDataBoardFrame::FormShow()
{
    const OwnMove own(*this);
    RecordSet *q = Query();
    bool setUpRowMade = false;
    // A test without a row runs or is being stored: no set is opened under it
    // and no row made for it; the next show after its end sets the board up.
    if (q && !q->Active() && !TestRunOrEndStoring()) {
        DropUntouchedSetUpRow();
        const bool setUp = guarded([&] {
            nRecordCount = 0;
            const QString table = DbConnection::QuoteName(TableName());
            if (constants_.purgesPlaceholders)
                purgePlaceholders();
            q->SetConnection(MainDataModule->MainADOConnection);
            q->SetSQL(QStringLiteral("select * from %1").arg(table));
            Source()->SetDataSet(q);
            q->Open();
        });
        if (setUp) {
            EnableNavigation(false, false, false, false);
            BindControls();
            if (DatePicker)
                DatePicker->setDate(Clock().date());
            if (constants_.wordWhen == BoardWordWhen::AtSetUp)
                sendBoardWord();
            quickNewRow_ = 0;
            QuickNewToolButtonClick();
            setUpRowMade = quickNewRow_ != 0;
        }
    }
    PostUpdateStatus();
    CaptionsAtShow();
    nQuickNewCounter = 0;
    if (!constants_.blink.empty())
        TipTimer->start();
    if (constants_.wordWhen == BoardWordWhen::EveryShow)
        sendBoardWord();
    ShowDone();
    if (setUpRowMade)
        rememberSetUpRow();
}

void TDataBoardFrame::purgePlaceholders()
{
    // A placeholder holds no more than quick new writes into a row; a number,
    // a curve or any other value the operator put in makes it a specimen. A
    // finished '/' row is a real result. Quick new never writes 编号 or the
    // curve, so these always count.
    QStringList written{QStringLiteral("Num"), QStringLiteral("批号"), QStringLiteral("试验状态"),
                        QStringLiteral("试验日期"), QStringLiteral("analysis")};
    for (const QString &column : CarriedColumns())
        written << column;
    for (const auto &[column, value] : AppendedColumns())
        written << column;
    const QString table = DbConnection::QuoteName(TableName());
    RecordSet rows;
    rows.SetConnection(MainDataModule->MainADOConnection);
    rows.SetSQL(QStringLiteral("select * from %1 where \"批号\" = :batch and \"试验状态\" = :state").arg(table));
    rows.SetParameter(QStringLiteral("batch"), QStringLiteral("/"));
    rows.SetParameter(QStringLiteral("state"), QStringLiteral("未完成"));
    rows.Open();
    std::vector<qint64> placeholders;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        bool holdsValue = false;
        for (int column = 0; column < rows.FieldCount() && !holdsValue; ++column) {
            const RecordField field = rows.Fields(column);
            if (!written.contains(field.FieldName(), Qt::CaseInsensitive))
                holdsValue = field.IsBlob() ? !field.AsBytes().isEmpty() : !field.AsString().isEmpty();
        }
        if (!holdsValue)
            placeholders.push_back(rows.Bookmark());
    }
    rows.Close();
    rows.SetSQL(QStringLiteral("delete from %1 where %2 = :row").arg(table, DbConnection::RowKey()));
    for (const qint64 row : placeholders) {
        rows.SetParameter(QStringLiteral("row"), row);
        rows.ExecSQL();
    }
}

void TDataBoardFrame::rememberSetUpRow()
{
    RecordSet *q = Query();
    if (!q || !q->Active() || rowIdentity() != quickNewRow_)
        return;
    try {
        // As the set-up left it, what it still holds unposted included.
        setUpCells_ = rowCells(*q);
        setUpRow_ = quickNewRow_;
    } catch (const RecordSetError &) {
    }
}

qint64 TDataBoardFrame::UntouchedSetUpRow() const
{
    // The waiting test's row: only its save or a no ends it.
    if (setUpRow_ == 0 || WaitingTest::Row() == setUpRow_ || !MainDataModule ||
        !MainDataModule->MainADOConnection)
        return 0;
    try {
        // Anything typed, a test run or a save into it keeps it.
        if (const RecordSet *q = Query(); q && q->Active() && q->Bookmark() == setUpRow_)
            return rowCells(*q) == setUpCells_ ? setUpRow_ : 0;
        RecordSet check;
        check.SetConnection(MainDataModule->MainADOConnection);
        check.SetSQL(QStringLiteral("select * from %1 where %2 = :row")
                         .arg(DbConnection::QuoteName(TableName()), DbConnection::RowKey()));
        check.SetParameter(QStringLiteral("row"), setUpRow_);
        check.Open();
        return check.RecordCount() == 1 && check.Bookmark() == setUpRow_ && rowCells(check) == setUpCells_
                   ? setUpRow_
                   : 0;
    } catch (const RecordSetError &) {
        // A blank row left behind is no loss worth a message at a switch or quit.
        return 0;
    }
}

void TDataBoardFrame::DropUntouchedSetUpRow()
{
    // No row goes while the tick writes; the set-up's row is still known later.
    if (bTestRunning.load())
        return;
    const qint64 row = UntouchedSetUpRow();
    setUpRow_ = 0;
    setUpCells_.clear();
    if (row == 0)
        return;
    RecordSet drop;
    drop.SetConnection(MainDataModule->MainADOConnection);
    drop.SetSQL(QStringLiteral("delete from %1 where %2 = :row")
                    .arg(DbConnection::QuoteName(TableName()), DbConnection::RowKey()));
    drop.SetParameter(QStringLiteral("row"), row);
    try {
        drop.ExecSQL();
    } catch (const RecordSetError &) {
    }
}

void TDataBoardFrame::FormActivate()
{
    if (!constants_.activates)
        return;
    ActivateBoard();
    PostUpdateStatus();
}

void TDataBoardFrame::FormClose()
{
    takeTypedValues();
    TipTimer->stop();
}

void TDataBoardFrame::QuitSpeedBtnClick()
{
    if (BoardMode && BoardMode() != 0) {
        MessageBox(QStringLiteral("分析模式锁定数据板!"), QStringLiteral("提示"), MsgButtons::Ok,
                   MsgIcon::Information);
        return;
    }
    close();
}

void TDataBoardFrame::FormKeyDown(int key)
{
    PressBoardKey(KeyAction(key));
}

BoardKeyAction TDataBoardFrame::KeyAction(int key) const
{
    return SysPara ? LoadBoardKeyAction(SysPara->MachineType, key, bHandRun.load()) : BoardKeyAction::None;
}

void TDataBoardFrame::TipTimerTimer()
{
    if (!AnalysisResult)
        return;
    for (size_t i = 0; i < constants_.blink.size(); ++i) {
        const BlinkInput &input = constants_.blink[i];
        const QString control = QString::fromLatin1(input.control);
        // An edit or a list: whatever control the board's row names.
        auto *edit = Panel1->findChild<QWidget *>(control);
        if (!edit || !BlinkWatched(i))
            continue;
        // A NaN compares false and blinks, as a missing value does.
        const bool present = input.valid ? input.valid(*AnalysisResult)
                                         : double(LoadShared(AnalysisResult->*input.slot)) >= input.threshold;
        bool red = false;
        if (!present) {
            bool &phase = blinkPhases_[control];
            red = phase;
            phase = !phase;
        }
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, red ? Qt::red : Qt::white);
        // A closed list paints its box in the button colour.
        palette.setColor(QPalette::Button, red ? Qt::red : Qt::white);
        edit->setPalette(palette);
    }
}

// ---- Creating and opening records

void TDataBoardFrame::QuickNewToolButtonClick()
{
    if (RefusedWhileRunOwnsRow(NewRecordWhat))
        return;
    RecordSet *q = Query();
    if (!q || !askBeforeLeavingRow())
        return;
    const OwnMove own(*this);
    const QDateTime now = Clock();
    if (DatePicker)
        DatePicker->setDate(now.date());
    QuickNewStarting();
    const QString key = quickNewKey(now, nQuickNewCounter);
    ++nQuickNewCounter;
    const bool carrying = bDataUnsaved && !WaitingTest::HasRow();
    rebindSource(nullptr);
    const QString table = DbConnection::QuoteName(TableName());
    const bool made = guarded([&] {
        if (!q->Active()) {
            q->SetConnection(MainDataModule->MainADOConnection);
            q->SetSQL(QStringLiteral("select * from %1").arg(table));
            q->Open();
        }
        q->Append();
        q->FieldByName(QStringLiteral("Num")).SetAsString(key);
        q->FieldByName(QStringLiteral("试验日期"))
            .SetAsString(DateToStr(DatePicker ? DatePicker->date() : now.date()));
        q->FieldByName(QStringLiteral("试验状态")).SetAsString(QStringLiteral("未更新"));
        for (const auto &[column, value] : AppendedColumns())
            q->FieldByName(column).SetAsString(value);
        q->Post();
        quickNewRow_ = q->Bookmark();
        q->Close();

        // Every row still "未更新" (the new one, and one an interrupted creation left) joins the set.
        q->SetConnection(MainDataModule->MainADOConnection);
        q->SetSQL(QStringLiteral("select * from %1 where \"试验状态\" = :state").arg(table));
        q->SetParameter(QStringLiteral("state"), QStringLiteral("未更新"));
        q->Open();
        q->First();
        while (!q->Eof()) {
            q->Edit();
            q->FieldByName(QStringLiteral("试验状态")).SetAsString(QStringLiteral("未完成"));
            q->Post();
            q->Next();
        }
        nRecordCount = q->RecordCount();
        q->First();
        if (bDataUnsaved)
            q->GotoBookmark(quickNewRow_);
        if (nRecordCount >= 1) {
            // A waiting test keeps its curve; its row takes the carried inputs as any new row.
            if (!bDataUnsaved)
                ClearStep();
            const std::vector<QString> columns = CarriedColumns();
            if (!columns.empty()) {
                q->Edit();
                for (size_t i = 0; i < columns.size() && i < strCarriedValues.size(); ++i)
                    q->FieldByName(columns[i]).SetAsString(QuickNewCarriedValue(i));
                q->Post();
            }
        }
        // The waiting test without a row goes into the row made for it, once
        // the row holds what it was made with: a row not written carries nothing.
        if (bDataUnsaved)
            WaitingTest::Carry(q->Bookmark());
    });
    if (made && nRecordCount >= 1) {
        if (!bDataUnsaved)
            ReadNewRowInputs();
        PostUpdateStatus();
        EnableNavigation(true, true, true, true);
    }
    rebindSource(q);
    if (made && carrying)
        completeCarriedTest();
    QuickNewDone();
}

void TDataBoardFrame::NewSubMenuClick()
{
    if (RefusedWhileRunOwnsRow(NewRecordWhat) || !askBeforeLeavingRow())
        return;
    const OwnMove own(*this);
    rebindSource(nullptr);
    std::optional<int32_t> committed;
    {
        const std::unique_ptr<TNewTable> dialog = std::make_unique<TNewTable>(this);
        RunModal(*dialog);
        committed = dialog->CommittedCount;
    }
    if (dialogEndedProgram())
        return;
    // Only rows the dialog made and opened replace what the board shows.
    bool carried = false;
    if (committed.value_or(0) > 0 && Query() && Query()->Active()) {
        if (!bDataUnsaved) {
            ClearStep();
            ReadNewRowInputs();
        }
        // A waiting test without a row belongs to the row the board shows now.
        carried = bDataUnsaved && !WaitingTest::HasRow();
        WaitingTest::Carry(Query()->Bookmark());
        // The re-display of a row would clear the carried test's results.
        if (constants_.newShowsRecord && !carried)
            PostShowRecord();
        else
            PostUpdateStatus();
        EnableNavigation(true, true, true, true);
    }
    rebindSource(Query());
    if (carried)
        completeCarriedTest();
    NewDone();
}

void TDataBoardFrame::OpenToolButtonClick()
{
    if (RefusedWhileRunOwnsRow(OpenRecordWhat) || !askBeforeLeavingRow() || !askAboutTestWithoutRow())
        return;
    const OwnMove own(*this);
    rebindSource(nullptr);
    bOpenCancelled = false;
    {
        const std::unique_ptr<TOpenTable> dialog = std::make_unique<TOpenTable>(this);
        RunModal(*dialog);
    }
    if (dialogEndedProgram())
        return;
    if (nRecordCount >= 1 && !bOpenCancelled) {
        ShowRecordSetAfterDialog();
    } else if (!bOpenCancelled && Query() && !Query()->Active()) {
        ClearAllPointsAndClose();
        PostUpdateStatus();
    }
    rebindSource(Query());
    RefreshInputsAfterOpen();
}

bool TDataBoardFrame::AskAboutRunsSince(quint64 runsAtShow, bool opening)
{
    const QString &what = opening ? OpenRecordWhat : NewRecordWhat;
    // A run that came and went during a question may have left a test of its own.
    for (quint64 runs = runsAtShow; RunsBegunOrStored() != runs;) {
        runs = RunsBegunOrStored();
        const bool asked = askBeforeLeavingRow() && (!opening || askAboutTestWithoutRow());
        if (!asked || RefusedWhileRunOwnsRow(what))
            return false;
    }
    return true;
}

bool TDataBoardFrame::dialogEndedProgram()
{
    if (!ProgramEnded())
        return false;
    // What the dialog left is nobody's to show: only the board's link to the
    // set goes back as it was.
    rebindSource(Query());
    return true;
}

void TDataBoardFrame::ShowRecordSetAfterDialog()
{
    postPair(constants_.openOrder);
    EnableNavigation(true, true, true, true);
}

bool TDataBoardFrame::refusedWhileTesting(const QString &what)
{
    return RefusedWhileRunOwnsRow(what);
}

// ---- Text export

void TDataBoardFrame::SaveAsToolButtonClick()
{
    if (noRecordSet() || refusedWhileTesting(QStringLiteral("另存数据")))
        return;
    takeTypedValues();
    try {
        QFileDialog dialog(this, QStringLiteral("另存为文本文件"), QString(),
                           QStringLiteral("文本文件 (*.txt)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        QString path = RunSaveDialog(dialog);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".txt");
        if (QFileInfo::exists(path) && MessageBox(QStringLiteral("是否覆盖原有文件"), QStringLiteral("确认"),
                                                  MsgButtons::OkCancel) != MsgAnswer::Ok)
            return;
        // Every column but Num and the last three (state and the two BLOBs).
        RecordSet *q = Query();
        QStringList names, values;
        for (int column = 1; column < q->FieldCount() - 3; ++column) {
            names << q->Fields(column).FieldName();
            values << (q->IsEmpty() ? QString() : q->Fields(column).AsString());
        }
        const int32_t count = std::clamp(nCurveCount.load(), 0, CurveBufferSize);
        // As a save stores it.
        const MeasuredColumns curve(count, ShownRowGaugeLength());
        const QByteArray bytes =
            TestDataFileBytes(testType_, names, values, curve.columns(), count,
                              AnalysisResult ? SaveResultsForRecord(*AnalysisResult) : QByteArray());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            MessageBox(QStringLiteral("存文件时出现错误"), QStringLiteral("错误"), MsgButtons::Ok);
            return;
        }
        if (file.write(bytes) != bytes.size() || !file.flush())
            throw std::runtime_error("write failed");
    } catch (const std::exception &) {
        MessageBox(QString::fromUtf8(constants_.exportErrorText), QStringLiteral("警告"), MsgButtons::Ok);
    }
}

// ---- Focus colours

namespace {

class FocusColours : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            auto *control = static_cast<QWidget *>(watched);
            QPalette palette = control->palette();
            palette.setColor(QPalette::Base, event->type() == QEvent::FocusIn
                                                 ? QColor(Qt::cyan)
                                                 : control->style()->standardPalette().color(QPalette::Base));
            control->setPalette(palette);
        }
        return false;
    }
};

} // namespace

void TDataBoardFrame::InstallFocusColours(QWidget *control)
{
    control->installEventFilter(new FocusColours(control));
}

// ---- Save, show, status

namespace {

int savesUnderWay = 0;

} // namespace

bool TDataBoardFrame::SaveUnderWay()
{
    return savesUnderWay > 0;
}

void TDataBoardFrame::SaveToolButtonClick()
{
    if (RefusedWhileRunOwnsRow(SaveRecordWhat))
        return;
    SaveShownRow();
}

void TDataBoardFrame::SaveShownRow()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QScopedValueRollback<int> saving(savesUnderWay, savesUnderWay + 1);
    RecordSet *q = Query();
    // No set open, or one without a row: the save makes none, a row is made only with its key.
    if (!q || !q->HasCurrentRow()) {
        MessageBox(NoRecordSetText, QStringLiteral("提示"), MsgButtons::Ok);
        return;
    }
    // A refusal box of the take closed by the end of the program: the way
    // out took what there was, and nothing of the save follows.
    if (!takeTypedValues())
        return;
    // The count the test end, a crop, an import or a restore left: the curve
    // stored is the one in memory, never a tmp.crv another record's show
    // wrote since.
    const int32_t count = bDataUnsaved ? std::clamp(nCurveCount.load(), 0, CurveBufferSize) : 0;
    // A waiting test too short to store stays whole in the pending row, its
    // results with it, until a later yes or no: nothing of it is posted.
    if (bDataUnsaved && count < 2) {
        if (!WaitingTest::SavingUnasked())
            MessageBox(CurveTooShortText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const OwnMove own(*this);
    // Only a new curve goes in: a change to the analysis alone leaves the
    // row's. Sizes typed on the row's own curve store that curve on them.
    const QByteArray rowCurve = WaitingTest::RowCurve();
    const bool curveStored = WaitingTest::CurveIsNew() || !rowCurve.isEmpty();
    // A strain derived again is over the row's gauge length, as the run
    // measured it: never over a Lo that holds the pre-load.
    const std::optional<float> gaugeLength = ShownRowGaugeLength();
    bool curveFileWritten = true;
    const bool editing = q->GetState() != RecordSet::State::Browse;
    // What the pending edit held in the columns the save writes.
    HeldCells held;
    const auto column = [&](const char *name) { return Hold(held, q->FieldByName(QString::fromUtf8(name))); };
    const bool saved = guarded(
        [&] {
            q->Edit();
            column("analysis").SetAsBytes(SaveResultsForRecord(*AnalysisResult));
            if (curveStored) {
                const QByteArray bytes =
                    rowCurve.isEmpty() ? MeasuredCurveFileBytes(count, gaugeLength) : rowCurve;
                column("curve").SetAsBytes(bytes);
                column("试验状态").SetAsString(QStringLiteral("已完成"));
                curveFileWritten = WriteCurveFile(CurveFilePath(), bytes);
            }
            column("试验日期").SetAsString(DateToStr(DatePicker ? DatePicker->date() : Clock().date()));
            q->Post();
        },
        KeepEdit::Yes);
    if (!saved) {
        // Refused: the row's edit stays as it was before the save (the
        // waiting results, what was typed), for the next yes or no.
        try {
            if (!editing)
                q->Cancel();
            else
                PutBack(held);
        } catch (const RecordSetError &) {
        }
        return;
    }
    // Stored: no longer waiting before anything is said, so that a way out
    // inside the warning below finds nothing to give up.
    if (bDataUnsaved)
        WaitingTest::End();
    if (curveStored)
        storedCurveCut_ = false;
    // Said only now: the curve is in the record once the row was posted.
    if (curveStored && !curveFileWritten) {
        MessageBox(QStringLiteral("无法写入曲线文件") + QDir::toNativeSeparators(CurveFilePath()) +
                       QStringLiteral("，曲线已存入记录!"),
                   QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        if (ProgramEnded())
            return;
    }
    if (curveStored)
        PlotCurve(count);
    PostUpdateStatus();
    const std::vector<QString> columns = CarriedColumns();
    strCarriedValues.resize(columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        strCarriedValues[i] = q->FieldByName(columns[i]).AsString();
}

void TDataBoardFrame::LoadStoredCurve()
{
    // The tick writes the arrays while a test runs: no row's curve goes over them.
    if (bTestRunning.load())
        return;
    RecordSet *q = Query();
    ClearCurveSeries();
    const QByteArray bytes = q->FieldByName(QStringLiteral("curve")).AsBytes();
    // The scratch file follows the shown row, as the report program expects.
    WriteCurveFile(CurveFilePath(), bytes);
    const CurveScan scan = ScanCurveFile(
        bytes, {LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve, CurveBufferSize});
    storedCurveCut_ = scan.named > CurveBufferSize;
    if (storedCurveCut_)
        MessageBox(CurveCutText, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
    // An empty or unreadable curve shows none, never what the previous row left.
    EnterMeasuredCurve(scan.rows);
    // The row's Lo is the one entered: no pre-load of this curve counted in it yet.
    fDeforAtProLoad = 0;
    PlotCurve(scan.rows);
}

namespace {

// Only a whole record: anything else is not a results record of ours.
bool isResultsRecord(const QByteArray &blob)
{
    return blob.size() == AnalysisResultSize;
}

} // namespace

bool TDataBoardFrame::LoadStoredResults()
{
    const QByteArray blob = Query()->FieldByName(QStringLiteral("analysis")).AsBytes();
    return isResultsRecord(blob) && LoadResultsFromRecord(*AnalysisResult, blob);
}

bool ShownRowResultsAreTyped()
{
    // A results record a save wrote does not make the row tested: only a
    // curve, stored or in memory, does. A stored count of 0 samples is none
    // (an exported untested row imported back holds one).
    const RecordSet *q = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    return !bDataUnsaved && !bTestRunning.load() && nCurveCount.load() <= 0 && q && q->HasCurrentRow() &&
           CurveFileHoldsNoSamples(q->FieldByName(QStringLiteral("curve")).AsBytes());
}

void TDataBoardFrame::MirrorsResult(int number, float ANALYSISRESULT::*slot, ResultUnit unit,
                                    std::function<bool()> when)
{
    mirroredResults_.push_back({Edit(number), slot, unit, std::move(when)});
}

void TDataBoardFrame::takeMirroredResults()
{
    RecordSet *q = Query();
    for (const MirroredResult &mirrored : mirroredResults_) {
        if (!mirrored.edit || q->FieldIndex(mirrored.edit->DataField()) < 0 ||
            (mirrored.when && !mirrored.when()))
            continue;
        try {
            const double value = DimensionValue(q->FieldByName(mirrored.edit->DataField()).AsString());
            StoreShared(AnalysisResult->*mirrored.slot,
                        float(mirrored.unit == ResultUnit::Newtons ? value * NewtonFactor() : value));
        } catch (const EConvertError &) {
            // A text that is no number gives nothing, as the cleared record holds.
        }
    }
    if (ShownRowResultsAreTyped())
        for (const TypedResultSlot &typed : TypedResultSlots(testType_, nVehicleWireMethod.load()))
            if (q->FieldIndex(typed.column) >= 0)
                takeTypedResult(typed, q->FieldByName(typed.column).AsString());
}

void TDataBoardFrame::takeTypedResult(const TypedResultSlot &typed, const QString &text)
{
    double value = 0;
    if (!text.isEmpty() && !TryStrToFloat(text, value))
        return;
    StoreShared(AnalysisResult->*typed.slot, float(typed.newtons ? value * NewtonFactor() : value));
}

void TDataBoardFrame::mirrorTypedResult(const DbEdit *edit)
{
    if (!AnalysisResult || !ShownRowResultsAreTyped())
        return;
    for (const TypedResultSlot &typed : TypedResultSlots(testType_, nVehicleWireMethod.load()))
        if (typed.column == edit->DataField())
            takeTypedResult(typed, edit->text());
}

void TDataBoardFrame::ShowRecord()
{
    RecordSet *q = Query();
    if (!q || !q->Active() || !AnalysisResult)
        return;
    takeRow();
    // Loading shows the row; it never writes into it.
    const RecordLoadGuard loading;
    try {
        const bool unsaved = bDataUnsaved;
        if (constants_.inputsOrder == InputsOrder::BeforeRecord)
            ReadShownInputs();
        if (!unsaved)
            LoadStoredCurve();
        HidePointLabels();
        ClearResults(*AnalysisResult);
        // Only the points the row holds are shown again: none of the row before.
        Analysis()->ShowNoPoints();
        // A row without a results record, or one whose results are typed,
        // keeps what was typed into it: what its handlers took from its
        // columns is taken back, over what a save stored earlier.
        if (!unsaved && (!LoadStoredResults() || ShownRowResultsAreTyped()))
            takeMirroredResults();
        if (constants_.inputsOrder == InputsOrder::AfterRecord)
            ReadLoadedInputs();
        // The force-deformation chart as this row's sizes draw it, once
        // they are read.
        if (DispCurve && SysPara && SysPara->StressStrainCurve) {
            DispCurve->IntialSpeedBtnClick();
            if (!unsaved)
                DispCurve->PlotLoadDeforSeries(nCurveCount.load());
        }
        // The time windows fit the loaded curve only now: the set-up above
        // puts every axis back to full scale.
        if (!unsaved)
            FitTimeWindowsToCurve(nCurveCount.load());
        Analysis()->ListStoredPoints();
        if (DispCurve && constants_.reshowsPoints)
            DispCurve->ShowAnalysisPoints();
    } catch (const RecordSetError &e) {
        // What was read or drawn before the failure stays.
        if (constants_.showFailsLoudly)
            ShowRecordSetError(e);
    } catch (const std::exception &e) {
        if (constants_.showFailsLoudly)
            MessageBox(QStringLiteral("显示记录时出错：") + QString::fromLocal8Bit(e.what()),
                       QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
    }
    RecordSetChanged();
    emit RecordShown();
}

void TDataBoardFrame::setTitle(const QString &title)
{
    // The longest titles take a smaller font rather than run under the close button.
    QFont font = this->font();
    int pixels = QFontInfo(font).pixelSize();
    const int room = FrontDataBaseTitleLabel->width();
    while (QFontMetrics(font).horizontalAdvance(title) > room && pixels > 8)
        font.setPixelSize(--pixels);
    FrontDataBaseTitleLabel->setFont(font);
    FrontDataBaseTitleLabel->setText(title);
}

void TDataBoardFrame::UpdateStatus()
{
    RecordSet *q = Query();
    const QString title = QString::fromUtf8(constants_.title);
    const bool pointPanel = constants_.statusTogglesPointPanel;
    if (!q || !q->Active()) {
        RecNoPanel->setStyleSheet(QStringLiteral("color: gray;"));
        RecNoPanel->setText(QStringLiteral("当前无记录"));
        SetMainStatus(0, QString());
        setTitle(title);
        if (pointPanel)
            Analysis()->SetPointsEditable(false);
        return;
    }
    const int recNo = q->RecNo();
    RecNoPanel->setStyleSheet(QStringLiteral("color: black;"));
    RecNoPanel->setText(QString::asprintf("%d/%d", recNo, nRecordCount));
    // A set whose rows were all deleted elsewhere has no current row to read.
    const auto text = [q](const char *name) {
        return q->IsEmpty() ? QString() : q->FieldByName(QString::fromUtf8(name)).AsString();
    };
    const QString state = text("试验状态");
    if (state == QStringLiteral("已完成"))
        setTitle(title + QStringLiteral("(测试已完成)"));
    else if (state == QStringLiteral("未完成"))
        setTitle(title + QStringLiteral("(测试未完成)"));
    StatusOfOpenSet();
    SetMainStatus(
        0,
        QStringLiteral("共打开数据%1条,当前位置为%2,编号:%3").arg(nRecordCount).arg(recNo).arg(text("编号")));
    ShowSpecimenText();
    if (pointPanel)
        Analysis()->SetPointsEditable(true);
}

// ---- Deleting

bool TDataBoardFrame::confirmedOnShownRow(const QString &text)
{
    const qint64 asked = rowIdentity();
    const quint64 runs = RunsBegunOrStored();
    if (!Confirmed(text) || RefusedWhileRunOwnsRow(DeleteRecordWhat))
        return false;
    return RunsBegunOrStored() == runs && rowIdentity() == asked;
}

void TDataBoardFrame::DeleteToolButtonClick()
{
    if (RefusedWhileRunOwnsRow(DeleteRecordWhat) || noRecordSet())
        return;
    if (!confirmedOnShownRow(QStringLiteral("是否删除当前记录?")))
        return;
    // The tick writes the run's row while a test runs.
    if (bTestRunning.load())
        return;
    const OwnMove own(*this);
    RecordSet *q = Query();
    if (!guarded([&] { q->Delete(); }))
        return;
    --nRecordCount;
    settleWaitingTestAfterDelete();
    if (nRecordCount <= 0) {
        ClearAllPointsAndClose();
        PostUpdateStatus();
        return;
    }
    PostUpdateStatus();
    // The row now current is shown, so a save cannot store the deleted row's
    // results into it.
    PostShowRecord();
}

void TDataBoardFrame::ToolButton1Click()
{
    if (RefusedWhileRunOwnsRow(DeleteRecordWhat) || noRecordSet())
        return;
    if (!confirmedOnShownRow(QStringLiteral("是否删除改组的全部记录?")))
        return;
    // The tick writes the run's row while a test runs.
    if (bTestRunning.load())
        return;
    const OwnMove own(*this);
    RecordSet *q = Query();
    // The question was the waiting test's too.
    const WaitingTest::Unasked unasked;
    const bool all = guarded([&] {
        q->First();
        while (!q->IsEmpty())
            q->Delete();
    });
    nRecordCount = all ? 0 : q->RecordCount();
    settleWaitingTestAfterDelete();
    if (all)
        ClearAllPointsAndClose();
    PostUpdateStatus();
}

void TDataBoardFrame::settleWaitingTestAfterDelete()
{
    // Its row stayed: the set goes back there. Its row went: the delete's
    // question was the test's too, and it never passes to another row; given
    // up with its row, the previous-test copy is the one before it. A test
    // without a row lost nothing.
    const qint64 row = WaitingTest::Row();
    if (row == 0)
        return;
    RecordSet *q = Query();
    if (q->Active() && q->GotoBookmark(row))
        return;
    WaitingTest::Drop();
}

void TDataBoardFrame::ClearAllPointsAndClose()
{
    if (DispCurve && constants_.lastDeleteClearsPmOnly) {
        DispCurve->DeletePmPoint();
    } else if (DispCurve) {
        DispCurve->DeletePmPoint();
        DispCurve->DeletePeHPoint();
        DispCurve->DeletePeLPoint();
        DispCurve->DeletePpPoint();
        DispCurve->DeletePtPoint();
        DispCurve->DeletePePoint();
        DispCurve->DeleteP1Point();
        DispCurve->DeleteP2Point();
    }
    ClearCurveSeries();
    // No row is shown: the chart as a switch leaves it with none.
    if (DispCurve)
        DispCurve->SetUpForShownRow(false);
    Analysis()->ShowNoPoints();
    Source()->SetDataSet(nullptr);
    RecordSet *q = Query();
    // No row is left to take anything: a row begun since is none of the set's.
    if (q->GetState() == RecordSet::State::Insert)
        q->Cancel();
    q->Close();
}

// ---- Reports

bool TDataBoardFrame::takeTypedValues(bool refusalStops)
{
    RecordSet *q = Query();
    if (!q || !q->Active())
        return !ProgramEnded();
    typingRefused_ = false;
    putBackRefusedTyping();
    // The field being typed in is taken as if it were left, so that what its
    // own leave handler computes from it comes with it.
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget());
        edit && isAncestorOf(edit) && edit->isModified())
        emit edit->editingFinished();
    // Its refusal box closed by the end of the program: the way out took
    // what there was to take.
    if (ProgramEnded())
        return false;
    emit q->UpdateRecord();
    return !(refusalStops && typingRefused_);
}

void TDataBoardFrame::PrintToolButtonClick()
{
    takeTypedValues();
    OpenTempleReport(); // it answers a closed record set itself
}

void TDataBoardFrame::Office1Click()
{
    takeTypedValues();
    if (!noRecordSet() && ShowPrintReportTemplet)
        ShowPrintReportTemplet();
}

void TDataBoardFrame::BrowseToolButtonClick()
{
    takeTypedValues();
    OpenBrowseData(); // it answers a closed record set itself
}

// ---- Paging

namespace {

enum class Move { First, Prior, Next, Last };

} // namespace

void TDataBoardFrame::FindFirstSpeedBtnClick()
{
    if (!RefusedWhileRunOwnsRow(MoveRecordWhat))
        moveTo(int(Move::First));
}

void TDataBoardFrame::FindPriorSpeedBtnClick()
{
    if (!RefusedWhileRunOwnsRow(MoveRecordWhat))
        PageToPrior();
}

void TDataBoardFrame::FindNextSpeedBtnClick()
{
    if (!RefusedWhileRunOwnsRow(MoveRecordWhat))
        PageToNext();
}

void TDataBoardFrame::FindLastSpeedBtnClick()
{
    if (!RefusedWhileRunOwnsRow(MoveRecordWhat))
        moveTo(int(Move::Last));
}

void TDataBoardFrame::PageToNext()
{
    moveTo(int(Move::Next));
}

void TDataBoardFrame::PageToPrior()
{
    moveTo(int(Move::Prior));
}

void TDataBoardFrame::moveTo(int how)
{
    RecordSet *q = Query();
    const OwnMove own(*this);
    // Paging ends silently on any failure, a closed record set among them.
    try {
        if (!AskSaveBeforeMove())
            return;
        if (!q || !q->Active())
            return;
        switch (Move(how)) {
        case Move::First:
            q->First();
            break;
        case Move::Prior:
            if (q->Bof())
                return;
            q->Prior();
            break;
        case Move::Next:
            if (q->Eof())
                return;
            q->Next();
            break;
        case Move::Last:
            q->Last();
            break;
        }
        showMovedRow();
        switch (Move(how)) {
        case Move::First:
            EnableNavigation(false, false, true, true);
            break;
        case Move::Prior:
            FindNextSpeedBtn->setEnabled(true);
            FindLastSpeedBtn->setEnabled(true);
            break;
        case Move::Next:
            FindFirstSpeedBtn->setEnabled(true);
            FindPriorSpeedBtn->setEnabled(true);
            break;
        case Move::Last:
            EnableNavigation(true, true, false, false);
            break;
        }
    } catch (const std::exception &) {
    }
}

// ---- The board of a test type

TDataBoardFrame *DataBoardOf(int32_t testType)
{
    if (TestTypeTable(testType).isEmpty())
        return nullptr;
    const auto it = boards().find(testType);
    return it == boards().end() ? nullptr : it->second.data();
}

std::optional<QString> ReadOpenRecordField(const QString &field)
{
    const RecordSet *q = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    if (!q || !q->Active())
        return std::nullopt;
    if (q->FieldIndex(field) < 0 || q->RecordCount() == 0)
        return QString();
    return q->FieldByName(field).AsString();
}

std::optional<float> ShownRowGaugeLength()
{
    const TDataBoardFrame *board = DataBoardOf(SysPara ? SysPara->CurrentTestType : 0);
    return board ? board->ShownRowGaugeLength() : std::nullopt;
}

bool TakeShownRowTyping()
{
    TDataBoardFrame *board = DataBoardOf(SysPara ? SysPara->CurrentTestType : 0);
    return !board || board->takeTypedValues(true);
}

bool WriteOpenRecordFields(const std::vector<std::pair<QString, QString>> &fields)
{
    RecordSet *q = MainDataModule ? MainDataModule->testADOQuery : nullptr;
    if (!q || !q->Active() || q->IsEmpty())
        return false;
    try {
        const bool joined = WaitingTest::WriteRow(
            [&] {
                for (const auto &[name, text] : fields)
                    q->FieldByName(name).SetAsString(text);
            },
            WaitingTest::AfterWrite::Post);
        // Joined a waiting test's results: the operator's choice survives a no.
        if (TDataBoardFrame *board = DataBoardOf(SysPara ? SysPara->CurrentTestType : 0); joined && board)
            for (const auto &[name, text] : fields)
                board->NoteSetByOperator(name);
        return true;
    } catch (const RecordSetError &e) {
        ShowRecordSetError(e);
        return false;
    }
}

void PostDataBoardMessage(int32_t testType, int32_t message)
{
    if (TDataBoardFrame *board = DataBoardOf(testType); board && message)
        QCoreApplication::postEvent(board, new QEvent(QEvent::Type(message)));
}

void DataBoardSave(int32_t testType)
{
    if (TDataBoardFrame *board = DataBoardOf(testType))
        board->SaveShownRow();
}

void DataBoardFindNext(int32_t testType)
{
    if (TDataBoardFrame *board = DataBoardOf(testType))
        board->PageToNext();
}

void DataBoardFindPrior(int32_t testType)
{
    if (TDataBoardFrame *board = DataBoardOf(testType))
        board->PageToPrior();
}

bool DataBoardAskSaveWaiting(int32_t testType)
{
    TDataBoardFrame *board = DataBoardOf(testType);
    return !board || board->AskSaveBeforeMove();
}

void DataBoardDropWaiting(int32_t testType)
{
    if (TDataBoardFrame *board = DataBoardOf(testType))
        board->DropWaitingTest();
    else
        WaitingTest::Drop();
}

bool ProgramHasEnded()
{
    return TDataBoardFrame::ProgramEnded();
}

void TDataBoardFrame::HoldRunInputs(bool held)
{
    for (const auto &[code, board] : boards())
        if (board)
            board->holdInputs(held);
}

void HoldRowInputsForRun(bool held)
{
    TDataBoardFrame::HoldRunInputs(held);
}

void DropUntouchedSetUpRows()
{
    for (const auto &[code, board] : boards())
        if (board)
            board->DropUntouchedSetUpRow();
}
