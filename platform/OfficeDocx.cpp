/*
 * Edits a Word document as a tree in memory: it replaces and finds text, appends paragraphs and
 * anchors pictures or charts. The XML is the truth, and each paragraph also keeps a flat text plus
 * a list of pieces that maps positions in that text back to nodes. Searches run on the flat text,
 * edits go through the pieces into the tree, and the paragraph's view is then rebuilt because its
 * pieces no longer fit. The selection is a paragraph index with a start and a length; findText
 * moves it and the drawing methods anchor to it. Edits reach the disk when save is called.
 */
#include "platform/OfficeDocx.h"

#include "platform/OfficeError.h"

#include <cmath>

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString Wp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
// Needed for the space attribute, which belongs to the XML standard's own namespace and not to
// Word's.
const QString XmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");
const QString DocumentType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
const QString TemplateType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");

// An inch has 914400 EMU and 72 points, so a point is 914400 / 72 = 12700; the pixel value below
// is 914400 / 96 = 9525.
constexpr qint64 EmuPerPoint = 12700;
constexpr qint64 EmuPerPixel = 9525; // at 96 dpi

// Folded one code unit for one, so positions in the folded text are those
// of the text.
QString folded(const QString &text)
{
    // Folding the whole string at once could lengthen it, as full case folding turns "ß" into
    // "ss", and every later position would then point at the wrong character of the original text.
    QString out = text;
    for (QChar &c : out)
        c = c.toCaseFolded();
    return out;
}

// Trimming as the office routines have always done it: blanks and control
// characters at both ends.
QString trimmedText(const QString &text)
{
    // The limit is the code 0x20, so a no-break space (0xA0) or an ideographic space (0x3000)
    // stays. In a text of nothing but blanks, begin runs up to end and the result is empty.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// The two categories cover full-width brackets such as "(" and "【" as well as the ASCII ones. Tabs
// and line breaks count as spaces, so a placeholder can't run across them.
bool breaksPlaceholder(QChar c)
{
    const QChar::Category category = c.category();
    return c == u'%' || c.isSpace() || category == QChar::Punctuation_Open ||
           category == QChar::Punctuation_Close;
}

// Without the space attribute Word drops blanks at the ends of a text node. Splitting a text
// easily leaves such blanks, for example "No. " in front of a replaced mark.
void setText(XmlNode *t, const QString &text)
{
    t->setInnerText(text);
    t->setAttribute(QStringLiteral("space"), QStringLiteral("preserve"), XmlNs);
}

} // namespace

// Leaves body_ null and the paragraph list empty; open must fill them before another method may
// run.
DocxDocument::DocxDocument(OfficePackage package) : package_(std::move(package)) {}

// Nodes are held as raw pointers into the package's parsed tree. They outlive the move of the
// finished object because the trees are shared by pointer and don't move with it.
DocxDocument DocxDocument::open(const QString &path)
{
    DocxDocument doc(OfficePackage::open(path));
    // Refers to the package inside doc, which has taken over the opened one; the tree that body_
    // points into must belong to that member.
    OfficePackage &package = doc.package_;
    doc.documentPart_ =
        package.mainPart(DocumentType, TemplateType, QStringLiteral("Word文档或模板(.docx/.dotx)"));
    XmlNode *root = package.xml(doc.documentPart_).root();
    doc.body_ =
        root->is(W, QStringLiteral("document")) ? root->firstChild(W, QStringLiteral("body")) : nullptr;
    if (!doc.body_)
        throw OfficeError(OfficeError::Kind::BrokenPackage,
                          QStringLiteral("文件“%1”不是有效的Word文档(缺少正文)").arg(path));
    doc.collectParagraphs();
    return doc;
}

// Must run after paragraphs are added to the body. It replaces every Paragraph, so references into
// the list end here, while the selection's index and offsets are left alone: a caller that inserts
// in front has to reset them.
void DocxDocument::collectParagraphs()
{
    paragraphs_.clear();
    body_->forEachElement([&](XmlNode *node) {
        if (node->is(W, QStringLiteral("p"))) {
            Paragraph paragraph;
            paragraph.element = node;
            paragraphs_.push_back(std::move(paragraph));
            rebuild(paragraphs_.back());
        }
        return true; // text boxes hold paragraphs inside paragraphs
    });
}

