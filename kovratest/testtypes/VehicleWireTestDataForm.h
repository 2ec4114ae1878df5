#pragma once
// The data board of the vehicle wiring-harness connector test (test type 9,
// table VehicleWire). Its first tool button makes a new specimen set through
// the dialog and its menu item the quick-new row; it carries nothing over.

#include "kovratest/testtypes/DataBoardFrame.h"

class DbComboBox;
class DbEdit;
class QDateEdit;

class TVehicleWireTestData : public TDataBoardFrame
{
    Q_OBJECT
public:
    explicit TVehicleWireTestData(QWidget *parent = nullptr);
    ~TVehicleWireTestData() override;

    QDateEdit *DateTimePicker1_3;
    DbComboBox *DBComboBox1_5;
    // The frame's first button and menu item, swapped.
    QToolButton *NewToolButton;
    QAction *QuickNewSubMenu;

    void NewToolButtonClick() { NewSubMenuClick(); }
    void QuickNewSubMenuClick() { QuickNewToolButtonClick(); }
    // Enter in 面积 (7) or 导体附件最大力 (8): the strength, then the
    // method's column written from the maximum force.
    void RecalculateStrength(int edit);

protected:
    void ReadSpecimenInputs() override;
    SpecimenSizes RowSizes(const RowCells &cells) const override;
    std::vector<std::pair<QString, QString>> AppendedColumns() const override;
    void QuickNewDone() override;
};

extern TVehicleWireTestData *VehicleWireTestData;
