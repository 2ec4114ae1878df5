#include "kovratest/machine/SerialLinks.h"

#include "ScopedValue.h"
#include "StandingNotices.h"
#include "common/SysPara.h"
#include "kovratest/machine/Comm.h"
#include "platform/MessageBox.h"
#include "platform/PtyPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(uint8_t(b));
    return v;
}

QByteArray block(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}

// Force -50.0, deformation 0.001 mm, displacement -10.0 mm.
const std::vector<uint8_t> SampleFrame =
    bytes({0x0D, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x0A, 0x00, 0x03, 0xE8, 0x05});
// Force 10.0, deformation 0.3328 mm (a 0x0D among its bytes), displacement 2.0 mm.
const std::vector<uint8_t> FrameWithCR =
    bytes({0x0D, 0x00, 0x00, 0x64, 0x00, 0x0D, 0x00, 0x00, 0x00, 0xC8, 0x00});

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(RLFrame, DecodesMagnitudesScalesAndSignBits)
{
    const RLReading r = decodeRLFrame(SampleFrame.data());
    EXPECT_EQ(r.load, -50.0f);
    EXPECT_EQ(r.defor, 0.001f);
    EXPECT_EQ(r.stroke, -10.0f);

    // Largest magnitudes; bits 3-7 of the sign byte mean nothing.
    const auto full = bytes({0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8});
    const RLReading f = decodeRLFrame(full.data());
    EXPECT_EQ(f.load, 1677721.5f);
    EXPECT_EQ(f.defor, 1677.7215f);
    EXPECT_EQ(f.stroke, 167772.15f);

    const auto mixed = bytes({0x0D, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x07, 0x02});
    const RLReading m = decodeRLFrame(mixed.data());
    EXPECT_EQ(m.load, 0.1f);
    EXPECT_EQ(m.defor, -6.5536f);
    EXPECT_EQ(m.stroke, 0.07f);
}

namespace {

// Feeds a whole block and returns every reading the reader gave (one per call, byte by byte).
struct Fed
{
    std::vector<RLReading> readings;
};

// Frame n of a test stream: force 409.6 + 0.2 n (unique per frame), deformation with a 0x0D
// in its middle byte in every frame, displacement 0.02 n mm. `deforLow` is the deformation's
// low byte: 0x00 lets the reading that starts at that 0x0D look possible, 0x40 makes its force
// impossible.
std::vector<uint8_t> streamFrame(int n, int deforLow)
{
    const int load = 0x1000 + 2 * n;
    const int stroke = 2 * n;
    return bytes(
        {0x0D, 0x00, (load >> 8) & 0xFF, load & 0xFF, 0x00, 0x0D, deforLow, 0x00, 0x00, stroke, 0x00});
}

bool sameReading(const RLReading &a, const RLReading &b)
{
    return a.load == b.load && a.defor == b.defor && a.stroke == b.stroke;
}

// A stream of frames as the controller sent them, damaged in one way, and the bytes before
// which the line fell quiet.
struct Stream
{
    std::vector<uint8_t> data;
    std::vector<size_t> quietBefore;
    std::vector<RLReading> truth; // every frame sent, in order
};

Stream frames(int count, int deforLow)
{
    Stream s;
    for (int n = 0; n < count; ++n) {
        const auto f = streamFrame(n, deforLow);
        s.data = s.data + f;
        s.truth.push_back(decodeRLFrame(f.data()));
    }
    return s;
}

// Feeds the stream byte by byte (quiet gaps where the stream has them, and at its end) and
// checks that every reading shown is a frame that was sent, in the order sent, and that every
// frame from `placedFrom` on was shown.
void expectOnlyTrueFrames(const Stream &s, int placedFrom, const std::string &what,
                          const RLLimits &limits = {6000, 500}) // ten times 600 kN and 50 mm
{
    RLFrameReader reader;
    reader.setLimits(limits);
    std::vector<RLReading> shown;
    auto collect = [&](const RLScan &scan) {
        if (scan.frames > 0)
            shown.push_back(scan.last);
    };
    for (size_t i = 0; i < s.data.size(); ++i) {
        if (std::find(s.quietBefore.begin(), s.quietBefore.end(), i) != s.quietBefore.end())
            collect(reader.quietGap());
        collect(reader.feed(&s.data[i], 1));
    }
    collect(reader.quietGap());

    int previous = -1;
    std::vector<bool> seen(s.truth.size(), false);
    for (const RLReading &r : shown) {
        const auto it = std::find_if(s.truth.begin(), s.truth.end(),
                                     [&](const RLReading &t) { return sameReading(t, r); });
        ASSERT_NE(it, s.truth.end()) << what << ": a reading no frame holds, force " << r.load;
        const int index = int(it - s.truth.begin());
        EXPECT_GT(index, previous) << what;
        previous = index;
        seen[index] = true;
    }
    for (int n = placedFrom; n < int(s.truth.size()); ++n)
        EXPECT_TRUE(seen[n]) << what << ": frame " << n << " not shown";
}

} // namespace