// Lays the texts of all runs end to end and notes for each node where its part begins. A run with
// "ab", a tab and "c" gives the text "ab\tc" and the pieces (0,2), (2,1) and (3,1). Pieces follow
// each other without gaps, which replaceSpan relies on.
void DocxDocument::rebuild(Paragraph &paragraph)
{
    paragraph.pieces.clear();
    paragraph.text.clear();
    std::function<void(XmlNode *)> walk = [&](XmlNode *node) {
        for (const auto &child : node->children) {
            XmlNode *element = child.get();
            if (!element->isElement() || element->is(W, QStringLiteral("p")))
                continue; // a nested paragraph is a paragraph of its own
            // Tabs are counted only directly inside a run, because elements of the same name
            // elsewhere, such as tab stop definitions, are no characters of the text.
            const bool inRun = node->is(W, QStringLiteral("r"));
            if (inRun && element->is(W, QStringLiteral("t"))) {
                const QString text = element->innerText();
                // The start is the text's size before this piece is added, so the piece has to be
                // recorded before the text grows.
                paragraph.pieces.push_back({element, paragraph.text.size(), text.size(), true});
                paragraph.text += text;
            } else if (inRun &&
                       (element->is(W, QStringLiteral("tab")) || element->is(W, QStringLiteral("br")) ||
                        element->is(W, QStringLiteral("cr")))) {
                paragraph.pieces.push_back({element, paragraph.text.size(), 1, false});
                paragraph.text += element->localName == QLatin1String("tab") ? u'\t' : u'\n';
            } else if (!element->is(W, QStringLiteral("pPr")) && !element->is(W, QStringLiteral("rPr"))) {
                // Runs may sit deeper, for instance in a hyperlink, and still belong to this
                // paragraph. Property elements are left out since they hold formatting and no
                // text.
                walk(element);
            }
        }
    };
    walk(paragraph.element);
    // literalMatches searches this copy and its positions are applied to the text, so both have to
    // be renewed together.
    paragraph.folded = folded(paragraph.text);
}

// Expects a find text that is folded already and not empty, as its first and last characters are
// read without a check; both callers return early on an empty one. The whole-word test also looks
// at the character before "from", so a search can't start in the middle of a word and take the
// rest as whole.
std::vector<DocxDocument::Match> DocxDocument::literalMatches(const Paragraph &paragraph,
                                                              const QString &foldedFind, bool wholeWord,
                                                              qsizetype from, bool firstOnly) const
{
    std::vector<Match> matches;
    const QString &text = paragraph.folded;
    // Only an edge that is itself a letter or digit can run into a neighbour:
    // "%批号1%" stands whole beside "值" as beside a blank.
    const bool wordStart = foldedFind.front().isLetterOrNumber();
    const bool wordEnd = foldedFind.back().isLetterOrNumber();
    qsizetype at = from;
    while ((at = text.indexOf(foldedFind, at, Qt::CaseSensitive)) >= 0) {
        const qsizetype end = at + foldedFind.size();
        if (wholeWord && ((wordStart && at > 0 && text[at - 1].isLetterOrNumber()) ||
                          (wordEnd && end < text.size() && text[end].isLetterOrNumber()))) {
            // Moves on by one character because a valid match may overlap the refused one. Looking
            // for "1 1" in "11 1 1", the hit at 1 is refused for the digit before it, and the good
            // one at 3 begins inside it.
            ++at;
            continue;
        }
        matches.push_back({at, foldedFind.size()});
        if (firstOnly)
            break;
        // Continuing behind the match keeps matches apart: "aa" is found once in "aaa". replaceAll
        // needs this, since overlapping spans couldn't both be replaced.
        at = end;
    }
    return matches;
}

