/*
 * Hands out the one shared set of board callbacks, created on first use.
 */
#include "kovratest/shell/DataBoardCommands.h"

DataBoardCommands &dataBoardCommands()
{
    static DataBoardCommands commands;
    return commands;
}
