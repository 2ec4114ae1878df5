#pragma once
// Tick tests: each test runs on a fresh TickMachine.

#include "TickMachine.h"

#include <gtest/gtest.h>

class TickFixture : public ::testing::Test, public TickMachine
{
};