// Works on the unfolded text, as letter case plays no part in the shape of a placeholder. The
// matches come out in ascending order and don't overlap.
std::vector<DocxDocument::Match> DocxDocument::placeholderMatches(const Paragraph &paragraph)
{
    std::vector<Match> matches;
    const QString &text = paragraph.text;
    qsizetype at = 0;
    while ((at = text.indexOf(u'%', at)) >= 0) {
        qsizetype end = at + 1;
        // Stops after 40 inner characters at the latest. The closing "%" is tested afterwards, so
        // exactly 40 are accepted and 41 are not.
        while (end < text.size() && end - at - 1 < MaxPlaceholderLength && !breaksPlaceholder(text[end]))
            ++end;
        const qsizetype inner = end - at - 1;
        if (end < text.size() && text[end] == u'%' && inner >= 1) {
            matches.push_back({at, end + 1 - at});
            at = end + 1;
        } else {
            // In "%%a%" the first "%" has nothing before the next one and is passed over; the
            // second then opens "%a%" at position 1. In "%a b%c%" the blank ends the first try and
            // "%c%" is found at 4.
            ++at; // not a placeholder: the next "%" may open one
        }
    }
    return matches;
}

// Writes the replacement into the piece where the match begins and cuts the rest of the match out
// of the following pieces. With "ab%na" and "me%cd" and a match at 2 of length 6, the first
// becomes "ab" plus the replacement and the second "cd". The stored positions are not updated, so
// the caller has to go from back to front and call rebuild at the end.
void DocxDocument::replaceSpan(Paragraph &paragraph, const Match &match, const QString &replacement)
{
    size_t i = 0;
    // A piece that ends exactly where the match starts is passed over, and so is an empty one at
    // that place; the text belongs in the piece that holds the first matched character.
    while (i < paragraph.pieces.size() &&
           paragraph.pieces[i].start + paragraph.pieces[i].length <= match.start)
        ++i;
    if (i == paragraph.pieces.size())
        return;
    qsizetype remaining = match.length;
    const Piece &first = paragraph.pieces[i];
    if (first.editable) {
        // Read from the node each time, because a later match in the same piece may have changed
        // its tail already. The part before this match is still as it was, so the offset holds.
        const QString text = first.node->innerText();
        const qsizetype offset = match.start - first.start;
        const qsizetype taken = qMin(remaining, first.length - offset);
        setText(first.node, text.left(offset) + replacement + text.mid(offset + taken));
        remaining -= taken;
    } else {
        // The occurrence begins at a tab or break: the text takes its place
        // in the same run.
        XmlNode *run = first.node->parent;
        // The index has to be taken before the node is removed, as it marks the place for the new
        // text.
        const int at = run->indexOf(first.node);
        run->removeChild(first.node);
        if (!replacement.isEmpty())
            setText(run->insertElement(at, W, QStringLiteral("t")), replacement);
        remaining -= 1;
    }
    for (++i; remaining > 0 && i < paragraph.pieces.size(); ++i) {
        const Piece &piece = paragraph.pieces[i];
        const qsizetype taken = qMin(remaining, piece.length);
        remaining -= taken;
        // Just the last piece touched can be covered in part, and it keeps what follows the match.
        // Pieces covered whole, tabs and breaks included, leave the tree.
        if (piece.editable && taken < piece.length) {
            setText(piece.node, piece.node->innerText().mid(taken));
        } else {
            piece.node->parent->removeChild(piece.node);
        }
    }
}

int DocxDocument::replaceAll(const QString &find, const QString &replacement, bool wholeWord, bool wildcards)
{
    if (wildcards && find != PlaceholderPattern)
        throw OfficeError(OfficeError::Kind::BadRequest,
                          QStringLiteral("不支持的通配符查找“%1”(只接受“%2”)").arg(find, PlaceholderPattern));
    if (find.isEmpty())
        return 0;
    const QString foldedFind = folded(find);
    const QString safe = XmlSafeText(replacement);
    int count = 0;
    for (Paragraph &paragraph : paragraphs_) {
        // All matches are fixed before the first edit, so a replacement that contains the find
        // text isn't replaced again: "a" to "aa" ends after one pass.
        const std::vector<Match> matches =
            wildcards ? placeholderMatches(paragraph) : literalMatches(paragraph, foldedFind, wholeWord);
        if (matches.empty())
            continue;
        // From the last to the first, so that the positions of the earlier
        // ones stay valid.
        for (auto it = matches.rbegin(); it != matches.rend(); ++it)
            replaceSpan(paragraph, *it, safe);
        // The pieces may still name removed nodes and old lengths, so the paragraph can't be
        // searched or edited again before this.
        rebuild(paragraph);
        count += int(matches.size());
    }
    // The part is reported as changed just when something was replaced; a search without a match
    // leaves it unreported.
    if (count > 0)
        package_.changed(documentPart_);
    return count;
}

