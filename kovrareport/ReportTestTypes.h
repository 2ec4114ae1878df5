#pragma once
// The thirteen test types the report program knows, in the order of its
// test-type list, and the texts of the specimen items built from them.
//
// The program numbers springs 200 and torsion springs 201 where KovraTest has
// 101 and 102; those two codes never leave this program. The specimen table of
// a type is KovraTest's table of the same test (TestTypes in common/CodeTables),
// so both programs read one table per test.

#include <QString>

#include <array>
#include <cstdint>

namespace kovrareport {

struct ReportTestType
{
    const char *listText; // entry of the test-type list
    int32_t code;         // this program's code
    int32_t testCode;     // KovraTest's code of the same test
    const char *prefix;   // begins every specimen item of the type
    const char *officeId; // begins every office placeholder of the type
};

extern const std::array<ReportTestType, 13> ReportTestTypes;

// The row of a code of this program; null for a code the table does not hold.
const ReportTestType *ReportTestTypeOf(int32_t code);
// The specimen table of a code of this program; empty for an unknown code.
QString ReportSpecimenTable(int32_t code);

// What identifies a chosen specimen. The list items keep it beside their text,
// so a batch or number holding "-" still finds its own row.
struct SpecimenKey
{
    int32_t code = 0;
    QString batch;
    QString number;
};

// prefix + "-" + batch + "-" + number, e.g. "■抗拉-A7-3".
QString SpecimenItemText(const SpecimenKey &key);

// The item text read back, as the office placeholders and older lists expect:
// the code of the first row in table order whose prefix occurs anywhere in the
// text (0 for none); the text between the first and the second "-"; everything
// after the second "-". A batch holding "-" reads back wrongly, which is why
// no query takes its values from these.
int32_t TestTypeOfItemText(const QString &item);
QString BatchOfItemText(const QString &item);
QString NumberOfItemText(const QString &item);

} // namespace kovrareport
