#pragma once
// The column choice dialog "选择显示字段": one check mark per listed column of
// the browse grid (every column but Num and the two large-object columns).
// "确定" applies the marks to the grid and stores them as Disp of the test
// type's section; "取消" changes nothing.

#include <QDialog>

class QFrame;
class QListWidget;
class QPushButton;

class TSelectDispField : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectDispField(QWidget *parent = nullptr);
    ~TSelectDispField() override;

    QFrame *Panel1;
    QListWidget *FieldCheckListBox;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 全选
    QPushButton *BitBtn3; // 全清
    QPushButton *BitBtn4; // 取消

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // The marks, item by item.
    std::vector<bool> Checked() const;

protected:
    void showEvent(QShowEvent *event) override;
};

extern TSelectDispField *SelectDispField;
