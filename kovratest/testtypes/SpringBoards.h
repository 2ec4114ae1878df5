#pragma once
// What the spring and torsion-spring boards share: the header (batch to test
// method), the page control with the tab of spring data always shown and,
// per test method, a tab of preset values (rated value, upper and lower
// limit of ten points) and a tab of results (ten actual values with their
// judgement, nine segment stiffnesses), all built from one method table. The
// method switch shows the two tabs of the current method; it runs after
// every change of the record set or the row.

#include "kovratest/testtypes/DataBoardFrame.h"

#include <array>
#include <vector>

class DbText;
class QTabWidget;

inline constexpr int SpringPointCount = 10;

struct SpringMethod
{
    const char *item; // the 试验方法 text, in list order
    const char *presetTab, *rated, *ratedUnit, *upper, *lower, *limitUnit;
    const char *resultTab, *actual, *actualUnit;
};

struct SpringParaRow
{
    const char *column;
    const char *caption;
    const char *hint = nullptr;
};

// The rows of the spring-data tab; the torsion spring has no free height and
// no initial tension.
std::vector<SpringParaRow> SpringParaRows(bool freeHeightAndInitialTension);

struct SpringBoardLayout
{
    const char *kindItems; // DBComboBox1_8, '|' between the items
    std::vector<SpringParaRow> para;
    std::vector<SpringMethod> methods;
    const char *stiffnessUnit;
};

class TSpringBoard : public TDataBoardFrame
{
    Q_OBJECT
public:
    QDateEdit *DateTimePicker1_3;
    DbComboBox *DBComboBox1_8, *DBComboBox1_9;
    QTabWidget *PageControl;
    QWidget *SpringParaTabSheet;

    // The method switch (each board's own rule).
    virtual void DBComboBox1_9Change() = 0;
    // The manner of DBComboBox1_8 in force, as its pick puts it (each board's own).
    virtual void DBComboBox1_8Change() = 0;

    // A tab by its objectName, and the data-aware control of a column on it.
    QWidget *TabSheet(const char *name) const;
    DbEdit *EditOn(const char *tab, const QString &column) const;
    DbText *TextOn(const char *tab, const QString &column) const;
    // The preset and result tabs of method i shown (any i outside the table: method 0), the others hidden.
    void ShowMethodTabs(int i);
    const std::vector<SpringMethod> &Methods() const { return layout_.methods; }

protected:
    TSpringBoard(int32_t testType, const SpringBoardLayout &layout, QWidget *parent);

    // Quick new works in the first method; the switch follows every row
    // after, and so does the manner in force where the row names one, but
    // not while a test runs: it keeps the manner it began with.
    void QuickNewStarting() override;
    void RecordSetChanged() override;

private:
    QWidget *addTab(const char *name, const QString &caption);
    void buildPreset(const SpringMethod &method);
    void buildResult(const SpringMethod &method);

    const SpringBoardLayout &layout_;
};

// The control panel's hand-over after a program wrote the test manner and
// method into the open row: the method switch of the machine's board.
void RunSpringMethodSwitch(int32_t machineType);
