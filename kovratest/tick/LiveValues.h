#pragma once
// Values the 2 ms tick shares with the GUI thread: the readings and peaks,
// the counter and extensometer state of the acquisition, the tick's timing
// members and the run flags. Each is a std::atomic so that either thread may
// read or write it at any moment; groups of values are not updated as one.
// The main window keeps no copies of its own of the members listed here.

#include <atomic>
#include <cstdint>

// Readings.
extern std::atomic<float> fLoadValue;                 // force, kN or N by the load sensor's capacity
extern std::atomic<float> fDeforValue;                // deformation, mm
extern std::atomic<float> fStrokeValue;               // displacement, mm
extern std::atomic<float> fStressValue;               // MPa
extern std::atomic<float> fStrainValue;               // %
extern std::atomic<int32_t> nLoadADRaw, nDeforADRaw;  // last single A/D readings
extern std::atomic<int32_t> nLoadAD, nDeforAD;        // sums of the 16-reading windows >> 2
extern std::atomic<int32_t> nStrokeZero;              // displacement counts since the zero point
extern std::atomic<float> fLargeDefor1, fLargeDefor2; // large-deformation encoders, mm
// The crosshead's own displacement (mm) where it is counted from the card's
// pulses, rising as the crosshead goes up: on the spring machine fStrokeValue
// is the spring's height, computed from it by the spring kind in force.
extern std::atomic<float> fStrokeCount;

// Peaks (signed maxima).
extern std::atomic<float> fLoadPeak;
extern std::atomic<float> fStressPeak;

// Displacement counter and large-deformation channels.
extern std::atomic<int32_t> nCounterNow, nCounterPrev; // last two ISA down-counter readings
extern std::atomic<bool> bCounterReloaded;
extern std::atomic<int32_t> nStrokeTotal, nStrokeZeroCount;
extern std::atomic<int32_t> nLargeDefor1Total, nLargeDefor2Total;
extern std::atomic<int32_t> nLargeDefor1Zero, nLargeDefor2Zero;

// Extensometer removal.
extern std::atomic<bool> bDeforTaken; // the value board's extensometer button is down
extern std::atomic<float> fDeforAtTake, fStrokeAtTake;
extern std::atomic<bool> bStrokeDeforStarted;

// Acquisition counters.
extern std::atomic<int32_t> nMeterTicks; // ticks since the serial meters were read
extern std::atomic<int32_t>
    nDemoIndex; // demonstration: ticks since the last synthetic reading, or replay position

// Timing of the tick.
extern std::atomic<float> fCurveTime;     // s, time of the last stored sample
extern std::atomic<float> fTestTime;      // s, elapsed time of the running test
extern std::atomic<int32_t> nCurvePeriod; // ms, curve sampling period in force
extern std::atomic<bool> bStorePaused;    // a range change is settling: no sample is stored
extern std::atomic<int32_t> nCtrlTicks, nStoreTicks, nNetTicks, nRLTicks;

// Range settle of the force board (TDispLoadValue's settle flag and counter).
// The tick counts it whether or not the board is on screen.
extern std::atomic<bool> bRangeChanged;
extern std::atomic<int32_t> nSettleTicks;
// Number of the latest range change, counted by the GUI thread (BeginRangeSettle
// in SampleTick.h); the tick settles the change of this number.
extern std::atomic<int32_t> nRangeChanges;

// Run flags.
extern std::atomic<bool> bTestRunning; // set last by the test start, cleared first by the test end
extern std::atomic<bool> bHandRun;
extern std::atomic<bool> bJogUp, bJogDown;
extern std::atomic<bool> bReturnRun;
extern std::atomic<bool> bRunSymbol;
extern std::atomic<bool> bOverloadCancelled;
extern std::atomic<float> fReturnTarget; // mm
extern std::atomic<int32_t> nReturnDir;  // 1 down, 2 up, 0 none
// A test runs, or a hand move (a jog, the return): the machine moves and the
// stop must stay in reach.
bool TestOrHandMoveRuns();

// Run state the main window's show resets with the values above.
extern std::atomic<bool> bAutoRunLatch;   // the automatic start by force has fired in this test
extern std::atomic<bool> bDataUnsaved;    // a finished or imported test is not yet saved into its record
extern std::atomic<bool> bTakeDeforArmed; // the extensometer is to be removed automatically

// What the tick needs to know of widgets, kept up to date by their owners on
// the GUI thread: the control panel's ModePageControl page and
// CtrlModeCheckBox, and whether the network client's socket is connected.
extern std::atomic<int32_t> activeModePage;
extern std::atomic<bool> ctrlModeChecked;
extern std::atomic<bool> netSocketActive;

// Every value above to its start-up state (the window is created zero-filled).
void ResetLiveValues();
