#pragma once
// Whose results the data board's shown row holds.

// No test runs or waits on the shown row, it holds no stored curve and none
// is in memory (a results record a save wrote, or 已完成, changes nothing):
// the results typed into it are its own. The show takes them back from the
// row's columns, what they compute follows them, and an Enter computes only
// from what was typed: a value looked up on a curve is none, and a result
// with nothing to compute it from keeps what the operator typed.
bool ShownRowResultsAreTyped();