bool DocxDocument::findText(const QString &text)
{
    const QString wanted = trimmedText(text);
    if (wanted.isEmpty() || paragraphs_.empty())
        return false;
    const QString foldedFind = folded(wanted);
    const size_t count = paragraphs_.size();
    const size_t startParagraph = qMin(selectedParagraph_, count - 1);
    // From the end of the selection to the end of the document, then round
    // from the start back to where the search began.
    for (size_t step = 0; step <= count; ++step) {
        // There is one step more than there are paragraphs, so that the starting one comes up
        // twice, first for its rest and last for its beginning. With 3 paragraphs and a start at 1
        // the order is 1, 2, 0, 1.
        const size_t p = (startParagraph + step) % count;
        const Paragraph &paragraph = paragraphs_[p];
        // The limit matters because replaceAll may have shortened the paragraph without moving the
        // selection, whose end could then lie beyond the text.
        const qsizetype from =
            step == 0 ? qMin(selectionStart_ + selectionLength_, paragraph.text.size()) : qsizetype(0);
        std::vector<Match> hit = literalMatches(paragraph, foldedFind, true, from, true);
        // A hit that starts before the end of the selection still counts, so a text that occurs
        // once is found again at the same place. Only the first hit needs the test, since any
        // others lie further on.
        if (!hit.empty() && step == count && hit.front().start >= selectionStart_ + selectionLength_)
            hit.clear(); // back where the search began
        if (hit.empty())
            continue;
        selectedParagraph_ = p;
        selectionStart_ = hit.front().start;
        selectionLength_ = hit.front().length;
        // A hit that differs in letter case has already become the selection when false is
        // returned: looking for "ABC" selects "Abc" and gives false.
        return trimmedText(selectedText()) == wanted;
    }
    return false;
}

QString DocxDocument::selectedParagraphText() const
{
    // The index is out of range when the body has no paragraph; the result is then empty, and so
    // is the selected text.
    return selectedParagraph_ < paragraphs_.size() ? paragraphs_[selectedParagraph_].text : QString();
}

QString DocxDocument::selectedText() const
{
    return selectedParagraphText().mid(selectionStart_, selectionLength_);
}

QStringList DocxDocument::paragraphTexts() const
{
    QStringList texts;
    for (const Paragraph &paragraph : paragraphs_)
        texts.append(paragraph.text);
    return texts;
}

void DocxDocument::appendParagraph(const QString &text)
{
    // Before the section properties, which end the body.
    const XmlNode *sectPr = body_->firstChild(W, QStringLiteral("sectPr"));
    XmlNode *paragraph = body_->insertElement(sectPr ? body_->indexOf(sectPr) : -1, W, QStringLiteral("p"));
    XmlNode *t = paragraph->appendElement(W, QStringLiteral("r"))->appendElement(W, QStringLiteral("t"));
    // No space attribute is set here, unlike in setText, which is why the text should have no
    // blanks at its ends.
    t->setInnerText(text);
    package_.changed(documentPart_);
    // The new paragraph comes after all the others, so the selected index still names the same
    // one.
    collectParagraphs();
}

