#pragma once
// The shared records the main window creates at start: SYSPARA, ANALYSISPARA,
// REPORTPARA, TESTPARAMETER and the four LED frames of the value boards.

#include "common/LedDigits.h"

#include <QString>

extern LEDFRAME *LoadLedFrame;   // force
extern LEDFRAME *DeforLedFrame;  // deformation
extern LEDFRAME *StrokeLedFrame; // displacement
extern LEDFRAME *PeakLedFrame;   // force peak

// Creates every record not created yet, fresh (zero-filled). Empty text on
// success, else the message the start-up shows before it ends: the memory of
// the machine could not hold them.
QString AllocateMainRecords();
// Frees them all, and the results record; the program calls it after every
// form is gone.
void ReleaseMainRecords();

inline const QString RecordsMemoryText = QStringLiteral("内存不够！试验结果\r\n关闭无用程序!");
inline const QString TestParaMemoryText = QStringLiteral("内存不够!");
