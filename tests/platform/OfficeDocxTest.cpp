/*
 * Opens small Word packages built in a temporary directory, replaces and finds text in them,
 * inserts pictures and charts, and checks the result through the document object and in the XML of
 * a saved copy. Searches work on the joined text of a paragraph, because a mark may be cut into
 * several runs, and several bodies split one on purpose. findText() moves the selection that a
 * picture or chart is anchored to, so it comes before the insertion. The last test feeds files
 * that cannot be opened and expects an OfficeError of the right kind.
 */
#include "platform/OfficeDocx.h"
#include "platform/OfficeError.h"
#include "platform/OfficeTestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace office_test;

namespace {

class OfficeDocxTest : public ::testing::Test
{
protected:
    QString make(const QString &body, const QString &name = QStringLiteral("模板.docx"),
                 bool isTemplate = false)
    {
        const QString path = dir.filePath(name);
        writeZip(path, documentParts(body, isTemplate));
        return path;
    }

    // The document part of a saved copy.
    QString saved(DocxDocument &doc)
    {
        // Numbered so that a second save in one test leaves the first copy in place.
        const QString out = dir.filePath(QStringLiteral("out%1.docx").arg(++saves));
        doc.save(out);
        return partText(out, "word/document.xml");
    }

    QTemporaryDir dir;
    int saves = 0;
};

} // namespace

TEST_F(OfficeDocxTest, PlaceholderSplitOverRunsIsReplacedEverywhereInTheFirstRunsFormat)
{
    // The first mark is cut over a bold, an italic and an underlined run, with proofing elements
    // between them. The underlined run also holds a whole second mark, and a table cell the third,
    // which makes the count of 3 below.
    const QString body =
        R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr>)"
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t>批号：%批</w:t></w:r>)"
        R"(<w:proofErr w:type="spellStart"/><w:r><w:rPr><w:i/></w:rPr><w:t>号</w:t></w:r><w:proofErr w:type="spellEnd"/>)"
        R"(<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t>% 与 %批号%</w:t></w:r></w:p>)"
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>%批号%</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
        R"(<w:p><w:r><w:t>无</w:t></w:r></w:p>)";
    const QString path = make(body);
    const QByteArray templateBytes = fileBytes(path);
    DocxDocument doc = DocxDocument::open(path);

    // The replacement ends in a blank on purpose, because the saved text element then needs
    // xml:space="preserve" to keep it.
    EXPECT_EQ(doc.replaceAll("%批号%", "A-01 ", false, false), 3);
    EXPECT_EQ(doc.paragraphTexts(), (QStringList{"批号：A-01  与 A-01 ", "A-01 ", "无"}));
    const QString xml = saved(doc);
    EXPECT_TRUE(
        xml.contains(R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">批号：A-01 </w:t></w:r>)"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<w:r><w:rPr><w:i/></w:rPr></w:r>)")); // its text went into the first run
    EXPECT_TRUE(xml.contains(
        R"(<w:r><w:rPr><w:u w:val="single"/></w:rPr><w:t xml:space="preserve"> 与 A-01 </w:t></w:r>)"));
    EXPECT_TRUE(xml.contains(R"(<w:pPr><w:jc w:val="center"/></w:pPr>)"));
    EXPECT_EQ(fileBytes(path), templateBytes);

    // Nothing found is no failure and changes nothing.
    DocxDocument again = DocxDocument::open(path);
    EXPECT_EQ(again.replaceAll("%编号%", "1", false, false), 0);
    const QString out = dir.filePath("unchanged.docx");
    again.save(out);
    EXPECT_EQ(part(out, "word/document.xml"), part(path, "word/document.xml"));
    if (const std::optional<bool> accepted = externalZipCheck(out)) {
        EXPECT_TRUE(*accepted);
    }
}

