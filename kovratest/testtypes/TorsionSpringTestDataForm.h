#pragma once
// The data board of the torsion-spring performance test (test type 102,
// table TorsionSpring): the spring data, two test methods of ten rated points
// (the tabs follow the method; the evaluation follows the control program),
// and the winding direction (LoadDirection and the main caption). Its edits
// have no handlers; 初拉力 is carried over without a control.

#include "kovratest/testtypes/SpringBoards.h"

class TTorsionSpringTestData : public TSpringBoard
{
    Q_OBJECT
public:
    explicit TTorsionSpringTestData(QWidget *parent = nullptr);
    ~TTorsionSpringTestData() override;

    // The tabs of the row's method; nothing is stored.
    void DBComboBox1_9Change() override;
    // The operator's pick of the direction, and a row shown with one:
    // LoadDirection (1 左旋, 2 右旋) and the main caption.
    void DBComboBox1_8Change() override;

protected:
    void StatusOfOpenSet() override;
};

extern TTorsionSpringTestData *TorsionSpringTestData;
