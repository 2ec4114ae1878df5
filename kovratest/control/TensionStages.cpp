#include "kovratest/control/TensionStages.h"

void CheckTensionStages() {}
