#pragma once
// The serial measurement links: the measurement controller's byte frames and one-character
// commands (card types 6 to 8, on RLComm), and the text frames and zero command of the serial
// deformation meter (CompressDeforComm) and slip meter (SlippageComm).
//
// The frames are read on the sampling thread straight from each port's SerialDevice, never
// through TComm's poll: the poll runs on the GUI thread and stalls whenever the GUI is busy,
// while the links must keep the tick's own rhythm (frames every 100 ms, meters every 10 ms).
// Each link keeps the unfinished frame at the end of one read for the next read, so a frame
// split between two reads is decoded once it is whole instead of being lost.

#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

class TComm;

// Live values the links write (the acquisition of the other card types writes them too).
extern std::atomic<float> fLoadValue;
extern std::atomic<float> fDeforValue;
extern std::atomic<float> fStrokeValue;

// Bytes of one link held from one read to the next. A feed appends the new bytes (in chunks
// when they are more than the buffer takes) and lets `take` work on all that is held; `take`
// returns where the bytes to keep begin, never more than Carry of them.
template <size_t Carry> class LinkBuffer
{
public:
    template <typename Take> void feed(const char *data, size_t size, Take take)
    {
        do {
            const size_t chunk = std::min(size, buffer_.size() - held_);
            if (chunk > 0)
                std::memcpy(buffer_.data() + held_, data, chunk);
            data += chunk;
            size -= chunk;
            const size_t filled = held_ + chunk;
            const size_t keepFrom = take(static_cast<const char *>(buffer_.data()), filled);
            held_ = filled - keepFrom;
            std::memmove(buffer_.data(), buffer_.data() + keepFrom, held_);
        } while (size > 0);
    }
    void reset() { held_ = 0; }
    size_t held() const { return held_; }

private:
    std::array<char, 4096 + Carry> buffer_{};
    size_t held_ = 0;
};

// ---- Measurement controller frames

constexpr uint8_t RLFrameStart = 0x0D;
constexpr int RLFrameSize = 11;
// Byte 10: the sign bits of the three values.
constexpr uint8_t RLSignLoad = 0x01;
constexpr uint8_t RLSignDefor = 0x02;
constexpr uint8_t RLSignStroke = 0x04;

struct RLReading
{
    float load = 0;   // 0.1 per count (force unit of the display)
    float defor = 0;  // 0.0001 mm per count
    float stroke = 0; // 0.01 mm per count
};

// One frame of RLFrameSize bytes (frame[0] is RLFrameStart).
RLReading decodeRLFrame(const uint8_t *frame);

struct RLScan
{
    int frames = 0;         // frames decoded
    RLReading last;         // the last of them
    size_t pendingFrom = 0; // where an unfinished frame starts (size when there is none)
};

// Decodes every frame in a block: each RLFrameStart with ten bytes after it is a frame, and the
// scan goes on after that frame's last byte, so a 0x0D among a frame's data never starts a
// second, misaligned decode. Bytes before a frame start are noise and are skipped.
RLScan scanRLFrames(const uint8_t *data, size_t size);

// The frames of one link across reads: an unfinished frame waits for the rest of its bytes.
class RLFrameReader
{
public:
    RLScan feed(const uint8_t *data, size_t size);
    void reset() { buffer_.reset(); }
    size_t pending() const { return buffer_.held(); }

private:
    LinkBuffer<RLFrameSize - 1> buffer_;
};

// ---- Meter text frames

constexpr char MeterFrameStart = '#';
constexpr char MeterFrameEnd = '\r';
// Longest unfinished meter text kept for the next read; longer is noise.
constexpr size_t MeterCarryLimit = 64;

// The value of a meter text, or nothing: the first '#' must come before the first CR, and of
// the (up to) eight characters after the '#' the first must be '+' or '-' and the next five
// digits d1..d5; the value is d1*10 + d2 + d3*0.1 + d4*0.01 + d5*0.001 mm, negative for '-'.
std::optional<float> parseMeterText(const char *text, size_t size);

// The texts of one meter across reads: a frame begun ('#' seen, CR not yet) waits for its end.
class MeterTextReader
{
public:
    std::optional<float> feed(const char *data, size_t size);
    void reset() { buffer_.reset(); }
    size_t pending() const { return buffer_.held(); }

private:
    LinkBuffer<MeterCarryLimit> buffer_;
};

// ---- Commands

// One-character commands of the measurement controller.
constexpr char RLCommandStart = 'A';
constexpr char RLCommandStop = 'T';
constexpr char RLCommandUp = 'U';
constexpr char RLCommandDown = 'D';
constexpr char RLCommandZeroLoad = 'L';
constexpr char RLCommandZeroDefor = 'H';
constexpr char RLCommandZeroStroke = 'S';
constexpr char RLCommandResetPeak = 'P';
constexpr char RLCommandDeforTaken = 'I';
constexpr char RLCommandDeforRefitted = 'K';
constexpr char RLCommandTension = 'Z';
constexpr char RLCommandCompression = 'Y';
// Zeroes either serial meter.
constexpr char MeterCommandZero = 'C';

// The controller's character for a displacement speed preset's caption (mm/min), or nothing
// for a caption outside its list.
std::optional<char> rlSpeedCommand(const QString &caption);

// Sends a command to the measurement controller on RLComm: only with a serial measurement
// controller (card types 6 to 8) and only while the port is open, never with a message.
// True when the byte was written.
bool sendRLCommand(char command);
// Sends the zero command to a serial meter while its port is open. True when written.
bool sendMeterZero(TComm *meter);

// ---- Sampling-thread glue (no QObject, no message)

// Decodes what the measurement controller sent since the last call into fLoadValue,
// fDeforValue and fStrokeValue (the values of the last whole frame). Nothing changes while
// RLComm is closed or nothing whole arrived. It never asks the tick to end early: an
// unfinished frame waits in the link for the next call.
void decodeRLFrames();
// Reads the deformation meter on CompressDeforComm into fDeforValue and, with withSlipMeter
// (SlippageStroke), the slip meter on SlippageComm into fStrokeValue; a closed meter or one
// without a whole valid text leaves its value as it was.
void readSerialMeters(bool withSlipMeter);
