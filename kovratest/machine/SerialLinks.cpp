#include "kovratest/machine/SerialLinks.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/machine/Comm.h"

#include "platform/MessageBox.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

std::atomic<float> fLoadValue{0.0f};
std::atomic<float> fDeforValue{0.0f};
std::atomic<float> fStrokeValue{0.0f};

namespace {

int32_t magnitude24(const uint8_t *p)
{
    return (int32_t(p[0]) << 16) | (int32_t(p[1]) << 8) | int32_t(p[2]);
}

float scaled(int32_t count, double step, bool negative)
{
    const double v = step * count;
    return static_cast<float>(negative ? -v : v);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

RLReading decodeRLFrame(const uint8_t *frame)
{
    const uint8_t signs = frame[10];
    RLReading r;
    r.load = scaled(magnitude24(frame + 1), 0.1, signs & RLSignLoad);
    r.defor = scaled(magnitude24(frame + 4), 0.0001, signs & RLSignDefor);
    r.stroke = scaled(magnitude24(frame + 7), 0.01, signs & RLSignStroke);
    return r;
}

bool RLFrameReader::frameCanBe(uint64_t start) const
{
    if (at(start) != RLFrameStart)
        return false;
    std::array<uint8_t, RLFrameSize> frame;
    for (int k = 0; k < RLFrameSize; ++k)
        frame[k] = at(start + k);
    const RLReading r = decodeRLFrame(frame.data());
    // Written so that a NaN bound or reading never passes.
    const auto within = [](float value, float bound) { return bound <= 0 || std::fabs(value) <= bound; };
    return within(r.load, limits_.load) && within(r.defor, limits_.defor) && within(r.stroke, limits_.stroke);
}

void RLFrameReader::take(uint64_t start, RLScan &scan) const
{
    std::array<uint8_t, RLFrameSize> frame;
    for (int k = 0; k < RLFrameSize; ++k)
        frame[k] = at(start + k);
    scan.last = decodeRLFrame(frame.data());
    ++scan.frames;
}

void RLFrameReader::byte(uint8_t value, RLScan &scan)
{
    const uint64_t index = received_++;
    history_[index % HistorySize] = value;
    if (!inStep_) {
        tryBoundary(index, scan);
        return;
    }
    if (index != frameStart_ + RLFrameSize)
        return; // inside the frame under way
    // The byte after a whole frame: the next frame's start, or the frame cannot be placed.
    if (value != RLFrameStart || !frameCanBe(frameStart_)) {
        loseStep();
        return;
    }
    if (onTrial_ && !firstAgreed_) {
        firstAgreed_ = true; // one frame agrees: held until the next one does too
    } else {
        if (onTrial_)
            take(frameStart_ - RLFrameSize, scan);
        onTrial_ = false;
        take(frameStart_, scan);
    }
    frameStart_ = index;
}

void RLFrameReader::tryBoundary(uint64_t next, RLScan &scan)
{
    if (next < validFrom_ + RLFrameSize)
        return;
    const uint64_t start = next - RLFrameSize;
    const uint16_t position = uint16_t(1u << (start % RLFrameSize));
    const bool fits = at(next) == RLFrameStart && frameCanBe(start);
    if (!fits)
        alive_ &= uint16_t(~position);
    tried_ |= position;
    if (tried_ != AllPositions)
        return;
    if (alive_ == 0) { // nothing fits: noise; start the search afresh
        alive_ = AllPositions;
        tried_ = 0;
        return;
    }
    if (std::popcount(alive_) != 1)
        return; // still more than one way to read the stream: decode nothing
    // The one boundary left: its latest frame was tried in this search and fits.
    const uint64_t boundary = uint64_t(std::countr_zero(alive_));
    uint64_t latest = start;
    while (latest % RLFrameSize != boundary)
        --latest;
    take(latest, scan);
    inStep_ = true;
    onTrial_ = false;
    frameStart_ = latest + RLFrameSize;
}

void RLFrameReader::loseStep()
{
    inStep_ = false;
    onTrial_ = false;
    firstAgreed_ = false;
    lostAt_ = received_;
    alive_ = AllPositions;
    tried_ = 0;
}

RLScan RLFrameReader::feed(const uint8_t *data, size_t size)
{
    RLScan scan;
    for (size_t i = 0; i < size; ++i)
        byte(data[i], scan);
    return scan;
}

RLScan RLFrameReader::quietGap()
{
    RLScan scan;
    // A whole frame before the gap: with the one before it agreeing, or with a gap on either
    // side, it is placed. A frame held on trial whose follower broke off is dropped.
    if (inStep_ && received_ == frameStart_ + RLFrameSize && frameCanBe(frameStart_)) {
        if (onTrial_ && firstAgreed_)
            take(frameStart_ - RLFrameSize, scan);
        take(frameStart_, scan);
    }
    inStep_ = true;
    onTrial_ = true;
    firstAgreed_ = false;
    frameStart_ = received_;
    validFrom_ = received_;
    alive_ = AllPositions;
    tried_ = 0;
    return scan;
}

void RLFrameReader::reset()
{
    const RLLimits limits = limits_;
    *this = RLFrameReader();
    limits_ = limits;
}

std::optional<float> parseMeterText(const char *text, size_t size)
{
    const char *end = text + size;
    const char *hash = std::find(text, end, MeterFrameStart);
    const char *cr = std::find(text, end, MeterFrameEnd);
    if (hash == end || cr == end || cr < hash)
        return std::nullopt;
    const char *taken = hash + 1;
    const size_t count = std::min<size_t>(8, size_t(end - taken));
    if (count < 6 || (taken[0] != '+' && taken[0] != '-'))
        return std::nullopt;
    int d[5];
    for (int k = 0; k < 5; ++k) {
        if (!isDigit(taken[1 + k]))
            return std::nullopt;
        d[k] = taken[1 + k] - '0';
    }
    const double v = d[0] * 10 + d[1] + d[2] * 0.1 + d[3] * 0.01 + d[4] * 0.001;
    return static_cast<float>(taken[0] == '-' ? -v : v);
}

std::optional<float> MeterTextReader::feed(const char *data, size_t size)
{
    std::optional<float> value;
    buffer_.feed(data, size, [&value](const char *held, size_t filled) {
        const char *end = held + filled;
        // A read may begin with the tail of a frame whose head went before this link was read.
        const char *begin = std::find(held, end, MeterFrameStart);
        if (const auto v = parseMeterText(begin, size_t(end - begin)))
            value = v;
        // What follows the last CR is kept from its '#' on: a frame whose end is still coming.
        const char *afterCr = end;
        while (afterCr > begin && afterCr[-1] != MeterFrameEnd)
            --afterCr;
        const char *start = std::find(afterCr, end, MeterFrameStart);
        return size_t(end - start) > MeterCarryLimit ? filled : size_t(start - held);
    });
    return value;
}

std::optional<char> rlSpeedCommand(const QString &caption)
{
    static const struct
    {
        const char *caption;
        char command;
    } table[] = {{"0.05", 'B'}, {"0.1", 'C'}, {"0.2", 'E'}, {"0.5", 'F'}, {"1", 'G'},
                 {"2", 'M'},    {"5", 'N'},   {"10", 'O'},  {"20", 'Q'},  {"50", 'R'},
                 {"100", 'V'},  {"200", 'W'}, {"500", 'X'}};
    for (const auto &row : table) {
        if (caption == QLatin1String(row.caption))
            return row.command;
    }
    return std::nullopt;
}

namespace {

bool sendOne(TComm *comm, char command)
{
    if (!comm || !comm->GetPortOpen())
        return false;
    return comm->OutputString(QByteArray(1, command));
}

SerialLinkClock linkClock = nullptr;

std::chrono::steady_clock::time_point linkNow()
{
    return linkClock ? linkClock() : std::chrono::steady_clock::now();
}

// A link's reader with the port session it belongs to: a reopened port starts afresh.
template <typename Reader> struct LinkState
{
    Reader reader;
    uint64_t generation = 0;
    LinkSilenceWatch silence;
    bool lostReported = false;

    Reader &readerFor(SerialDevice &device)
    {
        const uint64_t now = device.generation();
        if (now != generation) {
            reader.reset();
            generation = now;
            silence.heard(linkNow());
            lostReported = false;
        }
        return reader;
    }
};

LinkState<RLFrameReader> rlLink;
LinkState<MeterTextReader> deforMeterLink;
LinkState<MeterTextReader> slipMeterLink;

// Hands whatever the port has waiting to the link's reader, without blocking; `use` returns
// whether a whole frame came. An open port that found nothing calls `quiet`. A missing or
// closed port gives nothing; an open one with no frame for too long raises `silentFault`,
// also when its reads fail (a USB adapter pulled out leaves the port open but unreadable).
template <typename Reader, typename Use, typename Quiet>
void readLink(TComm *comm, LinkState<Reader> &link, SerialLinkFault silentFault, Use use, Quiet quiet)
{
    if (!comm)
        return;
    SerialDevice &device = comm->Device();
    Reader &reader = link.readerFor(device);
    std::array<char, CommBufferSize> chunk;
    const int n = device.read(chunk.data(), int(chunk.size()));
    if (n < 0 && !device.isOpen())
        return; // closed
    // A failed read brings nothing, as a silent line does, and ends any frame under way.
    const bool whole = n > 0 ? use(reader, chunk.data(), size_t(n)) : quiet(reader);
    const auto now = linkNow();
    if (whole)
        link.silence.heard(now);
    else if (link.silence.fellSilent(now))
        RaiseSerialLinkFault(silentFault);
}

void readMeter(TComm *meter, LinkState<MeterTextReader> &link, std::atomic<float> &target,
               SerialLinkFault silentFault)
{
    readLink(
        meter, link, silentFault,
        [&target](MeterTextReader &reader, const char *data, size_t size) {
            const auto v = reader.feed(data, size);
            if (v)
                target.store(*v, std::memory_order_relaxed);
            return v.has_value();
        },
        [](MeterTextReader &) { return false; });
}

bool storeRLScan(const RLScan &scan)
{
    if (scan.frames == 0)
        return false;
    fLoadValue.store(scan.last.load, std::memory_order_relaxed);
    fDeforValue.store(scan.last.defor, std::memory_order_relaxed);
    fStrokeValue.store(scan.last.stroke, std::memory_order_relaxed);
    return true;
}

std::atomic<uint32_t> pendingFaults{0};
OneMessageAtATime faultMessage; // GUI thread only

} // namespace

bool sendRLCommand(char command)
{
    if (!SysPara || CardFamilyOf(SysPara->CardType) != CardFamily::Serial)
        return false;
    return sendOne(RLComm, command);
}

bool sendMeterZero(TComm *meter)
{
    return sendOne(meter, MeterCommandZero);
}

void decodeRLFrames()
{
    if (SysPara)
        rlLink.reader.setLimits({RLImpossibleFactor * float(SysPara->LoadFullScale),
                                 RLImpossibleFactor * float(SysPara->DeforFullScale),
                                 RLImpossibleFactor * float(SysPara->MaxStroke)});
    readLink(
        RLComm, rlLink, SerialLinkFault::ControllerSilent,
        [](RLFrameReader &reader, const char *data, size_t size) {
            const bool whole = storeRLScan(reader.feed(reinterpret_cast<const uint8_t *>(data), size));
            if (reader.inStep())
                rlLink.lostReported = false;
            else if (!rlLink.lostReported && reader.unplacedBytes() >= RLUnplacedLimit) {
                rlLink.lostReported = true;
                RaiseSerialLinkFault(SerialLinkFault::ControllerOutOfStep);
            }
            return whole;
        },
        [](RLFrameReader &reader) { return storeRLScan(reader.quietGap()); });
}

void readSerialMeters(bool withSlipMeter)
{
    readMeter(CompressDeforComm, deforMeterLink, fDeforValue, SerialLinkFault::DeforMeterSilent);
    if (withSlipMeter)
        readMeter(SlippageComm, slipMeterLink, fStrokeValue, SerialLinkFault::SlipMeterSilent);
}

void RaiseSerialLinkFault(SerialLinkFault fault)
{
    pendingFaults.fetch_or(uint32_t(fault), std::memory_order_acq_rel);
}

bool SerialLinkFaultPending(SerialLinkFault fault)
{
    return (pendingFaults.load(std::memory_order_acquire) & uint32_t(fault)) != 0;
}

int ShowSerialLinkFaults()
{
    // Faults not shown yet wait, latched, until the operator has closed the
    // one standing.
    int shown = 0;
    for (const SerialLinkFault fault :
         {SerialLinkFault::ControllerSilent, SerialLinkFault::ControllerOutOfStep,
          SerialLinkFault::DeforMeterSilent, SerialLinkFault::SlipMeterSilent}) {
        if (faultMessage.standing())
            break;
        if (pendingFaults.fetch_and(~uint32_t(fault), std::memory_order_acq_rel) & uint32_t(fault)) {
            faultMessage.inform(SerialLinkFaultText(fault), QStringLiteral("警告"), MsgIcon::Warning);
            ++shown;
        }
    }
    return shown;
}

QString SerialLinkFaultText(SerialLinkFault fault)
{
    switch (fault) {
    case SerialLinkFault::ControllerSilent:
        return QStringLiteral("测控器没有数据，力、变形和位移不再更新!");
    case SerialLinkFault::ControllerOutOfStep:
        return QStringLiteral("测控器数据帧无法定位，已丢弃，力、变形和位移不再更新!");
    case SerialLinkFault::DeforMeterSilent:
        return QStringLiteral("变形仪没有数据，变形不再更新!");
    case SerialLinkFault::SlipMeterSilent:
        return QStringLiteral("滑移仪没有数据，位移不再更新!");
    }
    return {};
}

SerialLinkClock SetSerialLinkClock(SerialLinkClock clock)
{
    return std::exchange(linkClock, clock);
}