TEST(RLFrameReaderTest, InStepEveryFrameIsDecodedAsItComes)
{
    RLFrameReader reader;
    reader.quietGap(); // the line was quiet: the next byte starts a frame
    const Stream s = frames(40, 0x00);
    for (int n = 0; n < 40; ++n) {
        const auto f = streamFrame(n, 0x00);
        const RLScan scan = reader.feed(f.data(), f.size());
        if (n == 0) {
            EXPECT_EQ(scan.frames, 0) << "the first frame waits for the byte after it";
        } else if (n == 1) {
            EXPECT_EQ(scan.frames, 0) << "after a quiet gap, the boundary waits for a second frame";
        } else if (n == 2) {
            ASSERT_EQ(scan.frames, 2) << "two frames agree: both are decoded";
            EXPECT_TRUE(sameReading(scan.last, s.truth[1]));
        } else {
            ASSERT_EQ(scan.frames, 1) << n;
            EXPECT_TRUE(sameReading(scan.last, s.truth[n - 1])) << n;
        }
        EXPECT_EQ(reader.pending(), 11u);
    }
    const RLScan last = reader.quietGap();
    ASSERT_EQ(last.frames, 1);
    EXPECT_TRUE(sameReading(last.last, s.truth[39]));
    EXPECT_EQ(reader.pending(), 0u);

    // The same stream in one block: every frame decoded, the last one kept.
    RLFrameReader whole;
    whole.quietGap();
    const RLScan block = whole.feed(s.data.data(), s.data.size());
    EXPECT_EQ(block.frames, 39);
    EXPECT_EQ(whole.quietGap().frames, 1);
}

TEST(RLFrameReaderTest, StreamsJoinedAtEveryOffsetShowOnlyTheFramesSent)
{
    for (int offset = 1; offset < RLFrameSize; ++offset) {
        // The reading that starts at the deformation's 0x0D holds an impossible force: the
        // reader finds the frames from the values within a few frames.
        Stream s = frames(40, 0x40);
        s.data.erase(s.data.begin(), s.data.begin() + offset);
        expectOnlyTrueFrames(s, 4, "values, joined at " + std::to_string(offset));

        // Here both readings look possible: nothing is shown until the line falls quiet
        // between two frames, then the frames come from the one after the gap.
        Stream quiet = frames(40, 0x00);
        quiet.data.erase(quiet.data.begin(), quiet.data.begin() + offset);
        quiet.quietBefore = {size_t(20 * RLFrameSize - offset)};
        expectOnlyTrueFrames(quiet, 21, "quiet gap, joined at " + std::to_string(offset));
    }
}

TEST(RLFrameReaderTest, ALostOrDoubledByteCostsOnlyTheFramesAroundIt)
{
    for (int at = 0; at < RLFrameSize; ++at) {
        Stream lost = frames(40, 0x40);
        lost.quietBefore = {0};
        lost.data.erase(lost.data.begin() + 10 * RLFrameSize + at);
        expectOnlyTrueFrames(lost, 14, "byte " + std::to_string(at) + " of frame 10 lost");

        Stream doubled = frames(40, 0x40);
        doubled.quietBefore = {0};
        const auto where = doubled.data.begin() + 10 * RLFrameSize + at;
        doubled.data.insert(where, *where);
        expectOnlyTrueFrames(doubled, 14, "byte " + std::to_string(at) + " of frame 10 doubled");

        // Both readings possible: the lost byte leaves the reader without its frames until
        // the line falls quiet.
        Stream blind = frames(40, 0x00);
        blind.data.erase(blind.data.begin() + 10 * RLFrameSize + at);
        blind.quietBefore = {0, size_t(30 * RLFrameSize - 1)};
        expectOnlyTrueFrames(blind, 31, "byte " + std::to_string(at) + " lost, then quiet");
    }
}

