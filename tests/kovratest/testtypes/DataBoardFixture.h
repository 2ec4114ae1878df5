#pragma once
// A data board's surroundings: a real results file in a temporary
// installation folder, the curve and analysis boards, a fixed clock and the
// main window's links answered by the fixture. Boards add themselves.

#include "ScopedValue.h"
#include "common/CurveFile.h"
#include "common/SettingsTestSupport.h"
#include "kovratest/analysis/AnalysisResult.h"
#include "kovratest/analysis/AnalysisSession.h"
#include "kovratest/analysisboard/AnalyzeDataForm.h"
#include "kovratest/boards/DispCurveForm.h"
#include "kovratest/testtypes/CurveImport.h"
#include "kovratest/specimens/SpecimenFixture.h"
#include "kovratest/testtypes/WaitingTest.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/SampleTick.h"
#include "platform/Chart.h"
#include "platform/RecordSetControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

inline const QDateTime BoardClock(QDate(2007, 3, 5), QTime(9, 4, 7));

class DataBoardFixture : public SpecimenFixture
{
protected:
    void SetUp() override
    {
        SpecimenFixture::SetUp();
        savedResult = AnalysisResult;
        savedAnalysisPara = AnalysisPara;
        AnalysisResult = &result;
        AnalysisPara = &analysisPara;
        analysisPara.Rp = 0.2;
        analysisPara.Rp1 = 0.1;
        analysisPara.Rt = 10;
        sys.CurMaxLoad = 100;
        sys.LoadFullScale = 100;
        sys.DeforFullScale = 10;
        sys.MaxStroke = 500;
        sys.CurveMaxTime = 200;
        sys.AllowModifyData = true;
        savedClock = TDataBoardFrame::Clock;
        savedLocked = TDataBoardFrame::BoardsLocked;
        savedMode = TDataBoardFrame::BoardMode;
        savedStatus = TDataBoardFrame::SetMainStatus;
        TDataBoardFrame::Clock = [] { return BoardClock; };
        TDataBoardFrame::BoardsLocked = [this] { return locked; };
        TDataBoardFrame::BoardMode = [this] { return mode; };
        TDataBoardFrame::SetMainStatus = [this](int panel, const QString &text) { status[panel] = text; };
        // No wait of an earlier test: ended as the program ends one, so that
        // none of its marks (begun by an input, a new curve, the gate) lasts.
        WaitingTest::End();
        nCurveCount = 0;
        nSampleIndex = 0;
        curve = std::make_unique<TDispCurve>();
        analysis = std::make_unique<TAnalyzeData>();
        AnalyzeData = analysis.get();
        for (auto &row : analysis->Rows)
            row.CheckBox->setChecked(false);
        board.reset(); // the fixture's plain frame: the boards under test take its place
    }

    void TearDown() override
    {
        analysis.reset();
        curve.reset();
        TDataBoardFrame::Clock = savedClock;
        TDataBoardFrame::BoardsLocked = savedLocked;
        TDataBoardFrame::BoardMode = savedMode;
        TDataBoardFrame::SetMainStatus = savedStatus;
        AnalysisResult = savedResult;
        AnalysisPara = savedAnalysisPara;
        WaitingTest::End();
        nCurveCount = 0;
        nSampleIndex = 0;
        SpecimenFixture::TearDown();
    }

    static void settle() { QCoreApplication::processEvents(); }

    // The Num the fixed clock gives with quick new's counter at n.
    static QString key(int n) { return QStringLiteral("200735947") + QString::number(n); }

    // A finished row of the table with a curve of n points and the given results record.
    void insertTestedRow(const QString &table, const QString &num, int32_t n, const ANALYSISRESULT &stored,
                         std::map<QString, QString> values)
    {
        recordCurve(n);
        values["Num"] = num;
        values["试验状态"] = "已完成";
        values.try_emplace("批号", "B1");
        values["试验日期"] = "2007-03-01";
        insertRow(table, values);
        exec("update " + DbConnection::QuoteName(table) +
                 " set \"curve\" = ?, \"analysis\" = ? where \"Num\" = ?",
             {curveBytes(n), AnalysisResultBytes(stored), num});
    }

    // Opens the given rows of the table on the board as the open dialog's OK would.
    void openRowsOn(TDataBoardFrame &board, const QString &table, const QStringList &nums,
                    bool cancel = false)
    {
        const ScopedValue saved(TDataBoardFrame::RunModal);
        TDataBoardFrame::RunModal = [&](QDialog &) {
            RecordSet &q = query();
            q.Close();
            q.SetConnection(module.MainADOConnection);
            q.SetSQL(QStringLiteral("select * from %1 where \"Num\" in ('%2') order by \"Num\"")
                         .arg(DbConnection::QuoteName(table), nums.join("','")));
            q.Open();
            board.nRecordCount = q.RecordCount();
            board.bOpenCancelled = cancel;
            return int(QDialog::Accepted);
        };
        board.OpenToolButtonClick();
        settle();
    }

