#pragma once
// TComm: one serial port with its line settings, a 10 ms poll on the GUI thread and the events
// the poll raises. Failures are shown in English message boxes. TComm is not a QObject: the
// sampling thread reads the measurement links through Device() (a SerialDevice with its own
// lock, which shows nothing and never meets the poll timer); every other member, the reads
// with their messages included, belongs to the GUI thread.

#include "platform/SerialDevice.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

enum class TComPortNumber {
    pnCOM1,
    pnCOM2,
    pnCOM3,
    pnCOM4,
    pnCOM5,
    pnCOM6,
    pnCOM7,
    pnCOM8,
    pnCOM9,
    pnCOM10,
    pnCOM11,
    pnCOM12,
    pnCOM13,
    pnCOM14,
    pnCOM15,
    pnCOM16
};
using TBaudRate = int;
enum class THwHandShaking { hhNone, hhNoneRTSON, hhRTSCTS };
enum class TSwHandShaking { shNone, shXonXoff };
enum class TDataBits { DB5, DB6, DB7, DB8 };
enum class TParity { None, Odd, Even, Mark, Space };
enum class TStopBits { SB1, SB1_5, SB2 };

// Values the modem lines add to CommEvent while they are on.
constexpr unsigned long CommEventCTS = 8;
constexpr unsigned long CommEventDSR = 16;
constexpr unsigned long CommEventCD = 32;
constexpr unsigned long CommEventRING = 256;

// Size of the receive buffer: the most one read takes, and the most InputLen may ask for.
constexpr int CommBufferSize = 4096;
constexpr int CommPollInterval = 10; // ms

class TComm
{
public:
    TComm();
    ~TComm();
    TComm(const TComm &) = delete;
    TComm &operator=(const TComm &) = delete;

    void SetPortOpen(bool open);
    bool GetPortOpen() const { return FPortOpen.load(std::memory_order_acquire); }
    void OpenComm();
    void CloseComm();
    void _SetCommState();
    // The line settings _SetCommState applies, from the properties.
    SerialSettings LineSettings() const;

    void ReadProcess();
    QByteArray ReadInputData();
    QByteArray ReadInputByte();
    int ReadInDataCount();
    bool OutputString(const QByteArray &text);
    bool OutputByte(const QByteArray &bytes);

    void SetCommPort(TComPortNumber port);
    TComPortNumber GetCommPort() const { return FCommPort; }
    void SetBaudRate(TBaudRate rate);
    TBaudRate GetBaudRate() const { return FBaudRate; }
    void SetHwHandShaking(THwHandShaking value);
    THwHandShaking GetHwHandShaking() const { return FHwHandShaking; }
    void SetSwHandShaking(TSwHandShaking value);
    TSwHandShaking GetSwHandShaking() const { return FSwHandShaking; }
    void SetDataBits(TDataBits value);
    TDataBits GetDataBits() const { return FDataBits; }
    void SetParity(TParity value);
    TParity GetParity() const { return FParity; }
    void SetStopBits(TStopBits value);
    TStopBits GetStopBits() const { return FStopBits; }
    // 0 reads everything waiting; at most CommBufferSize.
    void SetInputLen(int length);
    int GetInputLen() const { return FInputLen; }
    void SetRThreshold(int threshold) { FRThreshold = threshold; }
    int GetRThreshold() const { return FRThreshold; }
    void SetDTRStatus(bool on);
    bool GetDTRStatus() const { return FDTR; }
    void SetRTSStatus(bool on);
    bool GetRTSStatus() const { return FRTS; }
    // 0 discards what is waiting to be read; other values do nothing.
    void SetInDataCount(int count);

    QByteArray GetInput() const { return FInput; }
    unsigned long ReadCommEvent() const { return FCommEvent; }
    unsigned long ReadCommError() const { return FCommError; }
    bool ReadCDHolding() const { return FCDHolding; }
    bool ReadDSRHolding() const { return FDSRHolding; }
    bool ReadRIHolding() const { return FRIHolding; }
    bool ReadCTSHolding() const { return FCTSHolding; }
    void EventProcess() {}

    // The poll; the timer calls it every CommPollInterval ms while the port is open.
    void ProcTimer();
    // Reads the modem lines into CommEvent and the holding flags.
    void GetModemState();
    // Adds a line's value to CommEvent when it has come on and takes it off when it has gone.
    void UpdateModemState(const ModemLines &lines);

    // The line itself, for readers on the sampling thread (no messages, no timer).
    SerialDevice &Device() { return FDevice; }
    const QTimer *PollTimer() const { return FTimer.get(); }

    std::function<void(TComm *Sender)> OnReceiveData;
    std::function<void(TComm *Sender, unsigned long CommError)> OnReceiveError;
    std::function<void(TComm *Sender, unsigned long CommEvent)> OnModemStateChange;

private:
    void showFailure(const char *text) const;
    template <typename T> void changeSetting(T &field, T value);

    std::unique_ptr<QTimer> FTimer;
    SerialDevice FDevice;
    std::atomic<bool> FPortOpen{false};
    TComPortNumber FCommPort = TComPortNumber::pnCOM1;
    TBaudRate FBaudRate = 9600;
    bool FParityCheck = false; // parity in use, so received parity goes unchecked
    THwHandShaking FHwHandShaking = THwHandShaking::hhNone;
    TSwHandShaking FSwHandShaking = TSwHandShaking::shNone;
    TDataBits FDataBits = TDataBits::DB8;
    TParity FParity = TParity::None;
    TStopBits FStopBits = TStopBits::SB1;
    int FInputLen = 0;
    int FRThreshold = 0;
    bool FDTR = false;
    bool FRTS = false;
    QByteArray FInput;
    unsigned long FCommError = 0;
    unsigned long FCommEvent = 0;
    bool FCDHolding = false;
    bool FCTSHolding = false;
    bool FDSRHolding = false;
    bool FRIHolding = false;
};

// The main window's serial ports: drive controller, measurement controller, deformation meter
// and slip meter. The main window creates and frees them.
extern TComm *CtrlComm;
extern TComm *RLComm;
extern TComm *CompressDeforComm;
extern TComm *SlippageComm;