namespace {

// Frame n with the deformation's high and middle bytes given: force 409.6 + 0.1 (n + 32)
// counts, displacement 0.02 n mm; no other byte is 0x0D.
std::vector<uint8_t> plugFrame(int n, int deforHigh, int deforMiddle)
{
    return bytes({0x0D, 0x00, 0x10, 0x20 + n, deforHigh, deforMiddle, 0x00, 0x00, 0x00, 2 * n, 0x00});
}

} // namespace

// A plug pulled and put back while the controller streams: after the quiet gap the line
// resumes in the middle of a frame, where a data byte 0x0D starts a shifted frame.
TEST(RLFrameReaderTest, ALineResumedInsideAFrameNeverShowsAShiftedFrame)
{
    const RLLimits limits{6000, 500, 1000}; // ten times 600 kN, 50 mm and a travel of 100 mm
    // Every shifted frame starts and ends on 0x0D with force and deformation possible; only
    // its displacement (0x0D0010 counts, 8519.84 mm) cannot be.
    Stream shifted;
    for (int n = 0; n < 40; ++n) {
        const auto f = plugFrame(n, 0x0D, 0x00);
        shifted.data = shifted.data + f;
        shifted.truth.push_back(decodeRLFrame(f.data()));
    }
    shifted.data.erase(shifted.data.begin(), shifted.data.begin() + 4);
    shifted.quietBefore = {0};
    expectOnlyTrueFrames(shifted, 3, "displacement bound", limits);

    // One shifted frame possible in every value and followed by a 0x0D, the next one not:
    // the boundary after the gap holds only once two frames agree on it.
    Stream once;
    for (int n = 0; n < 40; ++n) {
        const auto f = plugFrame(n, 0x00, n < 2 ? 0x0D : 0x00);
        once.data = once.data + f;
        once.truth.push_back(decodeRLFrame(f.data()));
    }
    once.data.erase(once.data.begin(), once.data.begin() + 5);
    once.quietBefore = {0};
    expectOnlyTrueFrames(once, 5, "one shifted frame", limits);
}

TEST(RLFrameReaderTest, AQuietGapEndsAFrameAndTheReaderSaysWhenItHasNoFrames)
{
    RLFrameReader reader;
    EXPECT_FALSE(reader.inStep()) << "a new link has not found its frames";
    RLScan scan = reader.feed(SampleFrame.data(), SampleFrame.size());
    EXPECT_EQ(scan.frames, 0) << "a lone frame cannot be placed";
    EXPECT_EQ(reader.unplacedBytes(), 11u);

    // Quiet, half a frame, quiet: the half is dropped and the next byte starts a frame.
    reader.quietGap();
    EXPECT_TRUE(reader.inStep());
    EXPECT_EQ(reader.unplacedBytes(), 0u);
    reader.feed(FrameWithCR.data(), 5);
    EXPECT_EQ(reader.pending(), 5u);
    EXPECT_EQ(reader.quietGap().frames, 0);
    EXPECT_EQ(reader.pending(), 0u);
    reader.feed(SampleFrame.data(), 4);
    reader.feed(SampleFrame.data() + 4, 7);
    scan = reader.quietGap();
    ASSERT_EQ(scan.frames, 1) << "a frame split between reads is whole";
    EXPECT_EQ(scan.last.load, -50.0f);
    EXPECT_EQ(scan.last.defor, 0.001f);
    EXPECT_EQ(scan.last.stroke, -10.0f);

    // A frame whose value cannot be is dropped, and the reader looks for its frames again.
    reader.setLimits({100, 0});
    const auto big = bytes({0x0D, 0x00, 0x03, 0xE9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}); // 100.1
    reader.feed(big.data(), big.size());
    EXPECT_EQ(reader.feed(SampleFrame.data(), 1).frames, 0);
    EXPECT_FALSE(reader.inStep());

    // A frame with a 0x0D among its data, placed after a quiet gap, is one frame (decoded
    // once the frame after it agrees on the boundary).
    reader.reset();
    reader.quietGap();
    const auto data = FrameWithCR + FrameWithCR + bytes({0x0D});
    scan = reader.feed(data.data(), data.size());
    ASSERT_EQ(scan.frames, 2);
    EXPECT_EQ(scan.last.load, 10.0f);
    EXPECT_EQ(scan.last.defor, 0.3328f);
    EXPECT_EQ(scan.last.stroke, 2.0f);
}

