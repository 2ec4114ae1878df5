#pragma once
// "打开记录集": the data boards' Open command. In database mode the operator
// picks a column of the current test type's table and one of its values,
// may preview the matching rows, and OK opens them as the record set of the
// board; in file mode OK imports an exported test-data file as a new row.

#include "common/FileDialogRunner.h"
#include "kovratest/records/TestDataFile.h"

#include <QDateTime>
#include <QDialog>

#include <cstdint>
#include <functional>

class DbGrid;
class DropDownComboBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class TOpenTable : public QDialog
{
    Q_OBJECT
public:
    explicit TOpenTable(QWidget *owner);
    ~TOpenTable() override;

    QWidget *Panel1;
    QRadioButton *DataBaseModeRadioBtn;
    QGroupBox *GroupBox3;
    QLabel *Label1;
    QComboBox *QueryByComboBox;
    QLabel *Label2;
    DropDownComboBox *QuerySpanComboBox;
    QRadioButton *FileModeRadioBtn;
    QLineEdit *FileNameEdit;
    QPushButton *BrowseFileBitBtn;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BrowseBitBtn;
    DbGrid *BrowseDBGrid;

    void FormShow();
    void DataBaseModeRadioBtnClick();
    void FileModeRadioBtnClick();
    void QuerySpanComboBoxDropDown();
    void BrowseBitBtnClick();
    // OK; false when it was refused while a test runs or its end stores it,
    // or when a test a run left waiting while the dialog stood still waits
    // after its question (the dialog stays).
    bool BitBtn1Click();
    void BitBtn2Click();
    void BrowseFileBitBtnClick();

    // The import of an exported test-data file (OK in file mode).
    void ImportTestDataFile(const QString &path);

    // How the file dialog runs and where the time of an imported row comes
    // from; tests replace both.
    FileDialogRunner runFileDialog;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    static const char *const Caption;

    // Esc cancels as the cancel button does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void applyMode(bool database);
    void openWholeTable();
    void importParsed(const TestDataFile &file, const QString &table);

    // The runs begun or stored when the dialog was made.
    quint64 runsAtShow_;
};
