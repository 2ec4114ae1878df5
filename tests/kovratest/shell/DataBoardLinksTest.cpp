// The board's links to the dialogs of the program: the office report opens
// modally over an open set only.
#include "../testtypes/SteelBoardsFixture.h"

#include "ScopedValue.h"
#include "kovratest/office/PrintReportTempletForm.h"

namespace {

class BoardLinks : public SteelBoardsFixture
{
};

TEST_F(BoardLinks, OfficeOpensThePrintTemplateDialogOverAnOpenSet)
{
    TDataBoardFrame &b = show(13);
    auto dialog = std::make_unique<TPrintReportTemplet>();
    std::vector<QDialog *> shown;
    const ScopedValue saved(TDataBoardFrame::RunModal);
    TDataBoardFrame::RunModal = [&](QDialog &d) {
        shown.push_back(&d);
        return int(QDialog::Rejected);
    };
    b.Office1Click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], dialog.get());

    query().Close();
    messages.shown.clear();
    b.Office1Click();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(messages.shown.size(), 1u);
}

} // namespace
