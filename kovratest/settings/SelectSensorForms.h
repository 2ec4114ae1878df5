#pragma once
// The two sensor choices of the menu "设置": "选择力传感器" and "选择引伸计".
// Each lists the slots in use in a radio group; "确定" takes the chosen slot
// and brings the value board, the curve board, the dial and the card's
// offsets up to date; "取消" changes nothing.

#include <QDialog>
#include <QGroupBox>

#include <vector>

// A running test keeps the sensors it began with: a choice, from the menu or
// a dialog still open, is refused with one notice (true) while it runs or
// its end stores it.
bool SensorChoiceRefused();

// What 确定 of each dialog does with the chosen slot (0 to 3), also after an
// import of a configuration file that names another sensor: the slot taken
// into the working copies, the value board's captions and row, range 1
// pressed, the software zeros cleared, the force and its peak in the new
// unit, the curve board, the data board's unit captions, the dial and the
// hardware zeros; for the extensometer its captions and row (a merged row
// stays merged), range 1, the ISA offset and the zeros, and the curve board.
// Neither asks whether a run owns the row: their callers do.
void PutLoadSensorInForce(int slot);
void PutDeforSensorInForce(int slot);

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// A captioned group of radio buttons with an item index (-1: none chosen).
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &caption, QWidget *parent);
    void clear();
    void addItem(const QString &text);
    int count() const { return int(buttons_.size()); }
    QString itemText(int index) const;
    int ItemIndex() const;
    // An index outside the items chooses none.
    void setItemIndex(int index);

private:
    std::vector<QRadioButton *> buttons_;
    QButtonGroup *group_;
    QVBoxLayout *layout_;
};

// The frame both dialogs share: the group and the two buttons.
class SelectSensorDialog : public QDialog
{
    Q_OBJECT
public:
    SelectSensorDialog(QWidget *owner, const char *objectName, const QString &caption, const char *groupName);

    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    virtual void FormShow() = 0;
    virtual void BitBtn1Click() = 0;

protected:
    void showEvent(QShowEvent *event) override;
    RadioGroup *group_;
    // The slot of each listed item.
    std::vector<int> slots_;
    // The slot of the chosen item, or -1 when none is chosen.
    int chosenSlot() const;
    // SensorChoiceRefused for 确定, whose notice outlives the dialog.
    bool choiceRefused() const;
};

class TSelectLoadSensor : public SelectSensorDialog
{
    Q_OBJECT
public:
    explicit TSelectLoadSensor(QWidget *owner = nullptr);
    RadioGroup *SelectLoadSensorRadioGroup;
    void FormShow() override;
    void BitBtn1Click() override;
};

class TSelectDeforSensor : public SelectSensorDialog
{
    Q_OBJECT
public:
    explicit TSelectDeforSensor(QWidget *owner = nullptr);
    RadioGroup *SelectDeforSensorRadioGroup;
    void FormShow() override;
    void BitBtn1Click() override;
};
