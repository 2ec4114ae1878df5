#pragma once
// "断后截面尺寸": the dimensions of the smallest cross-section after fracture
// give Su as they are typed; OK recomputes Z and writes both into the row.
// One instance lives from start-up to the end (the global CalculateSu), so
// the dimensions typed stay for the next showing.

#include <QDialog>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TCalculateSu : public QDialog
{
    Q_OBJECT
public:
    explicit TCalculateSu(QWidget *parent = nullptr);
    ~TCalculateSu() override;

    QLabel *SampleLWLabel, *SampleLWLabel1, *SampleLWLabel2;
    QLineEdit *Edit1_7, *Edit1_8, *Edit1_9;
    QFrame *Bevel1;
    QPushButton *BitBtn1, *BitBtn2;

    // The row by the test type (1: the tension board's shape; 8: the wire
    // diameter); any other type or no shape leaves it as it was.
    void FormShow();
    // Su into the results record from the dimensions the shape uses.
    void Edit1_7Change();
    void Edit1_8Change();
    void Edit1_9Change();
    // OK: Z from So and Su, both written into the current row. A dimension
    // the shape uses that holds no number (an empty one is 0) is refused,
    // naming it: the Su its typing left is not the one shown.
    void BitBtn1Click();

    // Cancel (the button, Escape, the window's close) gives Su back as it was
    // when the dialog opened: the record is not changed, so memory is not either.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The dimensions the shape takes Su from, each with its name; none
    // where Su is not computed (其他, no shape).
    struct Dimension
    {
        QLineEdit *edit;
        const char *name;
    };
    std::vector<Dimension> usedDimensions() const;
    void computeSu();
    bool dimensionsHoldNumbers();
    float suAtShow_ = 0;
};

extern TCalculateSu *CalculateSu;
