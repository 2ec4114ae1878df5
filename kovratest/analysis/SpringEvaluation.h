#pragma once
// The end-of-test evaluation of spring (machine type 5) and torsion-spring
// (machine type 6) tests: the rated value, limits and measured value of each
// of the ten rated points, a judgement of each point against its limits, the
// stiffness of the nine segments between points and, for springs, the
// initial tension and free height, as the texts of the record's columns in
// the order they are written.
//
// Everything is written in the boards' units, N and N·m: the control program
// holds rated forces and force limits in kN and torques in kN·m, a recorded
// torque is in the force channel's unit; those are converted first.

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

constexpr uint32_t AllSpringPointsRecorded = (1u << 10) - 1;

// The spring-point arrays, entry i for rated point i + 1, as the control core
// leaves them at the end of a test (program units).
struct SpringPointValues
{
    float ratedForce[10]{}, ratedHeight[10]{}, ratedDefor[10]{};
    float actualForce[10]{}, actualHeight[10]{}, actualDefor[10]{};
    float forceUp[10]{}, forceDown[10]{};
    float heightUp[10]{}, heightDown[10]{};
    float deforUp[10]{}, deforDown[10]{};
    // The points whose actual values the test recorded, bit i for entry i;
    // values made up whole are all recorded.
    uint32_t recorded = AllSpringPointsRecorded;
};

// The arrays as the control core holds them now, with the points the last
// test recorded.
SpringPointValues CurrentSpringPoints();

using ColumnTexts = std::vector<std::pair<QString, QString>>;

// Judgement of a measured value against its band: at or above the upper
// limit "强", above the lower one "合格", otherwise "弱".
QString SpringJudgement(double measured, double up, double down);

// Spring machine: the columns of SpringTestMode (1, 2, 3; any other value as
// 0). `初拉力` and `自由高度` follow only when `分段刚度1` has a value. A point
// not recorded has its actual value and judgement written empty, and no
// stiffness on either side; its rated value and limits are written all the same.
ColumnTexts SpringEvaluationColumns(int32_t springTestMode, const SpringPointValues &points, float freeHeight);

// Torsion-spring machine: 1 the angle is given and the torque measured, any
// other value the torque is given. `recordedTorqueInNewtonMetres`: the force
// channel gives N·m (a load sensor of 5 or less), otherwise kN·m.
ColumnTexts TorsionSpringEvaluationColumns(int32_t springTestMode, const SpringPointValues &points,
                                           bool recordedTorqueInNewtonMetres);

// Every column an evaluation writes into a row of the test type's table,
// whatever the mode and the values: the spring's (101), the torsion
// spring's (102); none for any other type.
std::vector<QString> SpringEvaluationColumnNames(int32_t testType);
// Of those, the ones the test measures or judges (the measured values, the
// judgements, the stiffnesses), not the rated values, limits, free height
// and initial tension, which are the row's inputs.
std::vector<QString> SpringEvaluationResultColumnNames(int32_t testType);

class RecordSet;

// Writes the texts into the current row of the open set and posts it (with
// `post` false, leaves the row in edit state as the result writers leave
// theirs). Nothing while the set is closed or has no current row. When the
// set lacks one of the columns (another test type's table is open) nothing is
// written and the operator is told; a failure while writing or posting
// cancels the whole edit and is reported. True when the row was written (and
// posted if asked).
bool WriteEvaluationRow(RecordSet *set, const ColumnTexts &columns, const QString &testName,
                        bool post = true);
