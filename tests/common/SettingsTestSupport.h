#pragma once
// A temporary installation folder registered as the installation directory,
// and a set of fresh records for the settings file to fill.

#include "common/SettingsFile.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

class TempInstallFolder
{
public:
    TempInstallFolder()
    {
        if (qEnvironmentVariableIsSet("KOVRATEST_REGISTRY"))
            oldRegistry_ = qgetenv("KOVRATEST_REGISTRY");
        const QString registry = dir_.filePath("registry.ini");
        qputenv("KOVRATEST_REGISTRY", QFile::encodeName(registry));
        install_ = dir_.filePath("install");
        QDir().mkpath(install_ + "/Control");
        IniFile(registry).WriteString("Software\\KovraTest", "Dir", install_);
    }
    ~TempInstallFolder()
    {
        if (oldRegistry_)
            qputenv("KOVRATEST_REGISTRY", *oldRegistry_);
        else
            qunsetenv("KOVRATEST_REGISTRY");
    }
    TempInstallFolder(const TempInstallFolder &) = delete;
    TempInstallFolder &operator=(const TempInstallFolder &) = delete;

    QString path(const QString &relative) const { return install_ + '/' + relative; }
    QString outside(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString install_;
    std::optional<QByteArray> oldRegistry_;
};

// Fresh records, all zero, as the main window allocates them.
struct OwnedRecords
{
    SYSPARA sys;
    ANALYSISPARA analysis;
    REPORTPARA report;
    std::unique_ptr<TESTPARAMETER> test = std::make_unique<TESTPARAMETER>();
    float xAxisInterval = 0;
    float yAxisInterval = 0;
    int32_t typeForSingle = 0;
    int32_t typeForTestData = 0;

    SettingsRecords records()
    {
        return {&sys,           &analysis,      &report,        test.get(),
                &xAxisInterval, &yAxisInterval, &typeForSingle, &typeForTestData};
    }

    // Every key's default, as a start-up without a settings file leaves them.
    void fillDefaults()
    {
        QTemporaryDir dir;
        IniFile none(dir.filePath(QStringLiteral("none.ini")));
        ReadSettingsKeys(none, records(), {}, SettingsKeySet::SettingsFile, MissingKey::Default, false);
    }
};

// The program's records (SysPara, AnalysisPara, ReportPara, TestPara) pointed
// at fresh ones holding the defaults, for as long as it lives.
class InstalledRecords : public OwnedRecords
{
public:
    InstalledRecords() : saved_{SysPara, AnalysisPara, ReportPara, TestPara}
    {
        fillDefaults();
        SysPara = &sys;
        AnalysisPara = &analysis;
        ReportPara = &report;
        TestPara = test.get();
    }
    ~InstalledRecords()
    {
        SysPara = saved_.sys;
        AnalysisPara = saved_.analysis;
        ReportPara = saved_.report;
        TestPara = saved_.test;
    }
    InstalledRecords(const InstalledRecords &) = delete;
    InstalledRecords &operator=(const InstalledRecords &) = delete;

private:
    struct
    {
        SYSPARA *sys;
        ANALYSISPARA *analysis;
        REPORTPARA *report;
        TESTPARAMETER *test;
    } saved_;
};

inline void writeGbkFile(const QString &path, const QString &text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(toGbk(text));
}

inline QString readGbkFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return fromGbk(f.readAll());
}

// "section/key=value" for every key line of an ini text, in file order.
inline QStringList iniKeyLines(const QString &text)
{
    QStringList out;
    QString section;
    for (const QString &line : text.split("\r\n", Qt::SkipEmptyParts)) {
        if (line.startsWith('['))
            section = line.mid(1, line.size() - 2);
        else
            out << section + '/' + line;
    }
    return out;
}

// A file written key by key holds its sections in the order they were first
// written, and each section's keys in the order they were written.
inline QStringList groupedBySection(const QStringList &writes)
{
    QStringList sections;
    for (const QString &w : writes)
        if (!sections.contains(w.section('/', 0, 0)))
            sections << w.section('/', 0, 0);
    QStringList out;
    for (const QString &s : sections)
        for (const QString &w : writes)
            if (w.section('/', 0, 0) == s)
                out << w;
    return out;
}

// Compares two lists of lines and names the first difference.
inline ::testing::AssertionResult sameLines(const QStringList &actual, const QStringList &expected)
{
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i)
        if (actual.value(i) != expected.value(i))
            return ::testing::AssertionFailure()
                   << "line " << i << ": got \"" << actual.value(i).toStdString() << "\", expected \""
                   << expected.value(i).toStdString() << "\" (" << actual.size() << " lines, expected "
                   << expected.size() << ")";
    return ::testing::AssertionSuccess();
}

// An installation folder, fresh records and a message double; startUp() reads
// the settings as the main window does at start-up.
class SettingsFixture : public ::testing::Test
{
protected:
    TempInstallFolder folder;
    OwnedRecords owned;
    SettingsRecords records = owned.records();
    AnsweringMessageService messages;

    void startUp(const MainWindowLink &link = {})
    {
        ReadSysParaIni(records, link);
        AdjustAfterSettingsRead(owned.sys, *owned.test);
    }
};
