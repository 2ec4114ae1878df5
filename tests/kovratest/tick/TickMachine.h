#pragma once
// The machine a tick test or benchmark runs on: its own shared records,
// simulated card and specimen fields, installed for the object's life, so
// that SampleTimerProc can be called directly, tick by tick. No test
// framework here: the benchmarks use it too.

#include "common/SysPara.h"
#include "common/TestParameter.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/tick/Acquisition.h"
#include "kovratest/tick/LiveValues.h"
#include "kovratest/tick/RequestDrain.h"
#include "kovratest/tick/SampleTick.h"
#include "kovratest/tick/TickRequests.h"
#include "platform/PortIo.h"

#include <vector>

class TickMachine
{
public:
    static constexpr int32_t PciBase = 0xE000;

    TickMachine()
    {
        savedSysPara = SysPara;
        savedTestPara = TestPara;
        SysPara = &sys;
        TestPara = &test;
        savedIo = SetCardPortIo(&card);
        savedIoBase = nIoBase;
        nIoBase = PciBase;
        fresh();
    }

    ~TickMachine()
    {
        takeRequests();
        SetSpecimenFields(nullptr, nullptr, nullptr);
        nIoBase = savedIoBase;
        SetCardPortIo(savedIo);
        ResetCardIo();
        ResetLiveValues();
        ResetAcquisition();
        ResetSampleTick();
        SysPara = savedSysPara;
        TestPara = savedTestPara;
    }

    TickMachine(const TickMachine &) = delete;
    TickMachine &operator=(const TickMachine &) = delete;

    // Everything back to a machine of type 0 with an ISA card, unit
    // calibration, 100 kN and 10 mm full scales, as after start-up.
    void fresh()
    {
        sys = SYSPARA{};
        test = TESTPARAMETER{};
        so = lo = freeHeight = 0;
        ResetCardIo();
        ResetSimulatedReadings();
        ResetLiveValues();
        ResetAcquisition();
        ResetSampleTick();
        SetSpecimenFields(&so, &lo, &freeHeight);
        takeRequests();

        sys.MachineType = 0;
        sys.CurMaxLoad = 100; // kN
        sys.LoadFullScale = 100;
        sys.LoadRangeFullScale = 100;
        sys.LoadRangeIndex = 1;
        sys.LoadDirection = 1;
        sys.DeforFullScale = 10;
        sys.DeforRangeFullScale = 10;
        sys.DeforRangeIndex = 1;
        sys.CurUpAdjust.fill(10000);
        sys.CurDownAdjust.fill(10000);
        sys.CurDeforAdjust.fill(10000);
        sys.StrokePerPulse = 0.0001;
        sys.SamplePeriod = 2;
        sys.nCtrlPeriod = 50;
        sys.CurvePeriod = 400;
        sys.RangeSettleTime = 50;
        nCurvePeriod = 400;
        useCard(1);
    }

    void useCard(int32_t cardType)
    {
        sys.CardType = cardType;
        card.reset();
        PrepareSimulatedCard(card, cardType, PciBase);
    }

    uint16_t adDataPort() const
    {
        return CardFamilyOf(sys.CardType) == CardFamily::Pci ? uint16_t(PciBase + Pci::AdData)
                                                             : Isa::AdDataPort;
    }

    // The next force and deformation readings: four conversions each (the
    // first is discarded), low byte then high byte.
    void scriptReadings(int load, int defor)
    {
        std::vector<uint8_t> bytes;
        for (int value : {load, defor})
            for (int conversion = 0; conversion < 4; ++conversion) {
                bytes.push_back(uint8_t((value & 0xF) << 4));
                bytes.push_back(uint8_t((value >> 4) & 0xFF));
            }
        card.scriptReads(adDataPort(), bytes);
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            SampleTimerProc();
    }

    // Ticks until each averaging window holds 16 equal readings.
    void settleReadings(int load, int defor)
    {
        for (int i = 0; i < AverageWindowLength; ++i) {
            scriptReadings(load, defor);
            tick();
        }
    }

    SYSPARA sys;
    TESTPARAMETER test;
    SimulatedPortIo card;
    float so = 0, lo = 0, freeHeight = 0;

private:
    SYSPARA *savedSysPara = nullptr;
    TESTPARAMETER *savedTestPara = nullptr;
    PortIo *savedIo = nullptr;
    int32_t savedIoBase = 0;
};
