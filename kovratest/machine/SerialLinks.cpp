#include "kovratest/machine/SerialLinks.h"

#include "common/CodeTables.h"
#include "common/SysPara.h"
#include "kovratest/machine/Comm.h"

#include <algorithm>
#include <cstring>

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

RLScan scanRLFrames(const uint8_t *data, size_t size)
{
    RLScan scan;
    size_t i = 0;
    while (i < size) {
        if (data[i] != RLFrameStart) {
            ++i;
            continue;
        }
        if (size - i < size_t(RLFrameSize)) {
            scan.pendingFrom = i;
            return scan;
        }
        scan.last = decodeRLFrame(data + i);
        ++scan.frames;
        i += RLFrameSize;
    }
    scan.pendingFrom = size;
    return scan;
}

RLScan RLFrameReader::feed(const uint8_t *data, size_t size)
{
    RLScan total;
    buffer_.feed(reinterpret_cast<const char *>(data), size, [&total](const char *held, size_t filled) {
        const RLScan scan = scanRLFrames(reinterpret_cast<const uint8_t *>(held), filled);
        if (scan.frames > 0) {
            total.frames += scan.frames;
            total.last = scan.last;
        }
        return scan.pendingFrom;
    });
    total.pendingFrom = buffer_.held();
    return total;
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

// A link's reader with the port session it belongs to: a reopened port starts afresh.
template <typename Reader> struct LinkState
{
    Reader reader;
    uint64_t generation = 0;

    Reader &readerFor(SerialDevice &device)
    {
        const uint64_t now = device.generation();
        if (now != generation) {
            reader.reset();
            generation = now;
        }
        return reader;
    }
};

LinkState<RLFrameReader> rlLink;
LinkState<MeterTextReader> deforMeterLink;
LinkState<MeterTextReader> slipMeterLink;

// Hands whatever the port has waiting to the link's reader, without blocking; a missing or
// closed port gives nothing.
template <typename Reader, typename Use> void readLink(TComm *comm, LinkState<Reader> &link, Use use)
{
    if (!comm)
        return;
    SerialDevice &device = comm->Device();
    Reader &reader = link.readerFor(device);
    std::array<char, CommBufferSize> chunk;
    const int n = device.read(chunk.data(), int(chunk.size()));
    if (n > 0)
        use(reader, chunk.data(), size_t(n));
}

void readMeter(TComm *meter, LinkState<MeterTextReader> &link, std::atomic<float> &target)
{
    readLink(meter, link, [&target](MeterTextReader &reader, const char *data, size_t size) {
        if (const auto v = reader.feed(data, size))
            target.store(*v, std::memory_order_relaxed);
    });
}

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
    readLink(RLComm, rlLink, [](RLFrameReader &reader, const char *data, size_t size) {
        const RLScan scan = reader.feed(reinterpret_cast<const uint8_t *>(data), size);
        if (scan.frames == 0)
            return;
        fLoadValue.store(scan.last.load, std::memory_order_relaxed);
        fDeforValue.store(scan.last.defor, std::memory_order_relaxed);
        fStrokeValue.store(scan.last.stroke, std::memory_order_relaxed);
    });
}

void readSerialMeters(bool withSlipMeter)
{
    readMeter(CompressDeforComm, deforMeterLink, fDeforValue);
    if (withSlipMeter)
        readMeter(SlippageComm, slipMeterLink, fStrokeValue);
}