TEST(RLFrameReaderTest, BlocksLargerThanTheBufferAreTakenWhole)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < 499; ++i)
        data = data + FrameWithCR;
    data = data + SampleFrame + bytes({0x0D, 0x00});
    RLFrameReader reader;
    reader.quietGap();
    const RLScan scan = reader.feed(data.data(), data.size());
    EXPECT_EQ(scan.frames, 500);
    EXPECT_EQ(scan.last.load, -50.0f);
    EXPECT_EQ(reader.pending(), 2u);

    // Without the quiet gap the repeated 0x0D of FrameWithCR leaves two ways to read the
    // stream: nothing is shown until SampleFrame tells them apart.
    RLFrameReader joined;
    const RLScan found = joined.feed(data.data(), data.size());
    EXPECT_EQ(found.frames, 2); // the last FrameWithCR and SampleFrame
    EXPECT_EQ(found.last.load, -50.0f);
}

TEST(LinkSilenceWatchTest, SaysOnceAfterTheLimitAndAgainOnlyAfterFramesCameBack)
{
    using namespace std::chrono_literals;
    LinkSilenceWatch watch(2s);
    const LinkSilenceWatch::Clock::time_point t0{};
    watch.heard(t0);
    EXPECT_FALSE(watch.fellSilent(t0 + 2s));
    EXPECT_TRUE(watch.fellSilent(t0 + 2001ms));
    EXPECT_FALSE(watch.fellSilent(t0 + 10s)) << "once";
    watch.heard(t0 + 11s);
    EXPECT_FALSE(watch.fellSilent(t0 + 12s));
    EXPECT_TRUE(watch.fellSilent(t0 + 13500ms));
}