TEST_F(OfficeDocxTest, LetterCaseIsIgnoredAndWholeWordsWantNoLetterOrDigitBesideAWordEdge)
{
    struct Case
    {
        const char *text, *find;
        bool wholeWord;
        const char *expected;
        int count;
    };
    // A whole-word search looks beside an edge of the searched text only where that edge is a
    // letter or digit. In the row with ID1批号10 the first hit is followed by 0 and stays, while the
    // second is replaced. Hits are taken from left to right without overlap, so %%% loses its
    // first two characters and keeps the third.
    const Case cases[] = {
        {"值%Id1批号1%。", "%ID1批号1%", false, "值X。", 1},
        // A mark's own "%" edges stand whole beside any character, Chinese too.
        {"值%Id1批号1%。", "%ID1批号1%", true, "值X。", 1},
        {"值%ID1批号1%值%ID1批号1%个", "%ID1批号1%", true, "值X值X个", 2},
        {"%ID1批号1a", "%ID1批号1", true, "%ID1批号1a", 0}, // a digit edge still wants a boundary
        {"：%Id1批号1%。", "%ID1批号1%", true, "：X。", 1},
        {"a%ID1批号1%b", "ID1批号1", true, "a%X%b", 1},
        {"aID1批号1b", "ID1批号1", true, "aID1批号1b", 0},
        {"aID1批号1b", "ID1批号1", false, "aXb", 1},
        {"ID1批号10 ID1批号1", "ID1批号1", true, "ID1批号10 X", 1},
        {"MaxForce maxforce", "MAXFORCE", false, "X X", 2},
        {"Straße", "STRASSE", false, "Straße", 0},
        {"%%%", "%%", false, "X%", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DocxDocument doc = DocxDocument::open(make(para({QString::fromUtf8(c.text)})));
        EXPECT_EQ(doc.replaceAll(QString::fromUtf8(c.find), "X", c.wholeWord, false), c.count);
        EXPECT_EQ(doc.paragraphTexts().value(0), QString::fromUtf8(c.expected));
    }
}

TEST_F(OfficeDocxTest, CleanUpRemovesOnlyPlaceholderShapedSpansWithinOneParagraph)
{
    struct Case
    {
        QStringList runs;
        const char *expected;
    };
    const QString forty(40, u'字');
    // A removable span is 1 to 40 characters between two % signs, and a blank, among others,
    // breaks it. In a%b c%d%e% the pair around "b c" is refused, its second % then opens %d%,
    // which goes, and the last % has no partner left: a%b ce%.
    const Case cases[] = {
        {{"伸长率(%) 与 断面收缩率(%)"}, "伸长率(%) 与 断面收缩率(%)"},
        {{"最大力：%最大力3%kN"}, "最大力：kN"},
        {{"%a", "b", "c%后"}, "后"},
        {{"%x%%y%"}, ""},
        {{"50% 与 60%"}, "50% 与 60%"},
        {{"a%b c%d%e%"}, "a%b ce%"},
        {{"[%", "批号%]"}, "[]"},
        {{"%" + forty + "%"}, ""},
        {{"%" + forty + "字%"}, nullptr}, // 41 characters: kept
        {{"%【注】%"}, "%【注】%"},
        {{"%%"}, "%%"},
        {{"末尾%"}, "末尾%"},
    };
    QString body;
    for (const Case &c : cases)
        body += para(c.runs);
    body += para({"开头%"}) + para({"结尾%"}); // never across paragraphs
    DocxDocument doc = DocxDocument::open(make(body));
    // Seven spans go: two in %x%%y%, and one each in the rows with 最大力, %a, a%b, [% and exactly
    // forty characters.
    EXPECT_EQ(doc.replaceAll(DocxDocument::PlaceholderPattern, QString(), false, true), 7);
    const QStringList texts = doc.paragraphTexts();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].runs.join('|').toStdString());
        // A null expectation stands for a row that must stay as it was.
        EXPECT_EQ(texts.value(int(i)),
                  cases[i].expected ? QString::fromUtf8(cases[i].expected) : cases[i].runs.join(QString()));
    }
    EXPECT_EQ(texts.mid(int(std::size(cases))), (QStringList{"开头%", "结尾%"}));

    // With the last argument true, even a plain mark such as %批号% is refused; the clean-up above
    // passes PlaceholderPattern instead.
    for (const char *pattern : {"%?%", "*", "%批号%"}) {
        try {
            doc.replaceAll(QString::fromUtf8(pattern), QString(), false, true);
            ADD_FAILURE() << pattern;
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), OfficeError::Kind::BadRequest);
        }
    }
}

