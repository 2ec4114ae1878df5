#pragma once
// Whose results the data board's shown row holds.

// No test runs or waits on the shown row and it holds no results record:
// the results typed into it are its own, what they compute follows them
// and no Enter puts a curve's result in their place.
bool ShownRowKeepsTypedResults();

// The same with no curve in memory: nothing measured stands behind the
// row's results. An Enter there computes only from what was typed: a value
// looked up on a curve is none, and a result with nothing to compute it from
// keeps what the operator typed.
bool ShownRowResultsAreTyped();