    RecordSet &query() { return *module.testADOQuery; }
    QString field(const char *name) { return query().FieldByName(QString::fromUtf8(name)).AsString(); }

    // The operator's typing over an edit's whole text, then Enter.
    static void type(QLineEdit *edit, const QString &text, bool enter = true)
    {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
    }

    // A test's curve in the arrays: force rising with the time, n points.
    static void recordCurve(int32_t n, float scale = 1.0f)
    {
        for (int32_t i = 0; i < n; ++i) {
            TimeCurve[i] = 0.1f * float(i);
            LoadCurve[i] = scale * float(i) / 3.0f;
            DeforCurve[i] = 0.01f * float(i);
            StrokeCurve[i] = 0.02f * float(i);
            StressCurve[i] = scale * float(i) / 7.0f;
            StrainCurve[i] = 0.001f * float(i);
        }
    }
    // A test on the board's shown row, analysed as a test end analyses it
    // (`analysed` follows, as the operator's moves would) and saved: 400
    // points linear to 30 kN at 1.2 mm, a slower rise to 39 kN, then
    // falling; its stress and strain those of the row's area and gauge length.
    static void testOnShownRow(TDataBoardFrame &board, const std::function<void()> &analysed = {})
    {
        recordEndedTest();
        DeriveStressAndStrain(nCurveCount.load());
        WaitingTest::Begin();
        Analysis()->ClearResults();
        Analysis()->AutoAnalyze();
        if (analysed)
            analysed();
        board.SaveToolButtonClick();
        settle();
        ASSERT_FALSE(bDataUnsaved);
    }
    // A test of n points (recordCurve's) ends on the board's shown row, is
    // analysed and kept with 保存.
    static void endAnalyseAndSave(TDataBoardFrame &board, int32_t n)
    {
        recordCurve(n);
        nCurveCount = n;
        nSampleIndex = n;
        WaitingTest::Begin();
        Analysis()->AutoAnalyze();
        board.SaveToolButtonClick();
        settle();
    }
    // A test's curve ended in the arrays (stress and strain not derived yet):
    // linear to 30 kN at 1.2 mm, a slower rise to 39 kN, then falling.
    static void recordEndedTest()
    {
        constexpr int32_t n = 400;
        for (int32_t i = 0; i < n; ++i) {
            LoadCurve[i] = i < 120   ? 0.25f * float(i)
                           : i < 300 ? 30 + 0.05f * float(i - 120)
                                     : 39 - 0.1f * float(i - 300);
            DeforCurve[i] = 0.01f * float(i);
            StrokeCurve[i] = 0.02f * float(i);
            TimeCurve[i] = 0.1f * float(i);
        }
        nCurveCount = n;
        nSampleIndex = n;
    }
    // A previous test of n points (recordCurve's, twice the force) kept for
    // 导入上次试验数据.
    static void keepPreviousTest(int32_t n)
    {
        recordCurve(n, 2.0f);
        KeepPreviousCurve(n);
        nPrevCurveCount = n;
    }
    // 导入上次试验数据 answered yes: the kept test waits on the shown row.
    void restorePreviousTest(TDataBoardFrame &board)
    {
        messages.answers = {MsgAnswer::Yes};
        board.ExportToolBtnClick();
        settle();
        ASSERT_TRUE(bDataUnsaved);
    }
    static QByteArray curveBytes(int32_t n)
    {
        return CurveFileBytes({LoadCurve, DeforCurve, StrokeCurve, StressCurve, StrainCurve, TimeCurve}, n);
    }

    // Every column of a row by its Num, BLOBs as hex.
    std::map<QString, QString> row(const QString &num, const QString &table = QStringLiteral("Tension"))
    {
        const auto statement =
            db().Prepare("select * from " + DbConnection::QuoteName(table) + " where \"Num\" = ?");
        statement->Bind(1, num);
        std::map<QString, QString> values;
        if (!statement->Step())
            return values;
        for (int c = 0; c < statement->ColumnCount(); ++c) {
            const QString name = statement->ColumnName(c);
            values[name] = statement->Bytes(c).toHex();
        }
        return values;
    }
    QByteArray blob(const QString &num, const char *name, const QString &table = QStringLiteral("Tension"))
    {
        return QByteArray::fromHex(row(num, table)[QString::fromUtf8(name)].toLatin1());
    }