TEST_F(OfficeDocxTest, FindSelectsTheParagraphWhereThePictureFloats)
{
    const QString body = para({"标题"}) + para({"正文 %curve% 正文"}) + para({"%曲", "线%"}) + para({"结尾"});
    const QString path = make(body, "模板.dotx", true);
    const QByteArray templateBytes = fileBytes(path);
    DocxDocument doc = DocxDocument::open(path);
    EXPECT_EQ(doc.selectedParagraphText(), "标题"); // before any find: the first paragraph

    EXPECT_FALSE(doc.findText("%无%"));
    EXPECT_EQ(doc.selectedParagraphText(), "标题");
    // The search itself ignores letter case and moves the selection to the hit; the result is true
    // just for an exact match. A miss, as above, leaves the selection alone.
    EXPECT_FALSE(doc.findText("%CURVE%")); // found, but the letter case differs
    EXPECT_EQ(doc.selectedText(), "%curve%");
    EXPECT_TRUE(doc.findText(" %曲线%\t"));
    EXPECT_EQ(doc.selectedParagraphText(), "%曲线%");
    EXPECT_EQ(doc.selectedText(), "%曲线%");
    EXPECT_TRUE(doc.findText("%曲线%")); // round the document back to the same one
    EXPECT_EQ(doc.selectedParagraphText(), "%曲线%");

    // Offsets are in points, at 12700 EMU each: 5 gives 63500 and -7.5 gives -95250. The size
    // comes from the pixels at 9525 EMU each, which is 96 dpi: 40 by 30 gives 381000 by 285750.
    doc.insertPicture(pngOfSize(40, 30), 5, -7.5);
    doc.replaceAll(DocxDocument::PlaceholderPattern, QString(), false, true);
    const QString out = dir.filePath("报表.docx");
    doc.save(out);
    EXPECT_EQ(fileBytes(path), templateBytes);

    const QString xml = partText(out, "word/document.xml");
    const qsizetype anchor = xml.indexOf("<wp:anchor");
    ASSERT_GE(anchor, 0) << xml.toStdString();
    // In the third paragraph, at the start of its runs.
    EXPECT_EQ(xml.left(anchor).count("<w:p>"), 3);
    EXPECT_TRUE(xml.mid(xml.lastIndexOf("<w:p>", anchor)).startsWith("<w:p><w:r><w:drawing><wp:anchor"));
    EXPECT_TRUE(xml.contains(
        R"(<wp:positionH relativeFrom="column"><wp:posOffset>63500</wp:posOffset></wp:positionH>)"
        R"(<wp:positionV relativeFrom="paragraph"><wp:posOffset>-95250</wp:posOffset></wp:positionV>)"
        R"(<wp:extent cx="381000" cy="285750"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapNone/>)"
        R"(<wp:docPr id="1" name="Picture 1"/>)"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(<a:blip r:embed="rId1"/>)"));
    EXPECT_TRUE(xml.contains(R"(behindDoc="0")"));
    EXPECT_TRUE(partText(out, "word/_rels/document.xml.rels").contains(R"(Target="media/image1.png")"));
    EXPECT_EQ(part(out, "word/media/image1.png"), pngOfSize(40, 30));
    // The input was a template; the saved copy must declare the content type of a plain document.
    const QString types = partText(out, "[Content_Types].xml");
    EXPECT_TRUE(types.contains("wordprocessingml.document.main+xml"));
    EXPECT_FALSE(types.contains("template"));
    EXPECT_TRUE(types.contains(R"(<Default Extension="png" ContentType="image/png"/>)"));

    DocxDocument back = DocxDocument::open(out);
    EXPECT_EQ(back.paragraphTexts(), (QStringList{"标题", "正文  正文", "", "结尾"}));
    // The file already holds a drawing with id 1, so the new one has to take 2.
    back.insertPicture(pngOfSize(2, 2), 0, 0);
    const QString twice = saved(back);
    EXPECT_TRUE(twice.contains(R"(<wp:docPr id="2" name="Picture 2"/>)"));
    EXPECT_THROW(back.insertPicture(QByteArray("BM not a png"), 0, 0), OfficeError);
}

// The chart is anchored at the found text's own character and line: inside
// the run where the mark begins, between the text before it and the mark,
// with its offsets counted from there. A mark in mid-line or in a centred
// line so puts the chart where the mark stands.
TEST_F(OfficeDocxTest, ChartAnchoredAtTheCharacterAndLineOfTheSelection)
{
    // The mark starts in the bold run after 甲乙 and ends in the next one before 丙, so the bold run
    // has to take the drawing in behind its first two characters.
    const QString body =
        para({"前"}) +
        R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>甲乙%曲</w:t></w:r>)"
        R"(<w:r><w:t>线%丙</w:t></w:r></w:p>)" +
        para({"后"});
    DocxDocument doc = DocxDocument::open(make(body));
    ASSERT_TRUE(doc.findText("%曲线%"));
    // The chart goes in while the mark still stands, and the mark's text stays until the clean-up;
    // removing it first would leave nothing to find.
    doc.insertChart("<c:chartSpace/>", QByteArray(), 5, 6, 300, 200);
    EXPECT_EQ(doc.paragraphTexts(), (QStringList{"前", "甲乙%曲线%丙", "后"}));
    doc.replaceAll(DocxDocument::PlaceholderPattern, QString(), false, true);
    EXPECT_EQ(doc.paragraphTexts(), (QStringList{"前", "甲乙丙", "后"}));
    const QString xml = saved(doc);
    const qsizetype anchor = xml.indexOf("<wp:anchor");
    ASSERT_GE(anchor, 0) << xml.toStdString();
    EXPECT_EQ(xml.left(anchor).count("<w:p>") + xml.left(anchor).count("<w:p "), 2);
    // In the mark's first run, after the text before the mark and its format.
    EXPECT_TRUE(xml.left(anchor).endsWith(
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">甲乙</w:t><w:drawing>)"))
        << xml.toStdString();
    // Unlike the picture, the chart is placed from the character and the line. Offsets and size
    // are points times 12700: 5 gives 63500, 6 gives 76200, and 300 by 200 gives 3810000 by
    // 2540000.
    EXPECT_TRUE(xml.contains(
        R"(<wp:positionH relativeFrom="character"><wp:posOffset>63500</wp:posOffset></wp:positionH>)"
        R"(<wp:positionV relativeFrom="line"><wp:posOffset>76200</wp:posOffset></wp:positionV>)"
        R"(<wp:extent cx="3810000" cy="2540000"/>)"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(R"(behindDoc="1")"));

    // A mark at the very start of its text: the drawing leads the run.
    DocxDocument start = DocxDocument::open(make(para({"%曲线%后"}), "起.docx"));
    ASSERT_TRUE(start.findText("%曲线%"));
    start.insertChart("<c:chartSpace/>", QByteArray(), 0, 0, 10, 10);
    // No empty text element may be left in front of the drawing when nothing precedes the mark.
    EXPECT_TRUE(saved(start).contains(R"(<w:p><w:r><w:drawing><wp:anchor)"));
    EXPECT_EQ(start.paragraphTexts(), QStringList{"%曲线%后"});
}

TEST_F(OfficeDocxTest, OldBrokenAndWrongFilesGiveTheErrorAndStayAsTheyWere)
{
    // Relies on documentParts() putting the document part last: pop_back() removes it, and back()
    // below reaches its XML.
    Parts noDocument = documentParts(para({"x"}));
    noDocument.pop_back();
    Parts badXml = documentParts("<w:p><w:r><w:t>x</w:r></w:p>");
    Parts dtd = documentParts(para({"x"}));
    // Plants a document type declaration, which has to be refused even though the XML stays well
    // formed.
    dtd.back().second.replace("<w:document", "<!DOCTYPE w:document [<!ENTITY x \"y\">]><w:document");
    // 300 nested paragraphs are well formed too, but have to be refused for their depth.
    Parts deep = documentParts(QString("<w:p>").repeated(300) + QString("</w:p>").repeated(300));
    WorkbookLayout workbook;

    struct Case
    {
        const char *name;
        std::optional<Parts> parts;
        QByteArray bytes;
        OfficeError::Kind kind;
    };
    // The same bytes stand under old.doc and renamed.docx, so the content and not the extension
    // decides the kind. book.docx holds the parts of a workbook under a document's extension.
    const Case cases[] = {
        {"old.doc", std::nullopt,
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(2048, '\x01'),
         OfficeError::Kind::OldBinaryFile},
        {"renamed.docx", std::nullopt,
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(2048, '\x01'),
         OfficeError::Kind::OldBinaryFile},
        {"text.docx", std::nullopt, QByteArray("%批号%"), OfficeError::Kind::BrokenPackage},
        {"nodoc.docx", noDocument, {}, OfficeError::Kind::BrokenPackage},
        {"badxml.docx", badXml, {}, OfficeError::Kind::BrokenPackage},
        {"dtd.docx", dtd, {}, OfficeError::Kind::BrokenPackage},
        {"deep.docx", deep, {}, OfficeError::Kind::BrokenPackage},
        {"book.docx", workbookParts(workbook), {}, OfficeError::Kind::BrokenPackage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        if (c.parts)
            writeZip(path, *c.parts);
        else
            ASSERT_TRUE(writeFileBytes(path, c.bytes));
        const QByteArray before = fileBytes(path);
        try {
            DocxDocument::open(path);
            ADD_FAILURE() << "opened";
        } catch (const OfficeError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_EQ(fileBytes(path), before);
    }
}
