#pragma once
// The data board of the spring performance test (test type 101, table
// Spring): the spring data, four test methods of ten rated points each (the
// method is the control's SpringTestMode), the spring kind (SpringTCMode and
// the main caption), and the look-up of an actual value on the loaded curve
// when a rated force (method 1) or a rated deformation (method 3) is entered.

#include "kovratest/testtypes/SpringBoards.h"

class TSpringTestData : public TSpringBoard
{
    Q_OBJECT
public:
    explicit TSpringTestData(QWidget *parent = nullptr);
    ~TSpringTestData() override;

    DbEdit *DBEdit1_12; // 自由高度
    // 额定力值N of method 1 (DBEdit1_54a ...) and 额定变形N of method 3 (DBEdit1_114a ...).
    std::array<DbEdit *, SpringPointCount> RatedForceEdits{}, RatedDeforEdits{};

    // The tabs of the row's method and SpringTestMode (-1: none chosen).
    void DBComboBox1_9Change() override;
    // The operator's pick of the kind, and a row shown with one: SpringTCMode
    // (2 压缩, 1 拉伸) and the main caption.
    void DBComboBox1_8Change() override;

    // The method of a 试验方法 text: the board's item or the new-specimen
    // dialog's text of the same method; -1 for any other text.
    static int MethodOfText(const QString &text);

protected:
    // The free height and the rated forces and deformations the analysis
    // reads (the spring machine's evaluation takes its own from the program).
    void ReadSpecimenInputs() override;
};

extern TSpringTestData *SpringTestData;
