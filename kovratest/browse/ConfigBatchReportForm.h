#pragma once
// The batch report settings dialog "格式设置": title, sub-title, heads, feet,
// table geometry and orientation of the current test type's batch report. It
// shows the browse window's members; "确定" checks the five numbers, writes
// the section Browse<Type> and only then changes the members.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TConfigBatchReport : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigBatchReport(QWidget *parent = nullptr);
    ~TConfigBatchReport() override;

    QGroupBox *GroupBox1; // title frame
    QGroupBox *GroupBox2; // head and foot frame
    QLineEdit *EditCaption1;
    QLineEdit *EditCaption2;
    QLineEdit *EditLeftHead;
    QLineEdit *EditCenterHead;
    QLineEdit *EditRightHead;
    QLineEdit *EditLeftFoot;
    QLineEdit *EditCenterFoot;
    QLineEdit *EditRightFoot;
    QLineEdit *EditWidth_d;
    QLineEdit *EditHeight;
    QLineEdit *EditLeft;
    QLineEdit *EditTop;
    QLineEdit *EditTitleTop;
    QCheckBox *LandscapePrintCheckBox;
    // Beside 上边距: shown while the value lies below the lowest top the
    // default paper allows, where the table is printed instead.
    QLabel *TopBeyondLabel;
    QPushButton *OKBitBtn;
    QPushButton *CancelBitBtn;

    void FormShow();
    // Closes the dialog with OK when everything was stored; stays open after
    // a number that does not convert or a failed write.
    void OKBitBtnClick();
    void TopBeyondUpdate();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TConfigBatchReport *ConfigBatchReport;
