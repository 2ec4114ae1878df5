/*
 * Runs a serial line from a timer: opening applies the stored settings and starts the poll, and
 * each tick collects line errors, the waiting byte count and the modem lines and passes them to
 * the callbacks. The tick itself takes no data; a caller pulls it through ReadInputData, which
 * leaves the block in FInput. Line settings may change before or after opening, while a new port
 * number counts only at the next open.
 */
#include "kovratest/machine/Comm.h"

#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

TComm *CtrlComm = nullptr;
TComm *RLComm = nullptr;
TComm *CompressDeforComm = nullptr;
TComm *SlippageComm = nullptr;

TComm::TComm() : FTimer(std::make_unique<QTimer>())
{
    FTimer->setInterval(CommPollInterval);
    // The callback holds a bare this, which stays valid because TComm cannot be copied or moved
    // and owns the timer.
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { ProcTimer(); });
}

// The owner closes the port first; the line is let go here all the same.
TComm::~TComm() = default;

void TComm::showFailure(const char *text) const
{
    MessageBox(QString::fromLatin1(text), QGuiApplication::applicationDisplayName());
}

void TComm::SetPortOpen(bool open)
{
    // Polling stops first on every path; only a successful open, or a port that was already open,
    // starts it again.
    FTimer->stop();
    if (!open) {
        CloseComm();
        return;
    }
    if (FDevice.isOpen()) {
        showFailure("COM Port has been opened!");
        // The port stays as it was, polling included.
        FTimer->start();
        return;
    }
    OpenComm();
}

void TComm::OpenComm()
{
    // The enumerators count from 0, so pnCOM1 opens port number 1.
    if (!FDevice.open(static_cast<int>(FCommPort) + 1)) {
        showFailure("Error opening serial port");
        return;
    }
    if (!FDevice.setupQueues()) {
        FDevice.close();
        showFailure("Cannot setup comm buffer");
        return;
    }
    FDevice.purge(true, true);
    _SetCommState();
    FDevice.setDtr(true);
    FDevice.setRts(FRTS);
    // Set only after the line is configured, so another thread that sees true through GetPortOpen
    // also sees a finished set-up.
    FPortOpen.store(true, std::memory_order_release);
    FTimer->start();
}

void TComm::CloseComm()
{
    if (!FDevice.isOpen())
        return;
    FDevice.close();
    FPortOpen.store(false, std::memory_order_release);
}

SerialSettings TComm::LineSettings() const
{
    SerialSettings s;
    s.baudRate = FBaudRate;
    // These casts carry the bare number over, so the enumerators here must keep the same order as
    // the SerialDevice ones.
    s.parity = static_cast<SerialParity>(FParity);
    // With parity on the line, received parity is not checked.
    s.parityCheckOff = FParity != TParity::None;
    switch (FHwHandShaking) {
    case THwHandShaking::hhNone:
        s.rtsControl = SerialRtsControl::Off;
        break;
    case THwHandShaking::hhNoneRTSON:
        s.rtsControl = SerialRtsControl::On;
        break;
    case THwHandShaking::hhRTSCTS:
        s.rtsControl = SerialRtsControl::Handshake;
        break;
    }
    s.xonXoff = FSwHandShaking == TSwHandShaking::shXonXoff;
    // DB5 is 0 and DB8 is 3, giving 5 to 8 data bits.
    s.byteSize = 5 + static_cast<int>(FDataBits);
    s.stopBits = static_cast<SerialStopBits>(FStopBits);
    return s;
}

void TComm::_SetCommState()
{
    const SerialSettings s = LineSettings();
    FParityCheck = s.parityCheckOff;
    FDevice.configure(s);
    // Under handshake the RTS line is left to the configured flow control; setting it by hand
    // would interfere.
    if (s.rtsControl != SerialRtsControl::Handshake)
        FDevice.setRts(s.rtsControl == SerialRtsControl::On);
}

// A line setting takes effect at once on an open port.
template <typename T> void TComm::changeSetting(T &field, T value)
{
    // An unchanged value returns early, so an open line is not configured again for nothing.
    if (field == value)
        return;
    field = value;
    if (FDevice.isOpen())
        _SetCommState();
}

void TComm::SetCommPort(TComPortNumber port)
{
    FCommPort = port;
}

void TComm::SetBaudRate(TBaudRate rate)
{
    changeSetting(FBaudRate, rate);
}

