#pragma once
// Whose results the data board's shown row holds.

// No test runs or waits on the shown row and it holds no results record:
// the results typed into it are its own, what they compute follows them
// and no Enter puts a curve's result in their place.
bool ShownRowKeepsTypedResults();
