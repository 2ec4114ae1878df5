#pragma once
// What paging and quitting ask of the data board of a test type: move to the
// previous or next record, save the test into the open record. The data-board
// frame fills these in; left empty, a board does nothing.

#include <cstdint>
#include <functional>

struct DataBoardCommands
{
    std::function<void(int32_t testType)> findPrior; // FindPriorSpeedBtnClick
    std::function<void(int32_t testType)> findNext;  // FindNextSpeedBtnClick
    std::function<void(int32_t testType)> save;      // SaveToolButtonClick
};

DataBoardCommands &dataBoardCommands();
