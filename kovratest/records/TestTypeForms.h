#pragma once
// The forms of the specimen records per test type: the tab sheet of the
// new-specimen dialog and the data board that shows the type's record set.
// Names, tables and test names are in TestTypes (common/CodeTables).

#include <array>
#include <cstdint>

struct TestTypeForms
{
    int32_t code;
    const char *sheet;        // tab sheet of TNewTable
    const char *board;        // data board class
    const char *boardPointer; // its global pointer
};

extern const std::array<TestTypeForms, 21> TestTypeFormTable;
// FindCode(TestTypeFormTable, code) gives the row of a code (common/CodeTables.h).