TEST(MeterText, ValueFromSignAndFiveDigits)
{
    const struct
    {
        const char *text;
        std::optional<float> value;
    } cases[] = {
        {"#+05678\r", 5.678f},           {"#-12500xy\r", -12.5f},
        {"#+99999\r", 99.999f},          {"#-00001\r", -0.001f},
        {"noise#+00250ab\rmore", 0.25f}, {"\r#+05678", std::nullopt}, // CR before '#'
        {"#+05a78\r", std::nullopt},                                  // letter among the digits
        {"#05678\r", std::nullopt},                                   // no sign
        {"#+056\r78", std::nullopt},                                  // CR among the digits
        {"#+05678", std::nullopt},                                    // no CR yet
        {"+05678\r", std::nullopt},                                   // no '#'
        {"#+0567\r", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto v = parseMeterText(c.text, strlen(c.text));
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(MeterTextReaderTest, FramesSplitBetweenReadsAreJoined)
{
    MeterTextReader reader;
    EXPECT_EQ(reader.feed("#+056", 5), std::nullopt);
    EXPECT_EQ(reader.feed("78\r#-01", 7), 5.678f);
    EXPECT_EQ(reader.pending(), 4u) << "the next frame has begun";
    EXPECT_EQ(reader.feed("234\r", 4), -1.234f);
    EXPECT_EQ(reader.pending(), 0u);
    // A read that begins with the tail of a frame never seen whole still finds the next one.
    EXPECT_EQ(reader.feed("78\r#+00500\r", 11), 0.5f);
    EXPECT_EQ(reader.feed("garbage", 7), std::nullopt);
    EXPECT_EQ(reader.pending(), 0u);
}

TEST(MeterTextReaderTest, ABegunFrameThatNeverEndsIsDropped)
{
    MeterTextReader reader;
    const std::string longText = "#+" + std::string(70, '1');
    EXPECT_EQ(reader.feed(longText.data(), longText.size()), std::nullopt);
    EXPECT_EQ(reader.pending(), 0u);
    EXPECT_EQ(reader.feed("#+00100\r", 8), 0.1f);
}

TEST(RLCommands, SpeedPresetCaptionsSelectTheirCharacters)
{
    const std::pair<const char *, char> table[] = {
        {"0.05", 'B'}, {"0.1", 'C'}, {"0.2", 'E'}, {"0.5", 'F'}, {"1", 'G'},   {"2", 'M'},   {"5", 'N'},
        {"10", 'O'},   {"20", 'Q'},  {"50", 'R'},  {"100", 'V'}, {"200", 'W'}, {"500", 'X'},
    };
    for (const auto &[caption, command] : table)
        EXPECT_EQ(rlSpeedCommand(caption), command) << caption;
    for (const char *other : {"", "0.3", "1000", "1.0", "0.10"})
        EXPECT_EQ(rlSpeedCommand(other), std::nullopt) << other;
}

namespace {

// The main window's ports over pseudo-terminals: RLComm and CompressDeforComm on COM1,
// SlippageComm on COM2 (each test opens the ones it needs).
class SerialLinksOverPty : public ::testing::Test
{
protected:
    AnsweringMessageService messages;
    SYSPARA para{};
    PtyPair line1, line2;
    ComEnvironment com1{1, line1.slavePath()};
    ComEnvironment com2{2, line2.slavePath()};
    TComm rl, defor, slip;

    void SetUp() override
    {
        ASSERT_TRUE(line1.ok());
        ASSERT_TRUE(line2.ok());
        SysPara = &para;
        para.CardType = 7;
        RLComm = &rl;
        CompressDeforComm = &defor;
        SlippageComm = &slip;
        slip.SetCommPort(TComPortNumber::pnCOM2);
        fLoadValue = 1.5f;
        fDeforValue = 2.5f;
        fStrokeValue = 3.5f;
    }
    void TearDown() override
    {
        RLComm = CompressDeforComm = SlippageComm = nullptr;
        SysPara = nullptr;
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    }

    static void deliver(PtyPair &line, TComm &comm, const QByteArray &data)
    {
        const int before = comm.ReadInDataCount();
        ASSERT_TRUE(line.send(data));
        ASSERT_TRUE(waitForInput(comm.Device(), before + int(data.size())));
    }
};

} // namespace

TEST_F(SerialLinksOverPty, ControllerFramesReachTheLiveValues)
{
    decodeRLFrames(); // no port open: nothing
    EXPECT_EQ(fLoadValue.load(), 1.5f);

    rl.SetPortOpen(true);
    deliver(line1, rl, block(FrameWithCR + SampleFrame));
    decodeRLFrames(); // the first frame is placed by the second
    EXPECT_EQ(fLoadValue.load(), 10.0f);
    decodeRLFrames(); // nothing waiting: the line is quiet after the second frame
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    EXPECT_EQ(fDeforValue.load(), 0.001f);
    EXPECT_EQ(fStrokeValue.load(), -10.0f);

    // Half a frame changes nothing; its rest completes it.
    deliver(line1, rl, block(FrameWithCR).left(5));
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    deliver(line1, rl, block(FrameWithCR).mid(5));
    decodeRLFrames();
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), 10.0f);
    EXPECT_EQ(fDeforValue.load(), 0.3328f);
    EXPECT_EQ(fStrokeValue.load(), 2.0f);

    // A read that finds the line quiet in the middle of a frame drops its head.
    deliver(line1, rl, block(SampleFrame).left(5));
    decodeRLFrames();
    decodeRLFrames();
    deliver(line1, rl, block(SampleFrame).mid(5));
    decodeRLFrames();
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), 10.0f);
}

TEST_F(SerialLinksOverPty, AReopenedLinkForgetsTheUnfinishedFrame)
{
    rl.SetPortOpen(true);
    deliver(line1, rl, block(FrameWithCR).left(3));
    decodeRLFrames();
    rl.SetPortOpen(false);
    rl.SetPortOpen(true);
    decodeRLFrames(); // quiet since the port opened
    deliver(line1, rl, block(SampleFrame));
    decodeRLFrames();
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    EXPECT_EQ(fStrokeValue.load(), -10.0f);
}

