/*
 * Checks two substitutes for port access: one that records writes and plays back prepared reads,
 * and one that does nothing. Writes go to a log that can be taken away and to a last byte per
 * port, while reads use up queued bytes before falling back to the set value.
 */
#include "platform/PortIo.h"

#include <gtest/gtest.h>

using Writes = std::vector<SimulatedPortIo::Write>;

TEST(SimulatedPortIo, RecordsEveryWriteInOrderAndKeepsTheLastBytePerPort)
{
    SimulatedPortIo card;
    card.outb(0x301, 0x12);
    card.outb(0x300, 0xE0);
    card.outb(0x301, 0x32);
    EXPECT_EQ(card.writes(), (Writes{{0x301, 0x12}, {0x300, 0xE0}, {0x301, 0x32}}));
    EXPECT_EQ(card.lastWritten(0x301), 0x32);
    EXPECT_EQ(card.lastWritten(0x302), 0);

    EXPECT_EQ(card.takeWrites().size(), 3u);
    EXPECT_TRUE(card.writes().empty());
    EXPECT_EQ(card.lastWritten(0x300), 0xE0); // the register file outlives the log
}

TEST(SimulatedPortIo, ReadsGiveTheScriptFirstThenTheSetValue)
{
    SimulatedPortIo card;
    EXPECT_EQ(card.inb(0x305), 0);
    card.setRead(0x305, 0x80);
    card.scriptReads(0x305, {0x00, 0x01});
    card.scriptReads(0x305, {0x02});
    EXPECT_EQ(card.inb(0x305), 0x00);
    EXPECT_EQ(card.inb(0x305), 0x01);
    EXPECT_EQ(card.inb(0x305), 0x02);
    EXPECT_EQ(card.inb(0x305), 0x80);
    EXPECT_EQ(card.inb(0x304), 0); // scripts are per port
    // Five is the read before anything was prepared, three scripted ones and the fallback; port
    // 0x304 has its own count.
    EXPECT_EQ(card.readCount(0x305), 5);

    card.outb(0x300, 1);
    card.reset();
    EXPECT_EQ(card.inb(0x305), 0);
    EXPECT_EQ(card.readCount(0x305), 1);
    EXPECT_TRUE(card.writes().empty());
}

TEST(NullPortIo, ReadsZeroAndSwallowsWrites)
{
    NullPortIo none;
    none.outb(0x302, 0xFF);
    EXPECT_EQ(none.inb(0x302), 0);
}
