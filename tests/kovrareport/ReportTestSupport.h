#pragma once
// An installation folder with a results database for the report program's
// tests, specimens with stored curves, and the program's window as it stands
// after its show.

#include "common/CurveFile.h"
#include "kovrareport/KovraReportForm.h"
#include "kovrareport/MainDataModuleForm.h"
#include "kovratest/records/ResultsSchema.h"
#include "platform/MessageBox.h"
#include "platform/RecordSetConnection.h"
#include "platform/ScopedEnvironment.h"
#include "platform/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// A curve of n points: force, deformation, displacement and time each given
// as a function of the point's index.
template <typename F> QByteArray makeCurve(int n, F pointAt)
{
    const size_t count = size_t(n);
    std::vector<float> load(count), defor(count), stroke(count), stress(count), strain(count), time(count);
    for (int i = 0; i < n; ++i) {
        const auto p = pointAt(i); // {force, deformation, displacement, time}
        load[size_t(i)] = p[0];
        defor[size_t(i)] = p[1];
        stroke[size_t(i)] = p[2];
        time[size_t(i)] = p[3];
    }
    CurveColumns columns{load.data(), defor.data(), stroke.data(), stress.data(), strain.data(), time.data()};
    return CurveFileBytes(columns, n);
}

class ReportInstall
{
public:
    ReportInstall()
    {
        root = dir.path() + "/install";
        QDir().mkpath(root + "/Report");
        writeFileBytes(dir.path() + "/registry.ini",
                       "[Software\\KovraTest]\r\nDir=" + root.toUtf8() + "\r\n");
        env.set("KOVRATEST_REGISTRY", (dir.path() + "/registry.ini").toUtf8());
        EXPECT_TRUE(QFile::copy(templateDatabase(), databasePath()));
    }

    QString path(const QString &relative) const { return root + "/" + relative; }
    QString databasePath() const { return path("KovraTest.db"); }

    // One specimen row; `values` are further text columns.
    void addSpecimen(const QString &table, const QString &batch, const QString &number,
                     const QByteArray &curve, const std::vector<std::pair<QString, QString>> &values = {})
    {
        DbConnection writer;
        writer.Open(databasePath());
        QStringList names{"批号", "编号", "curve"};
        QVariantList bound{batch, number, curve.isNull() ? QVariant() : QVariant(curve)};
        for (const auto &[name, value] : values) {
            names << name;
            bound << value;
        }
        QStringList quoted, marks;
        for (const QString &name : names) {
            quoted << DbConnection::QuoteName(name);
            marks << "?";
        }
        writer.Execute("insert into " + DbConnection::QuoteName(table) + " (" + quoted.join(", ") +
                           ") values (" + marks.join(", ") + ")",
                       bound);
    }

    QTemporaryDir dir;
    QString root;
    ScopedEnvironment env;

private:
    // The schema's database is made once (its first user's digest is slow on
    // purpose) and copied for each test.
    static QString templateDatabase()
    {
        static QTemporaryDir *templateDir = [] {
            auto *made = new QTemporaryDir;
            CreateResultsDatabase(made->filePath("KovraTest.db"));
            return made;
        }();
        return templateDir->filePath("KovraTest.db");
    }
};

// The report window after its show, on the install's database, with every
// message recorded and every modal part answered by the test.
class ReportWindow
{
public:
    explicit ReportWindow(bool show = true)
    {
        window = std::make_unique<kovrareport::TMainReport>();
        kovrareport::MainReport = window.get();
        dataModule = std::make_unique<kovrareport::TMainDataModule>();
        window->runDialog = [](QDialog &) {
            ADD_FAILURE() << "unexpected dialog";
            return 0;
        };
        window->askPictureFile = [](const QString &) {
            ADD_FAILURE() << "unexpected save dialog";
            return QString();
        };
        window->showPrintPreview = [](Chart &) { ADD_FAILURE() << "unexpected preview"; };
        if (show)
            window->FormShow();
    }
    ~ReportWindow()
    {
        window.reset();
        dataModule.reset();
        kovrareport::MainReport = nullptr;
    }

    kovrareport::TMainReport *operator->() const { return window.get(); }

    // Chooses a test type by its list position, as a click on the list does.
    void chooseType(int index)
    {
        window->TestTypeComboBox->setCurrentIndex(index);
        window->TestTypeComboBoxSelect();
    }
    void chooseColumn(const QString &column)
    {
        window->FieldNameComboBox->setCurrentIndex(window->FieldNameComboBox->findText(column));
        window->FieldNameComboBoxSelect();
    }
    void chooseValue(const QString &value)
    {
        window->FieldDataComboBox->setCurrentText(value);
        window->FieldDataComboBoxSelect();
    }
    // Finds the specimens of one value and adds them all.
    void addByValue(int typeIndex, const QString &column, const QString &value)
    {
        chooseType(typeIndex);
        chooseColumn(column);
        chooseValue(value);
        window->AddSpeedBtnClick();
    }

    static QStringList texts(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    AnsweringMessageService messages;
    std::unique_ptr<kovrareport::TMainReport> window;
    std::unique_ptr<kovrareport::TMainDataModule> dataModule;
};