namespace {

std::chrono::steady_clock::time_point testNow;
std::chrono::steady_clock::time_point testClock()
{
    return testNow;
}

// Takes the latched link faults and the messages they showed.
QStringList takeLinkFaults(AnsweringMessageService &messages)
{
    ShowSerialLinkFaults();
    const QStringList texts = messages.texts();
    messages.shown.clear();
    return texts;
}

} // namespace

TEST_F(SerialLinksOverPty, ALinkThatFallsSilentOrLosesItsFramesSaysSoOnce)
{
    using namespace std::chrono_literals;
    takeLinkFaults(messages);
    testNow = std::chrono::steady_clock::time_point{} + 1h;
    const ScopedValue clock(SetSerialLinkClock, testClock);

    rl.SetPortOpen(true);
    decodeRLFrames();
    testNow += 1900ms;
    deliver(line1, rl, block(FrameWithCR + FrameWithCR + SampleFrame));
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), 10.0f);
    testNow += 1900ms;
    decodeRLFrames(); // the last frame, placed by the quiet line
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    EXPECT_TRUE(takeLinkFaults(messages).isEmpty());

    testNow += 2100ms;
    decodeRLFrames();
    decodeRLFrames();
    EXPECT_EQ(takeLinkFaults(messages),
              QStringList({QString::fromUtf8("测控器没有数据，力、变形和位移不再更新!")}));
    EXPECT_EQ(fLoadValue.load(), -50.0f) << "no value is invented";
    testNow += 5s;
    decodeRLFrames();
    EXPECT_TRUE(takeLinkFaults(messages).isEmpty()) << "said once";

    // Bytes that never make a frame: the link says it cannot find its frames, once.
    const QByteArray noise(RLUnplacedLimit + 1, '\x00');
    deliver(line1, rl, noise);
    decodeRLFrames();
    deliver(line1, rl, noise);
    decodeRLFrames();
    EXPECT_EQ(takeLinkFaults(messages),
              QStringList({QString::fromUtf8("测控器数据帧无法定位，已丢弃，力、变形和位移不再更新!")}));

    // The deformation meter (on the same line), silent after a text.
    rl.SetPortOpen(false);
    defor.SetPortOpen(true);
    deliver(line1, defor, "#+05678\r");
    readSerialMeters(false);
    testNow += 3s;
    readSerialMeters(false);
    readSerialMeters(false);
    EXPECT_EQ(takeLinkFaults(messages), QStringList({QString::fromUtf8("变形仪没有数据，变形不再更新!")}));
    deliver(line1, defor, "#+05679\r");
    readSerialMeters(false);
    testNow += 3s;
    readSerialMeters(false);
    EXPECT_EQ(takeLinkFaults(messages).size(), 1) << "again after texts came back";
}

// A USB adapter pulled out leaves the port open but every read failing: the live values
// freeze, and the link says so as a silent one does.
TEST_F(SerialLinksOverPty, AnOpenPortWhoseReadsFailSaysItIsSilent)
{
    using namespace std::chrono_literals;
    takeLinkFaults(messages);
    testNow = std::chrono::steady_clock::time_point{} + 2h;
    const ScopedValue clock(SetSerialLinkClock, testClock);

    rl.SetPortOpen(true);
    deliver(line1, rl, block(FrameWithCR + SampleFrame));
    decodeRLFrames();
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    // Reads of a folder fail (EISDIR): the descriptor stays open, nothing can be read.
    const int unreadable = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(unreadable, 0);
    ASSERT_GE(::dup2(unreadable, rl.Device().handle()), 0);
    ::close(unreadable);
    char probe;
    ASSERT_LT(rl.Device().read(&probe, 1), 0);
    ASSERT_TRUE(rl.Device().isOpen());

    decodeRLFrames();
    testNow += 2100ms;
    decodeRLFrames();
    EXPECT_EQ(takeLinkFaults(messages),
              QStringList({QString::fromUtf8("测控器没有数据，力、变形和位移不再更新!")}));
    EXPECT_EQ(fLoadValue.load(), -50.0f) << "no value is invented";
    rl.SetPortOpen(false);
}

