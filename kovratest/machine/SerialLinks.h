#pragma once
// The serial measurement links: the measurement controller's byte frames and one-character
// commands (card types 6 to 8, on RLComm), and the text frames and zero command of the serial
// deformation meter (CompressDeforComm) and slip meter (SlippageComm).
//
// The frames are read on the sampling thread straight from each port's SerialDevice, never
// through TComm's poll: the poll runs on the GUI thread and stalls whenever the GUI is busy,
// while the links must keep the tick's own rhythm (frames every 100 ms, meters every 10 ms).
// Each link keeps the unfinished frame at the end of one read for the next read, so a frame
// split between two reads is decoded once it is whole instead of being lost. An open link
// that falls silent, or whose controller frames cannot be placed, says so once.

#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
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
    int frames = 0; // frames decoded
    RLReading last; // the last of them
};

// Readings beyond these magnitudes cannot come from the channels in use (0: no bound).
struct RLLimits
{
    float load = 0;
    float defor = 0;
    float stroke = 0;
};
// A reading counts as impossible beyond this many times its channel's full scale.
constexpr float RLImpossibleFactor = 10;

// The frames of one link across reads. The frame has no check field, so a reader that joins
// the stream in the middle, or loses or gains a byte, could take a data byte 0x0D for a frame
// start and stay out of step for as long as that byte stays 0x0D. The reader therefore decodes
// only frames it has placed:
// - In step, a frame is decoded once the byte after it is the next frame's 0x0D (or the line
//   fell quiet after it) and its values can be; otherwise the reader has lost its frames.
// - Out of step (also when the link opens), every one of the eleven byte positions is tried as
//   the frame boundary; a position dies at a frame that does not start with 0x0D, is not
//   followed by one, or holds values that cannot be. When just one position is left, the
//   reader is in step again from its last frame. While several are left nothing is decoded.
// - A quiet gap on the line ends any frame: the next byte starts one, on trial. A line that
//   resumes in the middle of a frame (a plug put back while the controller streams) may hold
//   a shifted frame that starts and ends on 0x0D with possible values, so the boundary after
//   a gap holds only once two consecutive frames agree on it (each followed by the next
//   one's 0x0D, or by the next gap); then both are decoded. A frame between two quiet gaps
//   is whole by itself. A frame that breaks the pattern starts a new search.
class RLFrameReader
{
public:
    RLScan feed(const uint8_t *data, size_t size);
    // The line was quiet (a read found nothing): a whole frame waiting for its end is decoded,
    // a part of one is dropped, and the next byte starts a frame.
    RLScan quietGap();
    void reset();
    void setLimits(const RLLimits &limits) { limits_ = limits; }
    bool inStep() const { return inStep_; }
    // In step: bytes of the frame under way (a whole one waits for the byte after it).
    size_t pending() const { return inStep_ ? size_t(received_ - frameStart_) : 0; }
    // Bytes received since the reader lost its frames (or since it started without them);
    // 0 in step.
    uint64_t unplacedBytes() const { return inStep_ ? 0 : received_ - lostAt_; }

private:
    static constexpr size_t HistorySize = 32; // a frame, the byte after it, and ten before
    static constexpr uint16_t AllPositions = (1u << RLFrameSize) - 1;

    uint8_t at(uint64_t index) const { return history_[index % HistorySize]; }
    bool frameCanBe(uint64_t start) const;
    void take(uint64_t start, RLScan &scan) const;
    void byte(uint8_t value, RLScan &scan);
    // Tries the frame that the byte at `next` follows, out of step.
    void tryBoundary(uint64_t next, RLScan &scan);
    void loseStep();

    std::array<uint8_t, HistorySize> history_{};
    uint64_t received_ = 0;  // bytes received; byte i is history_[i % HistorySize]
    uint64_t validFrom_ = 0; // no frame begins before this (a quiet gap, a reset)
    bool inStep_ = false;
    bool onTrial_ = false;          // in step since a quiet gap, no two frames agreed yet
    bool firstAgreed_ = false;      // on trial: the frame before the one under way fits
    uint64_t frameStart_ = 0;       // in step: where the frame under way starts
    uint64_t lostAt_ = 0;           // out of step since
    uint16_t alive_ = AllPositions; // out of step: boundary positions (byte index mod 11) left
    uint16_t tried_ = 0;            // ... and those tried since the search began
    RLLimits limits_;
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
// fDeforValue and fStrokeValue (the values of the last frame placed). Nothing changes while
// RLComm is closed or nothing placed arrived. It never asks the tick to end early: an
// unfinished frame waits in the link for the next call. A call that finds nothing waiting is
// the quiet gap between frames, and so is a read that fails on an open port. Frames whose
// force, deformation or displacement lie beyond RLImpossibleFactor times the full scales
// (the crosshead travel MaxStroke for the displacement) of SysPara cannot be.
void decodeRLFrames();
// Reads the deformation meter on CompressDeforComm into fDeforValue and, with withSlipMeter
// (SlippageStroke), the slip meter on SlippageComm into fStrokeValue; a closed meter or one
// without a whole valid text leaves its value as it was.
void readSerialMeters(bool withSlipMeter);

// ---- Links that fall silent or lose their frames

// An open link with no whole frame for this long has fallen silent (the controller sends
// every 100 ms, the meters every 10 ms).
constexpr std::chrono::milliseconds SerialSilenceLimit{2000};
// Bytes received without a placed frame before the controller's link says it lost its frames
// (twenty frames).
constexpr uint64_t RLUnplacedLimit = 20 * RLFrameSize;

// Says once when an open link has received no whole frame for longer than the limit, and
// again only after frames came back.
class LinkSilenceWatch
{
public:
    using Clock = std::chrono::steady_clock;
    explicit LinkSilenceWatch(Clock::duration limit = SerialSilenceLimit) : limit_(limit) {}
    // The link was opened, or a whole frame arrived.
    void heard(Clock::time_point now)
    {
        last_ = now;
        reported_ = false;
    }
    // True the first time the link is found silent.
    bool fellSilent(Clock::time_point now)
    {
        if (reported_ || now - last_ <= limit_)
            return false;
        reported_ = true;
        return true;
    }

private:
    Clock::duration limit_;
    Clock::time_point last_{};
    bool reported_ = false;
};

enum class SerialLinkFault : uint32_t {
    ControllerSilent = 1u << 0,
    ControllerOutOfStep = 1u << 1,
    DeforMeterSilent = 1u << 2,
    SlipMeterSilent = 1u << 3,
};
// Latched on the sampling thread (no Qt object touched).
void RaiseSerialLinkFault(SerialLinkFault fault);
bool SerialLinkFaultPending(SerialLinkFault fault);
// GUI thread (the display timer): shows each latched fault once, caption "警告", and clears
// it; one message at a time: while one's box or notice stands, the others stay latched.
// Returns how many it showed.
int ShowSerialLinkFaults();
QString SerialLinkFaultText(SerialLinkFault fault);

// The clock of the links' silence checks (tests set their own; nullptr: the steady clock).
using SerialLinkClock = std::chrono::steady_clock::time_point (*)();
// Returns the one it replaces, for a caller that puts it back.
SerialLinkClock SetSerialLinkClock(SerialLinkClock clock);