// Needs at least one paragraph, since size() - 1 would wrap round on an empty list; floatingAnchor
// sees to that beforehand. With a selection at 2 in "abcdef" the run ends up holding "ab", the
// drawing and "cdef".
XmlNode *DocxDocument::drawingAtSelection()
{
    Paragraph &paragraph = paragraphs_[qMin(selectedParagraph_, paragraphs_.size() - 1)];
    const qsizetype offset = selectionStart_;
    for (const Piece &piece : paragraph.pieces) {
        if (offset >= piece.start + piece.length)
            continue;
        XmlNode *run = piece.node->parent;
        int at = run->indexOf(piece.node);
        if (piece.editable && offset > piece.start) {
            // The selection begins inside this text: its part before the
            // selection stays before the drawing, in the same run.
            const QString text = piece.node->innerText();
            setText(run->insertElement(at, W, QStringLiteral("t")), text.left(offset - piece.start));
            setText(piece.node, text.mid(offset - piece.start));
            // The new text node has pushed the old one up by one place, and the drawing goes
            // between them.
            ++at;
        }
        XmlNode *drawing = run->insertElement(at, W, QStringLiteral("drawing"));
        // The split has changed the pieces but not the text, so the selection's offsets still
        // hold. This call empties the list being looped over, so the loop must not go on after it.
        rebuild(paragraph);
        return drawing;
    }
    // At the paragraph's end (or in an empty one).
    return paragraph.element->appendElement(W, QStringLiteral("r"))
        ->appendElement(W, QStringLiteral("drawing"));
}

