#pragma once
// The data board of the metal cupping test (test type 17, table
// MetalsCupping): the sheet, tool and lubricant of a specimen, the standard
// (the system's cupping variant Type, also in the main caption) and the
// cupping value, measured at the end of a test or typed with Enter.

#include "kovratest/testtypes/DataBoardFrame.h"

#include <optional>

class TMetalsCuppingTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TMetalsCuppingTestData(QWidget *parent = nullptr);
    ~TMetalsCuppingTestData() override;

    QDateEdit *DateTimePicker1_4;
    DbComboBox *DBComboBox1_7;

    // The standard: Type from the list's index (none keeps it), then the
    // main caption on the machines that name this test.
    void DBComboBox1_7Change();
    // Enter in 杯突值 (or the value taken without it): the typed value into
    // the row (posted) and, unless a test or a return runs on it, into
    // fCuppingValue; a text that is no number leaves the stored value
    // (throws EConvertError).
    void DBEdit1_15Enter();

    // The main caption of the cupping test with the standard named; none
    // on the machine types whose caption no test changes (4 to 6).
    static std::optional<QString> CuppingCaption(const QString &standard);
    // The main caption the switch to a test type writes, with the test text
    // given; set by the program's wiring (no caption without it).
    static std::function<std::optional<QString>(int32_t code, const char *testText)> SwitchCaptionOf;

protected:
    // The date quietly; the row as every board reads it (no area, no gauge length).
    void ReadShownInputs() override
    {
        ReadDateQuietly();
        ReadShownSpecimen();
    }
    void QuickNewStarting() override;
    void QuickNewDone() override;
    void StatusOfOpenSet() override;
};

extern TMetalsCuppingTestData *MetalsCuppingTestData;
