/*
 * Brings up the hardware in separate steps: the PCI card is opened through replaceable library
 * functions, the live loop's counts are cleared by card type, and the serial lines are opened by
 * machine type. The results are left in globals such as nIoBase and the TComm objects, which must
 * be created beforehand for their lines to open.
 */
#include "kovratest/shell/BringUp.h"

#include "common/CodeTables.h"
#include "kovratest/machine/CardIo.h"
#include "kovratest/machine/Comm.h"
#include "kovratest/tick/LiveValues.h"
#include "platform/Ch365.h"

CardLibrary CardLibrary::System()
{
    return {CH365mOpenDevice, CH365DelayUS, CH365mGetIoBaseAddr, CH365mCloseDevice, OpenCardPortIo};
}

PciOpen OpenPciCard(const CardLibrary &library)
{
    intptr_t handle = library.openDevice(0, true, true);
    library.delayUs(100);
    if (handle == CH365_INVALID_HANDLE)
        handle = library.openDevice(0, true, true);
    if (handle == CH365_INVALID_HANDLE)
        return PciOpen::NoDevice;
    int32_t base = 0;
    // A base of 0 counts as a failure even when the call reports success, so nIoBase never
    // receives it here.
    if (!library.getIoBaseAddr(0, &base) || base == 0)
        return PciOpen::NoIoBase;
    nIoBase = base;
    return PciOpen::Opened;
}

void ResetStartupCounters(int32_t cardType)
{
    if (cardType >= 1 && cardType <= 3) {
        // Both counts start equal, so the difference between them begins at 0. Card types outside
        // 1 to 4 keep all their counts.
        nCounterNow = 0;
        nCounterPrev = 0;
        nStrokeTotal = 0;
        bCounterReloaded = true;
    } else if (cardType == 4) {
        for (auto *count : {&nStrokeTotal, &nStrokeZeroCount, &nLargeDefor1Total, &nLargeDefor2Total,
                            &nLargeDefor1Zero, &nLargeDefor2Zero})
            count->store(0);
        fLargeDefor1 = 0;
        fLargeDefor2 = 0;
        fStrokeValue = 0;
        fStrokeCount = 0;
    }
}

bool IsMotorDrivenMachine(int32_t machineType)
{
    return machineType == 0 || machineType == 1 || (machineType >= 4 && machineType <= 7);
}

void OpenWithModemLines(TComm *comm, TComPortNumber port)
{
    // The port is chosen before it is opened, and the modem lines are raised only once it is open.
    comm->SetCommPort(port);
    comm->SetPortOpen(true);
    comm->SetDTRStatus(true);
    comm->SetRTSStatus(true);
}

void OpenMachineSerialLines(const SYSPARA &sp)
{
    if (sp.MachineType == 2 || sp.MachineType == 3) {
        if (sp.CurrentTestType != TestType::Compression)
            return;
        if (sp.CompressDefor && CompressDeforComm)
            OpenWithModemLines(CompressDeforComm, TComPortNumber::pnCOM1);
        if (sp.SlippageStroke && SlippageComm)
            OpenWithModemLines(SlippageComm, TComPortNumber::pnCOM2);
    } else if (IsMotorDrivenMachine(sp.MachineType)) {
        if (sp.CtrlMode == CtrlModeSerial && sp.CardType >= 1 && sp.CardType <= 5 && CtrlComm) {
            CtrlComm->SetCommPort(TComPortNumber::pnCOM1);
            CtrlComm->SetPortOpen(true);
        }
    }
}

void CloseMachineSerialLines()
{
    // RLComm is closed too, although OpenMachineSerialLines does not open it. Lines that are
    // absent or already closed are skipped, so a repeated call does no more.
    for (TComm *comm : {CtrlComm, RLComm, CompressDeforComm, SlippageComm})
        if (comm && comm->GetPortOpen())
            comm->SetPortOpen(false);
}
