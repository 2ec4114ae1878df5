#pragma once
// After each test, compares the hooks and globals that tests replace (the
// data boards' RunModal and clock, the message service, the programs' global
// objects, the settings records, the environment, the current folder ...)
// with what they were when the test started, and fails the test that left
// one changed, naming it. A later test in the same process would otherwise
// run with the earlier one's hook: wrong results, or a wait for ever.

// Adds the check to the tests' listeners (after the result printer).
void AddLeftStateCheck();
