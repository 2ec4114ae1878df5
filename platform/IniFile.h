#pragma once
// Settings files in the Windows profile format ("[section]" lines and
// "key=value" lines), GBK on disk, CR LF line ends. Every read looks at the
// file as it is on disk now (other programs write it too); every write goes to
// the disk at once by writing a temporary file beside it and renaming it over
// the old one, so the file is never left half written. A Batch holds the file
// in memory for a pass of many keys and replaces it once at the end.
//
// Several programs write one file: every write locks the file's folder
// (flock) from its read of the file to its rename, and lays only its own
// changes onto the file as it is then, so a key another program wrote in
// between is kept. Lines a write does not change keep their bytes. A path that
// is not a plain file (a folder, a FIFO, a device) reads as unreadable and is
// never written.
//
// Section and key names match without regard to letter case; names and values
// are read with surrounding blanks removed, and a value enclosed in a pair of
// '"' or '\'' comes back without them. A new key goes to the end of its
// section, a new section to the end of the file. A missing file reads as empty
// and is created by the first write; its folder is not created.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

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

    // Removes the temporary copies ("<file>.tmp-XXXXXX") that a write killed
    // halfway left in the folder; a program calls it at start. Returns how
    // many it removed.
    static int RemoveStaleCopies(const QString &folder);

    // "Unable to write to <file>" after a failed write, empty after a good one.
    const QString &errorString() const { return error_; }

    // Defers the replace of the file to the end of a group of writes. Reads
    // inside the group see its writes, and the file is read only once for the
    // whole group (use one for a pass of many reads too). Groups may nest; the
    // outermost one writes, and only when something changed: the keys the
    // group changed (and the sections it erased) go onto the file as it is at
    // that moment.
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
    struct Edit;
    class FolderLock;

    QString folder() const;
    std::unique_ptr<Content> readFile() const;
    // The lines to read: the batch's copy, or a fresh read kept in `holder`.
    Content &content(std::unique_ptr<Content> &holder) const;
    // Inside a batch: applies the edit to the batch's copy and keeps it when it
    // changed something; outside: applies it to the file at once.
    bool modify(Edit edit);
    // Under the folder lock: reads the file, applies the edits and writes it
    // when they changed anything.
    bool applyToFile(const std::vector<Edit> &edits);
    bool save(const Content &content);
    bool endBatch();

    QString fileName_;
    QString error_;
    int batchDepth_ = 0;
    bool batchFailed_ = false;
    mutable std::unique_ptr<Content> batchContent_; // read on first use in a batch
    std::vector<Edit> batchEdits_;                  // the batch's changes, in order
};