// Builds the frame shared by pictures and charts and returns the empty graphicData, which the
// caller fills with its own content. Reporting the part as changed is left to the caller.
XmlNode *DocxDocument::floatingAnchor(double left, double top, qint64 cx, qint64 cy, bool behindText,
                                      TextWrap wrap, const QString &kind, const QString &uri, int &shapeId,
                                      bool atSelection)
{
    if (paragraphs_.empty()) {
        // A body needs a paragraph to anchor to; it goes before the section
        // properties, which end the body.
        const XmlNode *sectPr = body_->firstChild(W, QStringLiteral("sectPr"));
        body_->insertElement(sectPr ? body_->indexOf(sectPr) : -1, W, QStringLiteral("p"));
        collectParagraphs();
        selectedParagraph_ = 0;
        selectionStart_ = selectionLength_ = 0;
    }

    // The id must not repeat one already in the body, so it becomes the highest found plus one: 3
    // and 7 give 8. An id that is no number reads as 0 and has no effect. The stacking height is
    // found the same way, which puts the new drawing above the existing ones.
    shapeId = 1;
    int nextHeight = 251659264; // the z-order Word starts floating shapes at
    body_->forEachElement([&](XmlNode *node) {
        if (node->is(Wp, QStringLiteral("docPr")))
            shapeId = qMax(shapeId, node->attributeValue(QStringLiteral("id")).toInt() + 1);
        if (node->is(Wp, QStringLiteral("anchor")))
            nextHeight = qMax(nextHeight, node->attributeValue(QStringLiteral("relativeHeight")).toInt() + 1);
        return true;
    });
    const QString a = OfficeNs::DrawingMain;
    auto attrs = [](XmlNode *node, std::initializer_list<std::pair<const char *, QString>> list) {
        for (const auto &[name, value] : list)
            node->setAttribute(QString::fromLatin1(name), value);
        return node;
    };
    XmlNode *drawing = nullptr;
    if (atSelection) {
        drawing = drawingAtSelection();
    } else {
        XmlNode *paragraph = paragraphs_[qMin(selectedParagraph_, paragraphs_.size() - 1)].element;
        const XmlNode *pPr = paragraph->firstChild(W, QStringLiteral("pPr"));
        // Paragraph properties have to stay the first child, so the run goes right behind them.
        // The drawing adds no characters, so the paragraph's pieces and text remain valid without
        // a rebuild.
        drawing = paragraph->insertElement(pPr ? paragraph->indexOf(pPr) + 1 : 0, W, QStringLiteral("r"))
                      ->appendElement(W, QStringLiteral("drawing"));
    }
    // The schema lays down the order of the anchor's children, so the elements below must be
    // appended in just this sequence.
    XmlNode *anchor = drawing->appendElement(Wp, QStringLiteral("anchor"), "wp");
    attrs(anchor, {{"distT", "0"},
                   {"distB", "0"},
                   {"distL", "0"},
                   {"distR", "0"},
                   {"simplePos", "0"},
                   {"relativeHeight", QString::number(nextHeight)},
                   {"behindDoc", behindText ? "1" : "0"},
                   {"locked", "0"},
                   {"layoutInCell", "1"},
                   {"allowOverlap", "1"}});
    attrs(anchor->appendElement(Wp, QStringLiteral("simplePos"), "wp"), {{"x", "0"}, {"y", "0"}});
    // At the selection the offsets count from its character and its line, so
    // the drawing lands where the selected text stands on the page, with no
    // need to lay the page out here.
    XmlNode *h = attrs(anchor->appendElement(Wp, QStringLiteral("positionH"), "wp"),
                       {{"relativeFrom", atSelection ? "character" : "column"}});
    // Offsets are whole EMU: 10.5 points become 133350. Negative values pass through and shift the
    // drawing the other way.
    h->appendElement(Wp, QStringLiteral("posOffset"), "wp")
        ->setInnerText(QString::number(std::llround(left * EmuPerPoint)));
    XmlNode *v = attrs(anchor->appendElement(Wp, QStringLiteral("positionV"), "wp"),
                       {{"relativeFrom", atSelection ? "line" : "paragraph"}});
    v->appendElement(Wp, QStringLiteral("posOffset"), "wp")
        ->setInnerText(QString::number(std::llround(top * EmuPerPoint)));
    attrs(anchor->appendElement(Wp, QStringLiteral("extent"), "wp"),
          {{"cx", QString::number(cx)}, {"cy", QString::number(cy)}});
    attrs(anchor->appendElement(Wp, QStringLiteral("effectExtent"), "wp"),
          {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    anchor->appendElement(
        Wp, wrap == TextWrap::TopAndBottom ? QStringLiteral("wrapTopAndBottom") : QStringLiteral("wrapNone"),
        "wp");
    attrs(anchor->appendElement(Wp, QStringLiteral("docPr"), "wp"),
          {{"id", QString::number(shapeId)}, {"name", QStringLiteral("%1 %2").arg(kind).arg(shapeId)}});
    XmlNode *frame = anchor->appendElement(Wp, QStringLiteral("cNvGraphicFramePr"), "wp");
    if (kind == QLatin1String("Picture"))
        attrs(frame->appendElement(a, "graphicFrameLocks", "a"), {{"noChangeAspect", "1"}});
    // The uri tells Word which kind of content stands inside, so it has to agree with the element
    // the caller appends.
    return attrs(
        anchor->appendElement(a, QStringLiteral("graphic"), "a")->appendElement(a, "graphicData", "a"),
        {{"uri", uri}});
}

void DocxDocument::selectNewFirstParagraph()
{
    body_->insertElement(0, W, QStringLiteral("p"));
    package_.changed(documentPart_);
    // Every index has moved up by one, so the list has to be read anew before 0 can stand for the
    // new paragraph.
    collectParagraphs();
    selectedParagraph_ = 0;
    selectionStart_ = selectionLength_ = 0;
}

// The image goes into the package first as a part of its own, then gets its content type and a
// relationship from the document; the drawing refers to it by the relationship's id alone.
void DocxDocument::insertPicture(const QByteArray &png, double left, double top, TextWrap wrap)
{
    const QSize pixels = PngPixelSize(png);
    const QString mediaPart = package_.unusedPartName(QStringLiteral("word/media/image%1.png"));
    package_.setBytes(mediaPart, png);
    package_.ensureDefaultContentType(QStringLiteral("png"), QStringLiteral("image/png"));
    const QString imageId =
        package_.addRelationship(documentPart_, OfficeNs::RelType + QStringLiteral("image"), mediaPart);

    // A picture of 200 x 100 pixels gives 1905000 x 952500 EMU. The size is written twice, as the
    // anchor's extent and as the shape's own, and both come from these values so that they agree.
    const qint64 cxValue = qint64(pixels.width()) * EmuPerPixel;
    const qint64 cyValue = qint64(pixels.height()) * EmuPerPixel;
    const QString cx = QString::number(cxValue);
    const QString cy = QString::number(cyValue);
    const QString a = OfficeNs::DrawingMain;
    auto attrs = [](XmlNode *node, std::initializer_list<std::pair<const char *, QString>> list) {
        for (const auto &[name, value] : list)
            node->setAttribute(QString::fromLatin1(name), value);
        return node;
    };
    int shapeId = 1;
    XmlNode *data = floatingAnchor(left, top, cxValue, cyValue, false, wrap, QStringLiteral("Picture"),
                                   OfficeNs::Picture, shapeId);
    XmlNode *pic = data->appendElement(OfficeNs::Picture, QStringLiteral("pic"), "pic");
    XmlNode *nv = pic->appendElement(OfficeNs::Picture, QStringLiteral("nvPicPr"), "pic");
    // Takes what follows the last slash of the part name, such as "image1.png".
    attrs(nv->appendElement(OfficeNs::Picture, QStringLiteral("cNvPr"), "pic"),
          {{"id", "0"}, {"name", mediaPart.section(u'/', -1)}});
    nv->appendElement(OfficeNs::Picture, QStringLiteral("cNvPicPr"), "pic");
    XmlNode *fill = pic->appendElement(OfficeNs::Picture, QStringLiteral("blipFill"), "pic");
    fill->appendElement(a, QStringLiteral("blip"), "a")
        ->setAttribute(QStringLiteral("embed"), imageId, OfficeNs::Relationships, QStringLiteral("r"));
    fill->appendElement(a, QStringLiteral("stretch"), "a")->appendElement(a, QStringLiteral("fillRect"), "a");
    XmlNode *spPr = pic->appendElement(OfficeNs::Picture, QStringLiteral("spPr"), "pic");
    XmlNode *xfrm = spPr->appendElement(a, QStringLiteral("xfrm"), "a");
    attrs(xfrm->appendElement(a, QStringLiteral("off"), "a"), {{"x", "0"}, {"y", "0"}});
    attrs(xfrm->appendElement(a, QStringLiteral("ext"), "a"), {{"cx", cx}, {"cy", cy}});
    XmlNode *geometry = attrs(spPr->appendElement(a, QStringLiteral("prstGeom"), "a"), {{"prst", "rect"}});
    geometry->appendElement(a, QStringLiteral("avLst"), "a");
    package_.changed(documentPart_);
}

void DocxDocument::insertChart(const QByteArray &chartXml, const QByteArray &workbook, double left,
                               double top, double width, double height)
{
    const QString chartPart = package_.unusedPartName(QStringLiteral("word/charts/chart%1.xml"));
    package_.setBytes(chartPart, chartXml);
    package_.setContentType(
        chartPart, QStringLiteral("application/vnd.openxmlformats-officedocument.drawingml.chart+xml"));
    if (!workbook.isEmpty()) {
        const QString embedded =
            package_.unusedPartName(QStringLiteral("word/embeddings/Microsoft_Excel_Worksheet%1.xlsx"));
        package_.setBytes(embedded, workbook);
        package_.ensureDefaultContentType(
            QStringLiteral("xlsx"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
        // This relationship starts at the chart part and not at the document, because it is the
        // chart that refers to its workbook.
        const QString id =
            package_.addRelationship(chartPart, OfficeNs::RelType + QStringLiteral("package"), embedded);
        // The chart XML arrives finished, with "rId1" written in it as the link to its data, so
        // any other id would leave that link pointing nowhere. The check comes before the body is
        // touched.
        if (id != QLatin1String("rId1"))
            throw OfficeError(OfficeError::Kind::BadRequest, QStringLiteral("图表的数据关系不是rId1"));
    }
    const QString chartId =
        package_.addRelationship(documentPart_, OfficeNs::RelType + QStringLiteral("chart"), chartPart);
    const QString chartNs = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart");
    int shapeId = 1;
    // A negative width or height counts as 0. A chart of 360 x 216 points becomes 4572000 x
    // 2743200 EMU.
    XmlNode *data = floatingAnchor(left, top, std::llround(std::max(width, 0.0) * EmuPerPoint),
                                   std::llround(std::max(height, 0.0) * EmuPerPoint), true, TextWrap::None,
                                   QStringLiteral("Chart"), chartNs, shapeId, true);
    // The body holds just this reference; the chart's content stays in its own part.
    data->appendElement(chartNs, QStringLiteral("chart"), "c")
        ->setAttribute(QStringLiteral("id"), chartId, OfficeNs::Relationships, QStringLiteral("r"));
    package_.changed(documentPart_);
}

void DocxDocument::save(const QString &path)
{
    package_.save(path);
}
