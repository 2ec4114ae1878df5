#include "LeftStateCheck.h"
#include "UnansweredDialogGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmapCache>

#include <cstdlib>

namespace {

// A shard's process (see run-shard.sh) is told its share through the
// environment. By the time the environments are set up the share is chosen,
// so it is dropped here: a test that starts this binary again as a child, with
// a filter of its own, must not have the child pick a share of that filter.
class ShardEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_STATUS_FILE");
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Widget tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt's pixmap cache keeps what the style drew under keys made of the
    // widget's palette, state and size, and its index of keys keeps a key
    // until that very key is looked up or removed, even once its picture is
    // dropped or the cache is cleared. Every test makes new widgets with new
    // palettes, so the index would grow by hundreds of keys a test, tens of
    // megabytes over the process that every later test carries. A cache of
    // no size keeps no picture and so no key.
    QPixmapCache::setCacheLimit(0);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardEnvironment);
    AddLeftStateCheck();
    const UnansweredDialogGuard dialogs;
    return RUN_ALL_TESTS();
}