    // Every column of a row (row()'s) but its key as the other row stores
    // it; the results record value by value.
    static void expectSameRow(const std::map<QString, QString> &actual,
                              const std::map<QString, QString> &expected)
    {
        for (const auto &[column, text] : expected) {
            if (column == "Num")
                continue;
            const QByteArray x = QByteArray::fromHex(actual.at(column).toLatin1()),
                             y = QByteArray::fromHex(text.toLatin1());
            if (column != "analysis") {
                EXPECT_EQ(QString::fromUtf8(x), QString::fromUtf8(y)) << column.toStdString();
                continue;
            }
            ASSERT_EQ(x.size(), y.size());
            for (int at = 0; at + 4 <= x.size(); at += 4) {
                float u = 0, v = 0;
                std::memcpy(&u, x.constData() + at, 4);
                std::memcpy(&v, y.constData() + at, 4);
                EXPECT_EQ(x.mid(at, 4), y.mid(at, 4)) << "byte " << at << ": " << u << " against " << v;
            }
        }
    }

    // A value of the results record an input of the board feeds: the input's
    // column (none: the value is computed, `computed` gives it from the
    // record), what an empty cell or one that is no number gives.
    struct RowInputSlot
    {
        const char *column;
        std::function<float &(ANALYSISRESULT &)> slot;
        float empty = 0;
        std::function<float(const ANALYSISRESULT &)> computed = {};
    };
    static std::function<float &(ANALYSISRESULT &)> slotOf(float ANALYSISRESULT::*member)
    {
        return [member](ANALYSISRESULT &r) -> float & { return r.*member; };
    }
    // A value no input of the board gives (its area, its gauge length): 0
    // on every way, never the specimen's before.
    static RowInputSlot givenByNoInput(float ANALYSISRESULT::*member)
    {
        return {nullptr, slotOf(member), 0, [](const ANALYSISRESULT &) { return 0.0f; }};
    }

    // Each value as the current row's cells give it, in `r`.
    void expectSlotsOfRow(const std::vector<RowInputSlot> &inputs, ANALYSISRESULT &r, const char *way)
    {
        for (const RowInputSlot &input : inputs) {
            float expected = input.empty;
            QString text;
            if (input.column) {
                text = field(input.column);
                bool number = false;
                const float value = text.toFloat(&number);
                if (number)
                    expected = value;
            } else {
                expected = input.computed(r);
            }
            EXPECT_FLOAT_EQ(input.slot(r), expected)
                << way << ": " << (input.column ? input.column : "computed") << " '" << text.toStdString()
                << "'";
        }
    }
    // Another specimen's values in every slot, as the row before leaves them;
    // in every value an input of another board gives, and in the results of
    // a test before that no analysis of the row's own finds again (Pe's
    // plastic deformation after a move, the A value, the elastic line).
    void poison(const std::vector<RowInputSlot> &inputs)
    {
        for (const RowInputSlot &input : inputs)
            input.slot(result) = 777;
        for (const LeftBehind &left : leftBehind(inputs))
            result.*left.value = 777;
    }

    // A value of the results record that a row of another board or another
    // test leaves behind: an input, or a result.
    struct LeftBehind
    {
        float ANALYSISRESULT::*value;
        bool result;
    };
    static std::vector<LeftBehind> leftBehindAll()
    {
        using R = ANALYSISRESULT;
        std::vector<LeftBehind> all;
        for (float R::*input : {&R::fSo,
                                &R::fLo,
                                &R::fDim1,
                                &R::fDim2,
                                &R::fWidth,
                                &R::fThickness,
                                &R::fSu,
                                &R::fLu,
                                &R::fSpan,
                                &R::fSupportSpan,
                                &R::fCoefficient,
                                &R::fPeelStart,
                                &R::fPeelEnd,
                                &R::fTestSpeed,
                                &R::fFreeHeight,
                                &R::fH0,
                                &R::fH1,
                                &R::fH2,
                                &R::fC,
                                &R::fCres,
                                &R::fCrev,
                                &R::fL1,
                                &R::fL2,
                                &R::fL3,
                                &R::fDelta1,
                                &R::fDelta2,
                                &R::fDelta3,
                                &R::fConductorForce,
                                &R::fInsertForce1,
                                &R::fPullForce1,
                                &R::fPullForce10,
                                &R::fLockPullForce,
                                &R::fSheathInsertForce,
                                &R::fSheathHoldForce,
                                &R::fConductorStrength,
                                &R::fW,
                                &R::fWO,
                                &R::fWU,
                                &R::fSpecStress,
                                &R::fSpecElong})
            all.push_back({input, false});
        for (float R::*found : {&R::fPlasticDe, &R::fAValue, &R::fElasticLineF1, &R::fElasticLineF2,
                                &R::fElasticLineD1, &R::fElasticLineD2, &R::fElasticLineR1,
                                &R::fElasticLineR2, &R::fElasticLineE1, &R::fElasticLineE2})
            all.push_back({found, true});
        return all;
    }
    // Those no input of the board feeds.
    std::vector<LeftBehind> leftBehind(const std::vector<RowInputSlot> &inputs)
    {
        std::vector<LeftBehind> left = leftBehindAll();
        std::erase_if(left, [&](const LeftBehind &value) {
            return std::any_of(inputs.begin(), inputs.end(), [&](const RowInputSlot &input) {
                return &input.slot(result) == &(result.*value.value);
            });
        });
        return left;
    }
    // Each of them 0 in `r`; the results only where no analysis ran since.
    void expectNothingLeft(const std::vector<RowInputSlot> &inputs, const ANALYSISRESULT &r, const char *way,
                           bool results)
    {
        for (const LeftBehind &left : leftBehind(inputs))
            if (results || !left.result)
                EXPECT_EQ(r.*left.value, 0.0f) << way << ": a value of another specimen at byte "
                                               << (reinterpret_cast<const char *>(&(r.*left.value)) -
                                                   reinterpret_cast<const char *>(&r));
    }

