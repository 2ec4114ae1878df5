#include "kovratest/machine/SerialLinks.h"

#include "common/SysPara.h"
#include "kovratest/machine/Comm.h"
#include "platform/MessageBox.h"
#include "platform/PtyPair.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(RLFrameScan, LastWholeFrameOfABlockWins)
{
    const auto data = bytes({0x41, 0x42}) + FrameWithCR + SampleFrame;
    const RLScan scan = scanRLFrames(data.data(), data.size());
    EXPECT_EQ(scan.frames, 2);
    EXPECT_EQ(scan.last.load, -50.0f);
    EXPECT_EQ(scan.pendingFrom, data.size());
}

TEST(RLFrameScan, ShortTailIsLeftPendingAndEarlierFramesStand)
{
    const auto data = SampleFrame + bytes({0x0D, 0x12, 0x34});
    const RLScan scan = scanRLFrames(data.data(), data.size());
    EXPECT_EQ(scan.frames, 1);
    EXPECT_EQ(scan.last.stroke, -10.0f);
    EXPECT_EQ(scan.pendingFrom, 11u);

    const auto none = bytes({0x01, 0x02, 0x03});
    const RLScan empty = scanRLFrames(none.data(), none.size());
    EXPECT_EQ(empty.frames, 0);
    EXPECT_EQ(empty.pendingFrom, 3u) << "bytes before any frame start are noise";
}

TEST(RLFrameScan, ACarriageReturnInsideAFrameStartsNoSecondDecode)
{
    // Ten bytes follow the 0x0D in the deformation field: enough for a misaligned frame.
    const auto data = FrameWithCR + bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    const RLScan scan = scanRLFrames(data.data(), data.size());
    EXPECT_EQ(scan.frames, 1);
    EXPECT_EQ(scan.last.load, 10.0f);
    EXPECT_EQ(scan.last.defor, 0.3328f);
    EXPECT_EQ(scan.last.stroke, 2.0f);
}

TEST(RLFrameReaderTest, AFrameSplitBetweenReadsIsDecodedWhenWhole)
{
    RLFrameReader reader;
    RLScan scan = reader.feed(SampleFrame.data(), 4);
    EXPECT_EQ(scan.frames, 0);
    EXPECT_EQ(reader.pending(), 4u);
    scan = reader.feed(SampleFrame.data() + 4, 7);
    EXPECT_EQ(scan.frames, 1);
    EXPECT_EQ(scan.last.load, -50.0f);
    EXPECT_EQ(reader.pending(), 0u);

    reader.feed(SampleFrame.data(), 3);
    reader.reset();
    scan = reader.feed(FrameWithCR.data(), FrameWithCR.size());
    EXPECT_EQ(scan.frames, 1);
    EXPECT_EQ(scan.last.load, 10.0f);
}

TEST(RLFrameReaderTest, BlocksLargerThanTheBufferAreTakenWhole)
{
    std::vector<uint8_t> data;
    for (int i = 0; i < 499; ++i)
        data = data + FrameWithCR;
    data = data + SampleFrame + bytes({0x0D, 0x00});
    RLFrameReader reader;
    const RLScan scan = reader.feed(data.data(), data.size());
    EXPECT_EQ(scan.frames, 500);
    EXPECT_EQ(scan.last.load, -50.0f);
    EXPECT_EQ(reader.pending(), 2u);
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
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    EXPECT_EQ(fDeforValue.load(), 0.001f);
    EXPECT_EQ(fStrokeValue.load(), -10.0f);

    // Half a frame changes nothing; its rest completes it on the next decode.
    deliver(line1, rl, block(FrameWithCR).left(5));
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    decodeRLFrames(); // nothing new
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    deliver(line1, rl, block(FrameWithCR).mid(5));
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), 10.0f);
    EXPECT_EQ(fDeforValue.load(), 0.3328f);
    EXPECT_EQ(fStrokeValue.load(), 2.0f);
}

TEST_F(SerialLinksOverPty, AReopenedLinkForgetsTheUnfinishedFrame)
{
    rl.SetPortOpen(true);
    deliver(line1, rl, block(FrameWithCR).left(3));
    decodeRLFrames();
    rl.SetPortOpen(false);
    rl.SetPortOpen(true);
    deliver(line1, rl, block(SampleFrame));
    decodeRLFrames();
    EXPECT_EQ(fLoadValue.load(), -50.0f);
    EXPECT_EQ(fStrokeValue.load(), -10.0f);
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
