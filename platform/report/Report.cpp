/*
 * Implements the report's objects and pages and the lookup by name. Copying a page clones its
 * objects, so an edit of the copy does not reach the original, while append and takeAll hand the
 * shared pointers on as they are. Changes to a page's contents or to a name bump a process-wide
 * counter; findObject compares it with the revision its index was built at and rebuilds the index
 * when they differ. Comparison goes by content and order, from report to page to object.
 */
#include "platform/report/Report.h"

#include <QImageReader>

#include <atomic>

namespace {

// Bumped by every change that can alter what a name lookup finds (pages
// added or cleared, objects put on or taken off, a rename). One counter for
// all reports keeps objects free of back pointers; a stale index only costs
// one rebuild.
std::atomic<quint64> structureRevision{0};

void structureChanged()
{
    // Relaxed order is enough for a bare change number: the counter publishes no other data
    // between threads.
    structureRevision.fetch_add(1, std::memory_order_relaxed);
}

QString nameKey(const QString &name)
{
    // Used both to build the index and to ask it, so "Memo1" and "MEMO1" meet under "memo1".
    return name.toCaseFolded();
}

bool sameImage(const QImage &a, const QImage &b)
{
    // Two missing pictures are equal; a missing one and a present one are not.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Both sides are brought to one pixel format, because QImage takes images of different formats
    // as different even when their pixels look the same.
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void ReportObject::setName(const QString &name)
{
    name_ = name;
    structureChanged();
}

void ReportObject::setBounds(int l, int t, int w, int h)
{
    left = l;
    top = t;
    width = w;
    height = h;
}

namespace {

template <class View> std::shared_ptr<View> named(const QString &name)
{
    auto view = std::make_shared<View>();
    view->setName(name);
    return view;
}

} // namespace

std::shared_ptr<ReportMemoView> ReportMemoView::create(const QString &name)
{
    return named<ReportMemoView>(name);
}

std::shared_ptr<ReportLineView> ReportLineView::create(const QString &name)
{
    return named<ReportLineView>(name);
}

std::shared_ptr<ReportPictureView> ReportPictureView::create(const QString &name)
{
    return named<ReportPictureView>(name);
}

std::shared_ptr<ReportObject> ReportMemoView::clone() const
{
    return std::make_shared<ReportMemoView>(*this);
}

std::shared_ptr<ReportObject> ReportLineView::clone() const
{
    return std::make_shared<ReportLineView>(*this);
}

std::shared_ptr<ReportObject> ReportPictureView::clone() const
{
    return std::make_shared<ReportPictureView>(*this);
}

ReportResult ReportPictureView::loadBitmap(const QString &fileName)
{
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        return ReportResult::failure(
            QStringLiteral("无法读取图片文件 %1：%2").arg(fileName, reader.errorString()));
    picture = image;
    return ReportResult::success();
}

bool operator==(const ReportObject &a, const ReportObject &b)
{
    if (a.kind() != b.kind() || a.name() != b.name() || a.left != b.left || a.top != b.top ||
        a.width != b.width || a.height != b.height || a.visible != b.visible)
        return false;
    // The kinds are known to be equal here, so the type found for a fits b as well.
    switch (a.kind()) {
    case ReportObject::Kind::Memo: {
        const auto &ma = static_cast<const ReportMemoView &>(a);
        const auto &mb = static_cast<const ReportMemoView &>(b);
        return ma.fontName == mb.fontName && ma.fontSize == mb.fontSize && ma.bandAlign == mb.bandAlign &&
               ma.lines == mb.lines;
    }
    // A line has no fields beyond those of the base class, which are already compared.
    case ReportObject::Kind::Line:
        return true;
    case ReportObject::Kind::Picture: {
        const auto &pa = static_cast<const ReportPictureView &>(a);
        const auto &pb = static_cast<const ReportPictureView &>(b);
        return pa.bandAlign == pb.bandAlign && sameImage(pa.picture, pb.picture);
    }
    }
    return false;
}

ReportPage::ReportPage(const ReportPage &other)
{
    *this = other;
}

ReportPage &ReportPage::operator=(const ReportPage &other)
{
    // Without this check, clear() below would drop the very objects that are about to be cloned.
    if (this == &other)
        return *this;
    marginLeft = other.marginLeft;
    marginTop = other.marginTop;
    marginRight = other.marginRight;
    marginBottom = other.marginBottom;
    paperWidth_ = other.paperWidth_;
    paperHeight_ = other.paperHeight_;
    orientation_ = other.orientation_;
    objects_.clear();
    objects_.reserve(other.objects_.size());
    for (const auto &object : other.objects_)
        objects_.push_back(object->clone());
    structureChanged();
    return *this;
}

void ReportPage::setPaperSize(int width, int height)
{
    // The orientation is left as it is, even when the new width exceeds the height.
    paperWidth_ = width;
    paperHeight_ = height;
}

void ReportPage::setOrientation(ReportOrientation orientation)
{
    // A second call with the same orientation must not swap again: portrait 2100 by 2970 turns
    // into 2970 by 2100 once and then stays.
    if (orientation == orientation_)
        return;
    orientation_ = orientation;
    std::swap(paperWidth_, paperHeight_);
}

void ReportPage::append(ReportObjectPtr object)
{
    // Null is dropped here, so loops over objects() may dereference without a test.
    if (!object)
        return;
    objects_.push_back(std::move(object));
    structureChanged();
}

ReportObject *ReportPage::object(int index) const
{
    // Out of range gives nullptr, so a list row of -1 can be passed in and means no object.
    if (index < 0 || index >= count())
        return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

std::vector<ReportObjectPtr> ReportPage::takeAll()
{
    std::vector<ReportObjectPtr> taken;
    // The swap empties the page without touching the objects, so plain pointers to them stay valid
    // while the returned list lives.
    taken.swap(objects_);
    structureChanged();
    return taken;
}

bool ReportPage::remove(const ReportObject *object)
{
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == object) {
            // This drops the page's share; when it was the last one the object is destroyed and
            // the caller's pointer dangles.
            objects_.erase(it);
            structureChanged();
            return true;
        }
    }
    return false;
}

bool operator==(const ReportPage &a, const ReportPage &b)
{
    // Equal counts are settled first, so the loop below may use a's positions in b. The same
    // objects in another order make the pages differ.
    if (a.paperWidth() != b.paperWidth() || a.paperHeight() != b.paperHeight() ||
        a.orientation() != b.orientation() || a.marginLeft != b.marginLeft || a.marginTop != b.marginTop ||
        a.marginRight != b.marginRight || a.marginBottom != b.marginBottom || a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        if (!(*a.object(i) == *b.object(i)))
            return false;
    }
    return true;
}

void Report::clearPages()
{
    pages_.clear();
    structureChanged();
}

void Report::removePagesFrom(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    pages_.erase(pages_.begin() + index, pages_.end());
    structureChanged();
}

ReportPage &Report::addPage()
{
    pages_.emplace_back();
    structureChanged();
    // The reference holds until pages are next added or removed, since the vector may then move
    // its pages.
    return pages_.back();
}

ReportObject *Report::findObject(const QString &name) const
{
    // Read once before the rebuild: a bump that comes in between leaves the index stale instead of
    // marked as current.
    const quint64 now = structureRevision.load(std::memory_order_relaxed);
    if (index_.revision != now) {
        index_.names.clear();
        for (const ReportPage &page : pages_) {
            for (const auto &object : page.objects()) {
                // The first object of a name wins; later ones never replace it.
                const QString key = nameKey(object->name());
                if (!index_.names.contains(key))
                    index_.names.insert(key, object.get());
            }
        }
        index_.revision = now;
    }
    return index_.names.value(nameKey(name), nullptr);
}

ReportMemoView *Report::findMemo(const QString &name) const
{
    // The first object of the name decides. If it is of another kind the answer is nullptr, even
    // when a later memo has the same name.
    ReportObject *object = findObject(name);
    return object && object->kind() == ReportObject::Kind::Memo ? static_cast<ReportMemoView *>(object)
                                                                : nullptr;
}

ReportPictureView *Report::findPicture(const QString &name) const
{
    ReportObject *object = findObject(name);
    return object && object->kind() == ReportObject::Kind::Picture ? static_cast<ReportPictureView *>(object)
                                                                   : nullptr;
}

bool operator==(const Report &a, const Report &b)
{
    if (a.pageCount() != b.pageCount())
        return false;
    for (int i = 0; i < a.pageCount(); ++i) {
        if (!(a.page(i) == b.page(i)))
            return false;
    }
    return true;
}
