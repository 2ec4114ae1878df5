#pragma once
// Settings files in the Windows profile format ("[section]" lines and
// "key=value" lines), GBK on disk, CR LF line ends. Every read looks at the
// file as it is on disk now (other programs write it too); every write goes to
// the disk at once by writing a temporary file beside it and renaming it over
// the old one, so the file is never left half written. A Batch holds the file
// in memory for a pass of many keys and replaces it once at the end.
//
// Section and key names match without regard to letter case; names and values
// are read with surrounding blanks removed, and a value enclosed in a pair of
// '"' or '\'' comes back without them. A new key goes to the end of its
// section, a new section to the end of the file. A missing file reads as empty
// and is created by the first write; its folder is not created.

#include <QString>
#include <QStringList>

#include <memory>

class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const QString &fileName() const { return fileName_; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, "$"/"0x" hexadecimal; anything else gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // Missing, empty or not a number gives the default.
    double ReadFloat(const QString &section, const QString &key, double defaultValue) const;
    // An integer; any value but 0 is true.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each returns false when the file could not be written; the file on disk
    // is then unchanged and errorString() says so. Inside a Batch the writes
    // only fail when the file could not be read; Batch::commit() reports the
    // write.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteFloat(const QString &section, const QString &key, double value); // FloatToStr's text
    bool WriteBool(const QString &section, const QString &key, bool value);    // "1" or "0"
    bool EraseSection(const QString &section);

    // True when the section holds at least one key.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // Key names of the section in file order.
    QStringList ReadSection(const QString &section) const;
    // Section names in file order, each once.
    QStringList ReadSections() const;

    // "Unable to write to <file>" after a failed write, empty after a good one.
    const QString &errorString() const { return error_; }

    // Defers the replace of the file to the end of a group of writes. Reads
    // inside the group see its writes, and the file is read only once for the
    // whole group (use one for a pass of many reads too). Groups may nest; the
    // outermost one writes, and only when something changed.
    class Batch
    {
    public:
        explicit Batch(IniFile &file);
        ~Batch(); // commits when commit() was not called
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        // Ends the group now; false when the file could not be read or written.
        bool commit();

    private:
        IniFile &file_;
        bool open_ = true;
    };

private:
    struct Content;

    std::unique_ptr<Content> readFile() const;
    // The lines to read: the batch's copy, or a fresh read kept in `holder`.
    Content &content(std::unique_ptr<Content> &holder) const;
    // Applies an edit (which says whether it changed anything) and writes.
    template <typename Edit> bool modify(Edit edit);
    bool save(const Content &content);
    bool endBatch();

    QString fileName_;
    QString error_;
    int batchDepth_ = 0;
    bool batchDirty_ = false;
    bool batchFailed_ = false;
    mutable std::unique_ptr<Content> batchContent_; // read on first use in a batch
};