void TComm::SetHwHandShaking(THwHandShaking value)
{
    changeSetting(FHwHandShaking, value);
}

void TComm::SetSwHandShaking(TSwHandShaking value)
{
    changeSetting(FSwHandShaking, value);
}

void TComm::SetDataBits(TDataBits value)
{
    changeSetting(FDataBits, value);
}

void TComm::SetParity(TParity value)
{
    changeSetting(FParity, value);
}

void TComm::SetStopBits(TStopBits value)
{
    changeSetting(FStopBits, value);
}

// A longer read would not fit the receive buffer.
void TComm::SetInputLen(int length)
{
    FInputLen = std::clamp(length, 0, CommBufferSize);
}

void TComm::SetDTRStatus(bool on)
{
    FDTR = on;
    if (FDevice.isOpen())
        FDevice.setDtr(on);
}

void TComm::SetRTSStatus(bool on)
{
    FRTS = on;
    if (FDevice.isOpen())
        FDevice.setRts(on);
}

void TComm::SetInDataCount(int count)
{
    if (count == 0)
        FDevice.purge(true, false);
}

void TComm::ReadProcess()
{
    FCommError = FDevice.takeLineErrors();
    const int waiting = FDevice.inQueue();
    if (waiting <= 0)
        return;
    // A backlog beyond the buffer is dropped whole, not read in part: with 5000 bytes waiting
    // nothing is read and FInput keeps its earlier block.
    if (waiting > CommBufferSize) {
        FDevice.purge(true, false);
        return;
    }
    // With InputLen 10 and 4 bytes waiting, 4 are read; it never waits for the rest.
    const int wanted = FInputLen == 0 ? waiting : std::min(FInputLen, waiting);
    QByteArray block(wanted, '\0');
    const int got = FDevice.read(block.data(), wanted);
    if (got <= 0)
        return;
    block.truncate(got);
    FInput = block;
}

QByteArray TComm::ReadInputData()
{
    if (!FDevice.isOpen()) {
        showFailure("COM Port is not opened yet!");
        return FInput;
    }
    ReadProcess();
    return FInput;
}

QByteArray TComm::ReadInputByte()
{
    return ReadInputData();
}

int TComm::ReadInDataCount()
{
    return FDevice.inQueue();
}

bool TComm::OutputString(const QByteArray &text)
{
    if (!FDevice.isOpen()) {
        showFailure("COM Port is not opened yet!");
        return false;
    }
    return FDevice.write(text.constData(), static_cast<int>(text.size()));
}

bool TComm::OutputByte(const QByteArray &bytes)
{
    if (!FDevice.isOpen()) {
        showFailure("COM Port is not opened yet!");
        return false;
    }
    bool all = true;
    // The write stands before && so that a failed byte does not keep the later ones from being
    // sent.
    for (char b : bytes)
        all = FDevice.write(&b, 1) && all;
    return all;
}

void TComm::UpdateModemState(const ModemLines &lines)
{
    // Acts only on a change, so each line is counted once however often it is polled. CTS and DSR
    // on give 24; when CTS drops, 16 remains.
    const auto follow = [this](bool now, bool &holding, unsigned long value) {
        if (now && !holding)
            FCommEvent += value;
        else if (!now && holding)
            FCommEvent -= value;
        holding = now;
    };
    follow(lines.cd, FCDHolding, CommEventCD);
    follow(lines.dsr, FDSRHolding, CommEventDSR);
    follow(lines.ring, FRIHolding, CommEventRING);
    follow(lines.cts, FCTSHolding, CommEventCTS);
}

void TComm::GetModemState()
{
    UpdateModemState(FDevice.modemLines());
}

void TComm::ProcTimer()
{
    if (!FDevice.isOpen())
        return;
    FCommError = FDevice.takeLineErrors();
    const int waiting = FDevice.inQueue();
    // A threshold of 0 turns this event off. It repeats every tick until the handler has read the
    // count below the threshold.
    if (FRThreshold > 0 && waiting >= FRThreshold && OnReceiveData)
        OnReceiveData(this);
    GetModemState();
    // Raised on every tick while any line is on, not only when one changes; once all are off the
    // sum is 0 and no event comes.
    if (FCommEvent != 0 && OnModemStateChange)
        OnModemStateChange(this, FCommEvent);
    if (FCommError != 0 && OnReceiveError)
        OnReceiveError(this, FCommError);
}
