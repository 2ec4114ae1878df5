#pragma once
// The supervision of the main window's display timer: what one DispTimer
// event decides from the tick's live values (overload, the force limit of a
// jog, the load target, the automatic start by force, the automatic removal
// of the extensometer, the peel end point, the break, the live rates, the
// growth of the axes). The main window's DispTimerTimer calls
// DisplaySupervisionEvent once per event; the forms' part goes through
// SupervisionSink. Limits are computed in long double, as the machine's own
// extended arithmetic did, so readings exactly at a limit fall on its side.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct SYSPARA;
struct ControlSnapshot;

// Main-window members used only by the supervision.
struct SupervisionState
{
    float fOverloadLast = 0;
    float fOverloadForce = 0;
    QString strOverloadTime;
    float fOverloadRecordFactor = 0;
    bool bOverloadArmed = false; // set at the main window's show and after LogOverload's dialog
    bool bJogLimitArmed = false; // armed by each jog
    bool bAxisGrowArmed = false;
    bool bRuptureArmed = false;
    bool bSymbolBlink = false;

    int32_t nRateTicks = 0;
    bool bRateSampled = false;
    float rateStroke = 0, rateLoad = 0, rateDefor = 0; // values at the previous rate point
    float fLiveStrokeRate = 0, fLiveLoadRate = 0, fLiveStressRate = 0, fLiveDeforRate = 0, fLiveStrainRate = 0;
    std::array<float, 5> loadChanges{}; // the last five one-second force changes, newest last
    // The last 10 integer rates each (stroke, load, stress, defor, strain), newest last.
    std::array<std::array<int32_t, 10>, 5> rateWindows{};
};
SupervisionState &supervisionState();

// What an event asks of the forms. Empty members are skipped.
struct SupervisionSink
{
    std::function<void()> stopTest;  // AutoStopImageClick of the machine type's panel
    std::function<void()> handStop;  // TTestCtrl::HandStopImageClick
    std::function<void()> autoStart; // AutoRunImageClick of the visible panel
    std::function<void()> zeroLoad;  // TDispLoadValue::ZeroLoadAdSpeedBtnClick
    std::function<void()> postOverload;  // WM_OVERLOAD to the main window
    std::function<void()> postJogLimit;  // WM_JOG_LIMIT to the main window
    std::function<void(bool shown)> blinkRunSymbol;
    std::function<void()> takeDefor; // FreshDeforTakeSpeedBtn down and clicked
    // The live proof point: found (true) with fFp and fRp set in the record.
    std::function<bool()> liveProofFound;
    std::function<void(const QString &)> setDispPp; // hidden label's text
    std::function<bool()> panelVisible;             // either control panel
    std::function<void(const QString &)> showLoadRate;
    std::function<float()> timeAxisSpan; // fTimeAxisSpan of the curve board
    std::function<void()> rebuildCurveAxes;
};

// One event (steps after the boards, the observation panel and the dial,
// which the main window draws itself).
void DisplaySupervisionEvent(SupervisionState &s, SYSPARA &sp, const SupervisionSink &sink);

// The observation window's texts by panel name.
QString ControlModeText(int32_t mode);
QString JumpOptionText(int32_t option);
QString StepStateText(int32_t state);
QString RunStateText(int32_t state);
QString ByteToText(int32_t value);
std::vector<std::pair<QString, QString>> ObservationTexts(const ControlSnapshot &view, const SupervisionState &s,
                                                          float fTestTime);

// The dial's frame for a force: trunc(frames × force / range full scale).
int32_t DialFrame(int32_t totalFrames, float force, double rangeFullScale);
