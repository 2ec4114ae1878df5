#pragma once
// Our report engine: a document of pages, each an ordered list of named
// objects at absolute positions (memo texts, lines, pictures). Templates are
// stored as ".frf" files in our own XML (ReportFile.cpp); ReportRender.h
// prepares pages and paints them, ReportOutput.h previews and prints them.
//
// Positions and sizes are view units of 18/64 mm (0.28125 mm), measured from
// the top-left corner of the paper; the paper size is kept in tenths of a
// millimetre. A page's paper width and height follow its orientation, so a
// landscape A4 page is 2970 wide and 2100 high.
//
// Objects are shared: taking them off a page does not destroy them, and the
// callers' own lists of the objects they made stay valid.

#include "platform/MessageBox.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <new>
#include <vector>

// What load, save, prepare and print give back: success, or the reason for a
// failure in words a user can act on. No failure of the engine is thrown.
class [[nodiscard]] ReportResult
{
public:
    static ReportResult success() { return ReportResult(); }
    static ReportResult failure(const QString &error) { return ReportResult(error); }

    bool ok() const { return error_.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return error_; }

private:
    ReportResult() = default;
    explicit ReportResult(const QString &error) : error_(error.isEmpty() ? QStringLiteral("?") : error) {}
    QString error_;
};

// Runs a report action; an allocation failure inside it becomes a failure
// that says so ("内存不够!") instead of ending the program. The report and its
// template stay as they were.
template <typename Action> ReportResult ReportCatchingNoMemory(Action action)
{
    try {
        return action();
    } catch (const std::bad_alloc &) {
        return ReportResult::failure(NoMemoryText());
    }
}

// Where an object stands across the page when it is printed: None keeps its
// own left; Left, Center and Right place it at the left margin, centred
// between the margins or at the right margin.
enum class BandAlign { None, Left, Center, Right };

enum class ReportOrientation { Portrait, Landscape };

class ReportObject
{
public:
    enum class Kind { Memo, Line, Picture };

    virtual ~ReportObject() = default;
    virtual Kind kind() const = 0;
    virtual std::shared_ptr<ReportObject> clone() const = 0;

    const QString &name() const { return name_; }
    // Renaming goes through here so that lookups by name see the new name.
    void setName(const QString &name);

    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;

    void setBounds(int l, int t, int w, int h);

protected:
    ReportObject() = default;
    ReportObject(const ReportObject &) = default;
    ReportObject &operator=(const ReportObject &) = default;

private:
    QString name_;
};

class ReportMemoView : public ReportObject
{
public:
    static std::shared_ptr<ReportMemoView> create(const QString &name);
    Kind kind() const override { return Kind::Memo; }
    std::shared_ptr<ReportObject> clone() const override;

    QString fontName = QStringLiteral("宋体");
    int fontSize = 10; // points
    BandAlign bandAlign = BandAlign::None;
    QStringList lines;
};

// Horizontal when its height is 0, vertical when its width is 0.
class ReportLineView : public ReportObject
{
public:
    static std::shared_ptr<ReportLineView> create(const QString &name);
    Kind kind() const override { return Kind::Line; }
    std::shared_ptr<ReportObject> clone() const override;
};

class ReportPictureView : public ReportObject
{
public:
    static std::shared_ptr<ReportPictureView> create(const QString &name);
    Kind kind() const override { return Kind::Picture; }
    std::shared_ptr<ReportObject> clone() const override;

    // Loads a bitmap file (the chart pictures are written as BMP); on failure
    // the picture stays as it was.
    ReportResult loadBitmap(const QString &fileName);

    BandAlign bandAlign = BandAlign::None;
    QImage picture; // stretched over the bounds when printed
};

bool operator==(const ReportObject &a, const ReportObject &b);

using ReportObjectPtr = std::shared_ptr<ReportObject>;

class ReportPage
{
public:
    // A4 portrait with 10 mm margins.
    ReportPage() = default;
    ReportPage(const ReportPage &other);
    ReportPage &operator=(const ReportPage &other);
    ReportPage(ReportPage &&) = default;
    ReportPage &operator=(ReportPage &&) = default;

    // Tenths of a millimetre, as the paper lies in the current orientation.
    int paperWidth() const { return paperWidth_; }
    int paperHeight() const { return paperHeight_; }
    // Sets the paper by its width and height as it lies now.
    void setPaperSize(int width, int height);
    ReportOrientation orientation() const { return orientation_; }
    // Turns the paper: width and height change places when the orientation changes.
    void setOrientation(ReportOrientation orientation);

    // Margins in tenths of a millimetre; they place band-aligned objects.
    int marginLeft = 100;
    int marginTop = 100;
    int marginRight = 100;
    int marginBottom = 100;

    void append(ReportObjectPtr object);
    int count() const { return static_cast<int>(objects_.size()); }
    const std::vector<ReportObjectPtr> &objects() const { return objects_; }
    ReportObject *object(int index) const;
    // Takes every object off the page without destroying it.
    std::vector<ReportObjectPtr> takeAll();
    // Takes one object off; false when it is not on this page.
    bool remove(const ReportObject *object);

private:
    int paperWidth_ = 2100;
    int paperHeight_ = 2970;
    ReportOrientation orientation_ = ReportOrientation::Portrait;
    std::vector<ReportObjectPtr> objects_;
};

bool operator==(const ReportPage &a, const ReportPage &b);

class Report
{
public:
    Report() = default;
    Report(const Report &other) = default; // pages copy their objects
    Report &operator=(const Report &other) = default;
    Report(Report &&) = default;
    Report &operator=(Report &&) = default;

    void clearPages();
    // Appends an empty A4 portrait page.
    ReportPage &addPage();
    // Drops the pages from index on (nothing when there are no such pages).
    void removePagesFrom(int index);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    ReportPage &page(int index) { return pages_.at(static_cast<size_t>(index)); }
    const ReportPage &page(int index) const { return pages_.at(static_cast<size_t>(index)); }

    // The first object of that name over all pages, letter case ignored, or
    // nullptr. Lookups go through an index that is rebuilt after any change of
    // the pages or of a name, so a run of lookups costs one pass.
    ReportObject *findObject(const QString &name) const;
    ReportMemoView *findMemo(const QString &name) const;
    ReportPictureView *findPicture(const QString &name) const;

    // A missing file loads nothing and is no error: the report keeps what it
    // held. An unreadable, foreign, damaged or oversized file, one that is no
    // plain file (a FIFO, a device), or pictures beyond the template's pixel
    // budget are an error, and the report keeps what it held too.
    ReportResult loadFromFile(const QString &fileName);
    // Writes a temporary file beside the target and renames it over the old
    // one; on failure the old file stays as it was.
    ReportResult saveToFile(const QString &fileName) const;

private:
    ReportResult loadFromFileUnguarded(const QString &fileName);

    // Copies and moves start with a stale index, so no copy ever answers with
    // objects of the report it was copied from.
    struct NameIndex
    {
        NameIndex() = default;
        NameIndex(const NameIndex &) {}
        NameIndex &operator=(const NameIndex &)
        {
            names.clear();
            revision = ~quint64(0);
            return *this;
        }
        QHash<QString, ReportObject *> names;
        quint64 revision = ~quint64(0);
    };

    std::vector<ReportPage> pages_;
    mutable NameIndex index_;
};

bool operator==(const Report &a, const Report &b);
