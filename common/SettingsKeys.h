#pragma once
// The key tables behind the settings file: one entry per key with its section,
// field, form and default, and the read and write of one entry. The settings
// file and the configuration tool build their own tables from these.

#include "common/SysPara.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

class IniFile;

namespace SettingsKeys {

enum class Use {
    ReadWrite,
    ReadOnly,  // maintained by the configuration tool; KovraTest never writes it
    WriteOnly, // owned by another reader (the analysis board's check boxes)
};

enum class Form {
    Plain,        // by the field's type: integer, "1"/"0", float text, string
    IndexAsFloat, // written as float text, read as an integer
    GainAsFloat,  // written as float text, read as a float truncated toward zero
    Password,     // stored as a digest; a plain old value is converted
};

using Field = std::variant<std::monostate, int32_t *, bool *, double *, float *, QString *>;

struct Entry
{
    QString section;
    QString key;
    Field field;
    Form form = Form::Plain;
    Use use = Use::ReadWrite;
    double numberDefault = 0;
    QString textDefault;
    // Default taken at the moment the key is read (the two range full scales).
    std::function<double()> defaultNow;
    // Runs after the key's turn in a read, told whether the field took a value
    // (from the file, or its default where a missing key gives the default).
    std::function<void(bool taken)> afterRead;
    // Value written in place of the field.
    std::function<double()> writeValue;
};

// The keys of the machine part of the settings file that both KovraTest and
// the configuration tool read: one row per key with each program's default
// (the two programs' defaults differ for MachineType, 修改数据 and
// 最小位移速度) and whether KovraTest only reads it.
enum class Program { KovraTest, KovraDebug };

using MemberField = std::variant<int32_t SYSPARA::*, bool SYSPARA::*, double SYSPARA::*, float SYSPARA::*,
                                 QString SYSPARA::*>;

struct MachineKey
{
    const char *section;
    const char *key;
    MemberField field;
    double testDefault;  // KovraTest
    double debugDefault; // the configuration tool
    Use testUse = Use::ReadOnly;
    Form form = Form::Plain;
    QString textDefault{}; // of a text key, the same for both
};

// In the configuration tool's order within each section.
const std::vector<MachineKey> &MachineKeys();

class KeyTable
{
public:
    explicit KeyTable(Program program = Program::KovraTest) : program_(program) {}

    std::vector<Entry> entries;

    // The shared machine key of that name in the current section, with this
    // program's default and use.
    Entry &machine(SYSPARA &sys, const char *key);
    // Every shared machine key of the current section, in their order.
    void machineSection(SYSPARA &sys);

    void section(const char *name) { section_ = QString::fromUtf8(name); }

    Entry &add(const QString &key, Field field, double def, Use use = Use::ReadWrite)
    {
        Entry e;
        e.section = section_;
        e.key = key;
        e.field = field;
        e.use = use;
        e.numberDefault = def;
        entries.push_back(std::move(e));
        return entries.back();
    }
    Entry &add(const char *key, Field field, double def, Use use = Use::ReadWrite)
    {
        return add(QString::fromUtf8(key), field, def, use);
    }
    Entry &text(const char *key, QString &field, const QString &def, Use use = Use::ReadWrite)
    {
        Entry &e = add(key, &field, 0, use);
        e.textDefault = def;
        return e;
    }

    const Entry *find(const QString &section, const QString &key) const
    {
        for (const Entry &e : entries)
            if (e.section == section && e.key == key)
                return &e;
        return nullptr;
    }

private:
    Entry &addMachine(SYSPARA &sys, const MachineKey &m);

    Program program_;
    QString section_;
};

// The keys of force-sensor slot i (1 to 4) of section Load, in file order;
// the result is the slot's in-use flag.
Entry &AddLoadSlotKeys(KeyTable &k, LOADSENSOR &slot, int i);
// The keys of extensometer slot i of section Defor; adjustForm is the form of
// the calibration keys.
Entry &AddDeforSlotKeys(KeyTable &k, DEFORSENSOR &slot, int i, Form adjustForm = Form::Plain);

// Reads one key into its field with the entry's form and default. A plain
// password becomes its digest in the field; with writeBackDigest also in the file.
void ReadEntry(IniFile &ini, const Entry &entry, bool writeBackDigest);
// Writes one key from its field; a plain password is written as its digest.
// False when the write failed.
bool WriteEntry(IniFile &ini, const Entry &entry);

} // namespace SettingsKeys