    // The board (shown, its set open) shows a row of given inputs, a row of
    // empty ones and one that is no number, makes a quick-new row and
    // carries a test without a row into a new one: each time every value
    // the board's inputs feed is the row's own, whatever the record held
    // before; the carried test stores them so.
    void expectInputsOfEachRow(TDataBoardFrame &b, const QString &table,
                               const std::vector<RowInputSlot> &inputs)
    {
        sys.MaxDeforToLu = false;
        std::map<QString, QString> given{{"Num", "r1"}, {"批号", "B1"}, {"试验状态", "未完成"}};
        std::map<QString, QString> blank{{"Num", "r2"}, {"批号", "B1"}, {"试验状态", "未完成"}};
        float value = 1.25f;
        for (const RowInputSlot &input : inputs) {
            if (!input.column)
                continue;
            given[QString::fromUtf8(input.column)] = QString::number(value);
            value += 1.5f;
            // The first input of the blank row holds a lone sign.
            if (blank.size() == 3)
                blank[QString::fromUtf8(input.column)] = QStringLiteral("-");
        }
        insertRow(table, given);
        insertRow(table, blank);
        poison(inputs);
        openRowsOn(b, table, {"r1", "r2"});
        ASSERT_EQ(field("Num"), "r1");
        expectSlotsOfRow(inputs, result, "show");
        expectNothingLeft(inputs, result, "show", true);
        b.FindNextSpeedBtnClick();
        ASSERT_EQ(field("Num"), "r2");
        poison(inputs);
        settle();
        expectSlotsOfRow(inputs, result, "page");
        expectNothingLeft(inputs, result, "page", true);
        poison(inputs);
        b.QuickNewToolButtonClick();
        settle();
        expectSlotsOfRow(inputs, result, "quick new");
        expectNothingLeft(inputs, result, "quick new", true);

        // A test ended with no row open, carried into the row quick new makes.
        query().Close();
        recordCurve(60);
        nCurveCount = 60;
        nSampleIndex = 60;
        WaitingTest::Begin();
        ASSERT_TRUE(bDataUnsaved);
        poison(inputs);
        b.QuickNewToolButtonClick();
        settle();
        expectSlotsOfRow(inputs, result, "carry");
        expectNothingLeft(inputs, result, "carry", false);
        const QString num = field("Num");
        b.SaveToolButtonClick();
        ASSERT_FALSE(bDataUnsaved);
        ANALYSISRESULT stored{};
        ASSERT_TRUE(LoadResultsFromRecord(stored, blob(num, "analysis", table)));
        expectSlotsOfRow(inputs, stored, "stored");
        expectNothingLeft(inputs, stored, "stored", false);
    }

    TempInstallFolder install;
    ANALYSISRESULT result{};
    ANALYSISRESULT *savedResult = nullptr;
    ANALYSISPARA analysisPara{};
    ANALYSISPARA *savedAnalysisPara = nullptr;
    std::function<QDateTime()> savedClock;
    std::function<bool()> savedLocked;
    std::function<int32_t()> savedMode;
    std::function<void(int, const QString &)> savedStatus;
    bool locked = false;
    int32_t mode = 0;
    std::map<int, QString> status;
    std::unique_ptr<TDispCurve> curve;
    std::unique_ptr<TAnalyzeData> analysis;
};
