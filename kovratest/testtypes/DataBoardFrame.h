#pragma once
// The frame every data board of a test type is built on: the members through
// which the specimen dialogs hand their results back to the board of the
// current test type, and the board's "新建试样数据记录" command. A board is
// found by its test-type code; each frame registers itself under its code
// while it lives.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class TDataBoardFrame : public QWidget
{
    Q_OBJECT
public:
    // code must be one of the test-type table; the frame becomes the board of
    // that code until it is destroyed (a later frame of the same code takes
    // over, as tests do).
    explicit TDataBoardFrame(int32_t testType, QWidget *parent = nullptr);
    ~TDataBoardFrame() override;

    int32_t TestType() const { return testType_; }

    // Rows of the record set while the board shows it (the record number of
    // its last row); -1 when the set is empty.
    int32_t nRecordCount = 0;
    // The open dialog was cancelled: no re-display after it.
    bool bOpenCancelled = false;
    // The range of the next batch of specimen rows; never saved.
    int32_t nBatchFrom = 0;
    int32_t nBatchTo = 0;
    QString strBatchPrefix;
    QString strBatchSuffix;

    // "新建试样数据记录": detach the bound controls, run the new-specimen
    // dialog modally with this board as owner, free it whatever its result,
    // re-display when the record set holds rows, attach the controls again.
    void NewSubMenuClick();
    // "打开历史数据记录": the same round for the open dialog; clears
    // bOpenCancelled first, and re-displays only when rows were opened and
    // the dialog was not cancelled.
    void OpenToolButtonClick();

    // How the dialog runs; tests drive it without a modal loop.
    static std::function<int(QDialog &)> RunModal;

protected:
    // The board's own re-display of the record set after the dialog (curve,
    // record view, navigation buttons); each board supplies it.
    virtual void ShowRecordSetAfterDialog() {}
    // What the board refreshes of its own inputs after the open dialog,
    // whatever it did.
    virtual void RefreshInputsAfterOpen() {}

private:
    int32_t testType_;
};

// The board of a test type, or null when none exists (or the code is not in
// the test-type table).
TDataBoardFrame *DataBoardOf(int32_t testType);
