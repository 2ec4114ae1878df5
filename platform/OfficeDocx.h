#pragma once
// Word documents (.docx, and .dotx templates, which become documents) filled
// directly: replace-all over the body's paragraphs, a find that sets the
// selection, a floating picture in the selected paragraph. The document is
// an in-memory model written once by save(), so a batch fill of thousands of
// replacements costs no re-reading.

#include "platform/OfficePackage.h"

#include <QString>
#include <QStringList>

#include <vector>

class DocxDocument
{
public:
    // The parsed parts are shared by pointer: a copy would edit the same trees.
    DocxDocument(const DocxDocument &) = delete;
    DocxDocument &operator=(const DocxDocument &) = delete;
    DocxDocument(DocxDocument &&) = default;
    DocxDocument &operator=(DocxDocument &&) = default;

    // The one wildcard pattern taken: a placeholder, "%", 1 to 40 characters
    // other than "%", blanks and brackets, "%".
    static inline const QString PlaceholderPattern = QStringLiteral("%*%");
    static constexpr int MaxPlaceholderLength = 40;

    // Opens a document or a document template; OfficeError when the file is
    // an old binary document, no sound package or not a Word document.
    static DocxDocument open(const QString &path);

    // Replaces every occurrence of `find` in the body's paragraphs (tables,
    // text boxes too), also where it runs over several runs; letter case is
    // ignored; with `wholeWord` no letter or digit may stand beside an edge of
    // it that is a letter or digit (a "%name%" mark is whole anywhere). The
    // replacement takes the format of the run where the occurrence begins.
    // With `wildcards` the find text must be PlaceholderPattern (BadRequest
    // otherwise) and every placeholder-shaped span is replaced. Returns how
    // many were replaced.
    int replaceAll(const QString &find, const QString &replacement, bool wholeWord, bool wildcards);

    // Finds the trimmed text as whole word, ignoring case, from the selection
    // on (going round the document); a hit becomes the selection. True when
    // the selected text equals the trimmed text, letter case included. Not
    // found: false, and the selection stays.
    bool findText(const QString &text);
    // The selection: its paragraph's text and the selected part. Before any
    // find it is the start of the first paragraph.
    QString selectedParagraphText() const;
    QString selectedText() const;

    // How text flows past a floating drawing: over it (None) or only above
    // and below it, never beside or under it (TopAndBottom).
    enum class TextWrap { None, TopAndBottom };

    // A floating PNG picture anchored to the selected paragraph: `left`
    // points right of the column, `top` points below the paragraph's top;
    // shown at its pixel size (96 dpi).
    void insertPicture(const QByteArray &png, double left, double top, TextWrap wrap = TextWrap::None);

    // A new empty paragraph before all of the body, selected.
    void selectNewFirstParagraph();

    // A chart floating behind the text, no wrapping, anchored at the
    // selection's first character: `left` points right of that character,
    // `top` points below the top of its line, `width` x `height` points. `chartXml` is the chart part as
    // written; with a `workbook` (the bytes of an .xlsx) that workbook is embedded as the chart's data, which
    // the chart part names as its relationship "rId1".
    void insertChart(const QByteArray &chartXml, const QByteArray &workbook, double left, double top,
                     double width, double height);

    QStringList paragraphTexts() const;

    // A paragraph of one plain run with this text (no blanks at its ends) at
    // the end of the body.
    void appendParagraph(const QString &text);

    // Writes the document (never a template) to `path` through a temporary
    // file; WriteFailed leaves any file there as it was.
    void save(const QString &path);

private:
    struct Piece
    {
        XmlNode *node = nullptr; // w:t, or a w:tab / w:br / w:cr standing for one character
        qsizetype start = 0;
        qsizetype length = 0;
        bool editable = false;
    };
    struct Paragraph
    {
        XmlNode *element = nullptr;
        std::vector<Piece> pieces;
        QString text;
        QString folded; // case-folded text, same length, for searching
    };
    struct Match
    {
        qsizetype start;
        qsizetype length;
    };

    explicit DocxDocument(OfficePackage package);
    void collectParagraphs();
    void rebuild(Paragraph &paragraph);
    std::vector<Match> literalMatches(const Paragraph &paragraph, const QString &foldedFind, bool wholeWord,
                                      qsizetype from = 0, bool firstOnly = false) const;
    static std::vector<Match> placeholderMatches(const Paragraph &paragraph);
    void replaceSpan(Paragraph &paragraph, const Match &match, const QString &replacement);
    // A floating drawing in the selected paragraph, placed from the column
    // and the paragraph, or (atSelection) from the selection's character and
    // line; returns its graphicData.
    XmlNode *floatingAnchor(double left, double top, qint64 cx, qint64 cy, bool behindText, TextWrap wrap,
                            const QString &kind, const QString &uri, int &shapeId, bool atSelection = false);
    // A new w:drawing just before the selection's first character, in its run.
    XmlNode *drawingAtSelection();

    OfficePackage package_;
    QString documentPart_;
    XmlNode *body_ = nullptr;
    std::vector<Paragraph> paragraphs_;
    size_t selectedParagraph_ = 0;
    qsizetype selectionStart_ = 0;
    qsizetype selectionLength_ = 0;
};