TEST_F(SerialLinksOverPty, MetersFeedDeformationAndSlip)
{
    readSerialMeters(true); // both closed: nothing
    EXPECT_EQ(fDeforValue.load(), 2.5f);
    EXPECT_EQ(fStrokeValue.load(), 3.5f);

    defor.SetPortOpen(true);
    slip.SetPortOpen(true);
    deliver(line1, defor, "#+05678\r");
    deliver(line2, slip, "#-00250ab\r");
    readSerialMeters(false);
    EXPECT_EQ(fDeforValue.load(), 5.678f);
    EXPECT_EQ(fStrokeValue.load(), 3.5f) << "the slip meter is read only with SlippageStroke";
    readSerialMeters(true);
    EXPECT_EQ(fStrokeValue.load(), -0.25f);

    deliver(line1, defor, "#+1x000\r");
    readSerialMeters(true);
    EXPECT_EQ(fDeforValue.load(), 5.678f) << "a garbled text changes nothing";
}

TEST_F(SerialLinksOverPty, MeterZeroGoesOutOnlyWhileOpen)
{
    EXPECT_FALSE(sendMeterZero(&defor));
    EXPECT_FALSE(sendMeterZero(nullptr));
    defor.SetPortOpen(true);
    EXPECT_TRUE(sendMeterZero(&defor));
    EXPECT_EQ(line1.receive(1), "C");
}

TEST_F(SerialLinksOverPty, EachActionSendsItsCharacterToTheController)
{
    rl.SetPortOpen(true);
    const std::pair<char, char> actions[] = {
        {RLCommandStart, 'A'},         {RLCommandStop, 'T'},      {RLCommandUp, 'U'},
        {RLCommandDown, 'D'},          {RLCommandZeroLoad, 'L'},  {RLCommandZeroDefor, 'H'},
        {RLCommandZeroStroke, 'S'},    {RLCommandResetPeak, 'P'}, {RLCommandDeforTaken, 'I'},
        {RLCommandDeforRefitted, 'K'}, {RLCommandTension, 'Z'},   {RLCommandCompression, 'Y'},
    };
    for (const auto &[command, byte] : actions) {
        EXPECT_TRUE(sendRLCommand(command));
        EXPECT_EQ(line1.receive(1), QByteArray(1, byte)) << "one byte per command, in order";
    }
}

TEST_F(SerialLinksOverPty, ControllerCommandsOnlyForSerialControllersOnAnOpenPort)
{
    EXPECT_FALSE(sendRLCommand(RLCommandStart)) << "port closed";
    rl.SetPortOpen(true);
    for (int card : {0, 1, 3, 4, 5, 9}) {
        para.CardType = card;
        EXPECT_FALSE(sendRLCommand(RLCommandStart)) << card;
    }
    for (int card : {6, 8}) {
        para.CardType = card;
        EXPECT_TRUE(sendRLCommand(card == 6 ? RLCommandUp : RLCommandDown));
    }
    // Anything sent for the other card types would have come first.
    EXPECT_EQ(line1.receive(2), "UD");
    SysPara = nullptr;
    EXPECT_FALSE(sendRLCommand(RLCommandStop));
}

namespace {

bool alwaysMoving()
{
    return true;
}

} // namespace

// While the machine moves the faults are notices that wait for nobody: one
// stands at a time, the others stay latched and follow, in their order, each
// once the one before is closed.
TEST(SerialLinkFaults, OneNoticeStandsAtATime)
{
    AnsweringMessageService messages;
    const ScopedValue condition(SetInformAsNotice, &alwaysMoving);
    RaiseSerialLinkFault(SerialLinkFault::SlipMeterSilent);
    RaiseSerialLinkFault(SerialLinkFault::ControllerSilent);
    const SerialLinkFault order[] = {SerialLinkFault::ControllerSilent, SerialLinkFault::SlipMeterSilent};
    for (const SerialLinkFault fault : order) {
        EXPECT_EQ(ShowSerialLinkFaults(), 1);
        EXPECT_EQ(ShowSerialLinkFaults(), 0); // the timer again, the notice still standing
        ASSERT_EQ(messages.texts(), QStringList{SerialLinkFaultText(fault)});
        EXPECT_TRUE(messages.shown[0].notice);
        EXPECT_FALSE(SerialLinkFaultPending(fault));
        messages.shown.clear();
        ASSERT_EQ(StandingNotices(SerialLinkFaultText(fault)).size(), 1u);
        CloseNotices(SerialLinkFaultText(fault));
    }
    EXPECT_EQ(ShowSerialLinkFaults(), 0);
}
