/*
 * Edits a copy of a report template: the canvas draws one page and turns presses and drags into
 * selection and movement, while a list and property fields show the same selected object. Choices
 * from canvas and list meet in selectObject, which brings the canvas, the list row and the fields
 * into step. Filling the fields fires their change signals, so showing_ is raised meanwhile and
 * the apply methods return at once. Selections are plain pointers into the current page and are
 * cleared when the page changes or the object is deleted. A second copy, renewed by each
 * successful save, tells whether closing needs a question.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/MessageBox.h"
#include "platform/report/ReportRender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The designer shows fields as they stand in the template.
QString keepField(const QString &column)
{
    return QLatin1Char('[') + kReportFieldPrefix + column + QLatin1Char(']');
}

const int kCanvasMargin = 12; // pixels of grey around the paper

// Returns the address of the field, so callers can read and write it alike. Lines have no
// alignment and give nullptr, as does no object; showProperties disables the combo box on that.
BandAlign *bandAlignOf(ReportObject *object)
{
    if (!object)
        return nullptr;
    if (object->kind() == ReportObject::Kind::Memo)
        return &static_cast<ReportMemoView *>(object)->bandAlign;
    if (object->kind() == ReportObject::Kind::Picture)
        return &static_cast<ReportPictureView *>(object)->bandAlign;
    return nullptr;
}

QSpinBox *coordinateSpin(const QString &name)
{
    auto *spin = new QSpinBox;
    spin->setObjectName(name);
    // A QSpinBox goes from 0 to 99 by default and would clamp larger or negative coordinates.
    spin->setRange(-100000, 100000);
    return spin;
}

} // namespace

QString UnsavedDesignText()
{
    return QStringLiteral("报表模板已修改，保存吗?");
}

bool MayCloseChangedDesign(const std::function<bool()> &save)
{
    // Cancel, like any answer other than Yes or No, ends in the default branch and keeps the
    // design open.
    switch (
        MessageBox(UnsavedDesignText(), QStringLiteral("提示"), MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgAnswer::Yes:
        return save(); // not saved: the design stays open
    case MsgAnswer::No:
        return true;
    default:
        return false;
    }
}

ReportDesignCanvas::ReportDesignCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Canvas"));
    // Move events then arrive only while a button is held, which is what dragging needs.
    setMouseTracking(false);
}

void ReportDesignCanvas::setPage(ReportPage *page)
{
    page_ = page;
    // The old selection belongs to the former page and must not be drawn or dragged on the new
    // one.
    selected_ = nullptr;
    updateGeometry();
    // The scroll area is not told to resize its widget, so the canvas takes the size of the paper
    // itself.
    resize(sizeHint());
    update();
}

void ReportDesignCanvas::setSelected(ReportObject *object)
{
    selected_ = object;
    update();
}

double ReportDesignCanvas::pixelsPerUnit() const
{
    // Paper at its real size on a 96 dpi screen.
    return reportPixelsPerUnit(96);
}

QSize ReportDesignCanvas::sizeHint() const
{
    if (!page_)
        return QSize(400, 400);
    const double s = pixelsPerUnit();
    return QSize(static_cast<int>(reportUnitsFromTenthsMm(page_->paperWidth()) * s) + 2 * kCanvasMargin,
                 static_cast<int>(reportUnitsFromTenthsMm(page_->paperHeight()) * s) + 2 * kCanvasMargin);
}

// Gives an object's place in widget pixels, margin included, for hit tests and the selection
// frame. It reads page_ unchecked, so a page must be set. With a scale of 1.05, a prepared x of
// 100 becomes 105 + 12 = 117.
QRect ReportDesignCanvas::itemRect(const ReportObject &object) const
{
    const double s = pixelsPerUnit();
    const PreparedItem item = prepareReportObject(object, *page_, keepField);
    QRect rect(static_cast<int>(std::lround(item.rect.x() * s)) + kCanvasMargin,
               static_cast<int>(std::lround(item.rect.y() * s)) + kCanvasMargin,
               static_cast<int>(std::lround(item.rect.width() * s)),
               static_cast<int>(std::lround(item.rect.height() * s)));
    // The spin boxes allow negative sizes; with the edges in order, the padding below widens the
    // rectangle instead of narrowing it. A line of 200 by 0 pixels becomes 206 by 6.
    rect = rect.normalized();
    // Lines have no area: give them a few pixels to be caught by.
    if (object.kind() == ReportObject::Kind::Line)
        rect.adjust(-3, -3, 3, 3);
    return rect;
}

ReportObject *ReportDesignCanvas::objectAt(const QPoint &point) const
{
    if (!page_)
        return nullptr;
    const auto &objects = page_->objects();
    // Searched from the end because later objects are painted over earlier ones, so the click goes
    // to the one on top. Hidden objects can be hit too, or they could not be picked on the canvas
    // to be shown again.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        if (itemRect(**it).contains(point))
            return it->get();
    }
    return nullptr;
}

void ReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xA0, 0xA0, 0xA0));
    if (!page_)
        return;
    const double s = pixelsPerUnit();
    const QRectF paper(kCanvasMargin, kCanvasMargin, reportUnitsFromTenthsMm(page_->paperWidth()) * s,
                       reportUnitsFromTenthsMm(page_->paperHeight()) * s);
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1, Qt::DotLine));
    painter.drawRect(paper.adjusted(
        reportUnitsFromTenthsMm(page_->marginLeft) * s, reportUnitsFromTenthsMm(page_->marginTop) * s,
        -reportUnitsFromTenthsMm(page_->marginRight) * s, -reportUnitsFromTenthsMm(page_->marginBottom) * s));

    // Prepared rectangles count from the paper's corner, so the painter's origin is moved there
    // for the objects.
    painter.translate(kCanvasMargin, kCanvasMargin);
    for (const auto &object : page_->objects()) {
        const PreparedItem item = prepareReportObject(*object, *page_, keepField);
        // Keeps the opacity, pen and brush set for one object from reaching the next.
        painter.save();
        if (!item.visible)
            painter.setOpacity(0.35); // hidden objects are shown faintly: they never print
        paintReportItem(painter, item, s);
        if (object->kind() != ReportObject::Kind::Line) {
            painter.setPen(QPen(QColor(0x90, 0x90, 0xD0), 0, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(
                QRectF(item.rect.x() * s, item.rect.y() * s, item.rect.width() * s, item.rect.height() * s));
        }
        painter.restore();
    }
    // itemRect already includes the margin, so the shift is undone before the selection frame is
    // drawn.
    painter.translate(-kCanvasMargin, -kCanvasMargin);
    if (selected_) {
        painter.setPen(QPen(QColor(0x20, 0x60, 0xE0), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(itemRect(*selected_).adjusted(-1, -1, 1, 1));
    }
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    ReportObject *object = objectAt(event->position().toPoint());
    selected_ = object;
    update();
    // The designer answers with selectObject, which sets the selection here once more and fills
    // the fields. A click on empty paper sends nullptr and so clears the selection.
    emit objectClicked(object);
    if (object) {
        dragging_ = true;
        dragStart_ = event->position().toPoint();
        // The drag works from the position at the press, not from the last move, so rounding
        // errors do not add up over many small moves.
        startLeft_ = object->left;
        startTop_ = object->top;
    }
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || !selected_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->position().toPoint() - dragStart_;
    const double s = pixelsPerUnit();
    // Pixels are turned back into view units: at a scale of 1.05, a drag of 21 pixels moves the
    // object by 20 units.
    const int left = startLeft_ + static_cast<int>(std::lround(delta.x() / s));
    const int top = startTop_ + static_cast<int>(std::lround(delta.y() / s));
    // Moves too small to change a whole unit cause no repaint and no signal.
    if (left == selected_->left && top == selected_->top)
        return;
    selected_->left = left;
    selected_->top = top;
    update();
    emit objectMoved(selected_);
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    dragging_ = false;
}

ReportDesigner::ReportDesigner(const Report &report, const QString &fileName, QWidget *parent)
    : QDialog(parent), report_(report), fileName_(fileName)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("报表设计器 - %1").arg(fileName));
    // currentPage() needs an existing page, so an empty report gets one.
    if (report_.pageCount() == 0)
        report_.addPage();
    // Taken after the page was added, so the blank page alone does not count as a change. The copy
    // clones the objects, so later edits do not reach it.
    savedReport_ = report_;
    buildLayout();
    selectPage(0);
}

void ReportDesigner::buildLayout()
{
    PageCombo = new QComboBox;
    PageCombo->setObjectName(QStringLiteral("PageCombo"));
    ObjectList = new QListWidget;
    ObjectList->setObjectName(QStringLiteral("ObjectList"));
    ObjectList->setMaximumWidth(240);
    Canvas = new ReportDesignCanvas;
    CanvasScroll = new QScrollArea;
    CanvasScroll->setObjectName(QStringLiteral("CanvasScroll"));
    CanvasScroll->setWidget(Canvas);
    CanvasScroll->setBackgroundRole(QPalette::Dark);

    NameEdit = new QLineEdit;
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    TextEdit = new QPlainTextEdit;
    TextEdit->setObjectName(QStringLiteral("TextEdit"));
    TextEdit->setMaximumHeight(90);
    LeftSpin = coordinateSpin(QStringLiteral("LeftSpin"));
    TopSpin = coordinateSpin(QStringLiteral("TopSpin"));
    WidthSpin = coordinateSpin(QStringLiteral("WidthSpin"));
    HeightSpin = coordinateSpin(QStringLiteral("HeightSpin"));
    VisibleCheck = new QCheckBox(QStringLiteral("打印"));
    VisibleCheck->setObjectName(QStringLiteral("VisibleCheck"));
    FontSizeSpin = new QSpinBox;
    FontSizeSpin->setObjectName(QStringLiteral("FontSizeSpin"));
    FontSizeSpin->setRange(1, 200);
    AlignCombo = new QComboBox;
    AlignCombo->setObjectName(QStringLiteral("AlignCombo"));
    // The order must match BandAlign, because the index is cast to that type and back.
    AlignCombo->addItems(
        {QStringLiteral("无"), QStringLiteral("左"), QStringLiteral("居中"), QStringLiteral("右")});

    AddMemoButton = new QPushButton(QStringLiteral("添加文本"));
    AddMemoButton->setObjectName(QStringLiteral("AddMemoButton"));
    AddLineButton = new QPushButton(QStringLiteral("添加直线"));
    AddLineButton->setObjectName(QStringLiteral("AddLineButton"));
    DeleteButton = new QPushButton(QStringLiteral("删除"));
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    SaveButton = new QPushButton(QStringLiteral("保存"));
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    CloseButton = new QPushButton(QStringLiteral("关闭"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto *left = new QVBoxLayout;
    left->addWidget(PageCombo);
    left->addWidget(ObjectList, 1);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(AddMemoButton);
    addRow->addWidget(AddLineButton);
    left->addLayout(addRow);
    left->addWidget(DeleteButton);

    auto *properties = new QGroupBox(QStringLiteral("属性"));
    properties->setMaximumWidth(280);
    auto *form = new QFormLayout(properties);
    form->addRow(QStringLiteral("名称："), NameEdit);
    form->addRow(QStringLiteral("文本："), TextEdit);
    form->addRow(QStringLiteral("左："), LeftSpin);
    form->addRow(QStringLiteral("上："), TopSpin);
    form->addRow(QStringLiteral("宽："), WidthSpin);
    form->addRow(QStringLiteral("高："), HeightSpin);
    form->addRow(QString(), VisibleCheck);
    form->addRow(QStringLiteral("字号："), FontSizeSpin);
    form->addRow(QStringLiteral("对齐："), AlignCombo);
    auto *right = new QVBoxLayout;
    right->addWidget(properties);
    right->addStretch(1);
    right->addWidget(SaveButton);
    right->addWidget(CloseButton);

    // The widgets were made without a parent; adding these layouts to the dialog's own makes the
    // dialog their owner.
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addWidget(CanvasScroll, 1);
    main->addLayout(right);
    resize(1260, 800);

    for (int i = 0; i < report_.pageCount(); ++i)
        PageCombo->addItem(QStringLiteral("第 %1 页").arg(i + 1));

    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // selectPage may set the combo box without calling itself.
    connect(PageCombo, &QComboBox::activated, this, &ReportDesigner::selectPage);
    // A row of -1, when nothing is current, gives nullptr and clears the selection.
    connect(ObjectList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!showing_)
            selectObject(currentPage()->object(row));
    });
    connect(Canvas, &ReportDesignCanvas::objectClicked, this, &ReportDesigner::selectObject);
    connect(Canvas, &ReportDesignCanvas::objectMoved, this, [this](ReportObject *) { showProperties(); });
    // Fires on Enter or when the field loses the focus, so half-typed names are not checked
    // against the others.
    connect(NameEdit, &QLineEdit::editingFinished, this, &ReportDesigner::applyName);
    connect(TextEdit, &QPlainTextEdit::textChanged, this, &ReportDesigner::applyText);
    for (QSpinBox *spin : {LeftSpin, TopSpin, WidthSpin, HeightSpin})
        connect(spin, &QSpinBox::valueChanged, this, &ReportDesigner::applyBounds);
    connect(VisibleCheck, &QCheckBox::toggled, this, &ReportDesigner::applyVisible);
    connect(FontSizeSpin, &QSpinBox::valueChanged, this, &ReportDesigner::applyFont);
    connect(AlignCombo, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyAlign);
    connect(AddMemoButton, &QPushButton::clicked, this, &ReportDesigner::addMemo);
    connect(AddLineButton, &QPushButton::clicked, this, &ReportDesigner::addLine);
    connect(DeleteButton, &QPushButton::clicked, this, &ReportDesigner::deleteSelected);
    connect(SaveButton, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

ReportPage *ReportDesigner::currentPage()
{
    // The page is fetched with a range check that throws; selectPage keeps pageIndex_ within the
    // pages.
    return &report_.page(pageIndex_);
}

void ReportDesigner::selectPage(int index)
{
    if (index < 0 || index >= report_.pageCount())
        return;
    pageIndex_ = index;
    showing_ = true;
    PageCombo->setCurrentIndex(index);
    showing_ = false;
    Canvas->setPage(currentPage());
    refreshList();
    selectObject(nullptr);
}

void ReportDesigner::refreshList()
{
    // Clearing and filling the list can change its current row, which would otherwise select an
    // object halfway through.
    showing_ = true;
    ObjectList->clear();
    for (const auto &object : currentPage()->objects())
        ObjectList->addItem(object->name());
    showing_ = false;
}

void ReportDesigner::selectObject(ReportObject *object)
{
    selected_ = object;
    Canvas->setSelected(object);
    showing_ = true;
    // Stays -1 when there is no object or it is not on this page, and the list then shows no
    // current row.
    int row = -1;
    const auto &objects = currentPage()->objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].get() == object)
            row = static_cast<int>(i);
    }
    ObjectList->setCurrentRow(row);
    showing_ = false;
    showProperties();
}

void ReportDesigner::showProperties()
{
    ReportObject *object = selected_;
    const bool memo = object && object->kind() == ReportObject::Kind::Memo;
    // applyBounds writes four values at once. Without the flag, setting the left field would write
    // the previous object's top, width and height into the new one.
    showing_ = true;
    for (QWidget *field : std::initializer_list<QWidget *>{NameEdit, LeftSpin, TopSpin, WidthSpin, HeightSpin,
                                                           VisibleCheck, DeleteButton})
        field->setEnabled(object != nullptr);
    TextEdit->setEnabled(memo);
    FontSizeSpin->setEnabled(memo);
    AlignCombo->setEnabled(bandAlignOf(object) != nullptr);
    NameEdit->setText(object ? object->name() : QString());
    LeftSpin->setValue(object ? object->left : 0);
    TopSpin->setValue(object ? object->top : 0);
    WidthSpin->setValue(object ? object->width : 0);
    HeightSpin->setValue(object ? object->height : 0);
    VisibleCheck->setChecked(object && object->visible);
    if (memo) {
        const auto *view = static_cast<ReportMemoView *>(object);
        // Setting the text again would reset the cursor and the undo history, so equal text is
        // left alone, for instance while a memo is dragged.
        if (TextEdit->toPlainText() != view->lines.join(QLatin1Char('\n')))
            TextEdit->setPlainText(view->lines.join(QLatin1Char('\n')));
        FontSizeSpin->setValue(view->fontSize);
    } else {
        TextEdit->clear();
    }
    const BandAlign *align = bandAlignOf(object);
    // Without an alignment the combo box rests on its first entry, None.
    AlignCombo->setCurrentIndex(align ? static_cast<int>(*align) : 0);
    showing_ = false;
}

void ReportDesigner::applyName()
{
    if (showing_ || !selected_ || NameEdit->text() == selected_->name())
        return;
    // Spaces around the name are dropped before the checks, so " Memo1 " is tested and stored as
    // "Memo1".
    const QString name = NameEdit->text().trimmed();
    // The first rule broken gives the message. The lookup covers the whole report and ignores
    // letter case, so "memo1" clashes with a "Memo1" on another page; finding the selected object
    // itself is allowed, which lets a name change its case.
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("对象名称不能为空！");
    else if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; }))
        problem = QStringLiteral("对象名称不能含有控制字符！");
    else if (ReportObject *other = report_.findObject(name); other && other != selected_)
        problem = QStringLiteral("对象名称“%1”已经存在！").arg(name);
    // A refused name is replaced by the old one, so the field agrees with the object again.
    if (!problem.isEmpty()) {
        MessageBox(problem, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
        showing_ = true;
        NameEdit->setText(selected_->name());
        showing_ = false;
        return;
    }
    selected_->setName(name);
    NameEdit->setText(name);
    // selectObject keeps the list's current row on the selected object, so this is the entry to
    // relabel.
    if (QListWidgetItem *item = ObjectList->currentItem())
        item->setText(name);
}

void ReportDesigner::applyText()
{
    if (showing_ || !selected_ || selected_->kind() != ReportObject::Kind::Memo)
        return;
    // "A", Enter, "B" gives two lines. An emptied field gives one empty line, not an empty list.
    static_cast<ReportMemoView *>(selected_)->lines = TextEdit->toPlainText().split(QLatin1Char('\n'));
    Canvas->update();
}

void ReportDesigner::applyBounds()
{
    if (showing_ || !selected_)
        return;
    selected_->setBounds(LeftSpin->value(), TopSpin->value(), WidthSpin->value(), HeightSpin->value());
    Canvas->update();
}

void ReportDesigner::applyVisible()
{
    if (showing_ || !selected_)
        return;
    selected_->visible = VisibleCheck->isChecked();
    Canvas->update();
}

void ReportDesigner::applyFont()
{
    if (showing_ || !selected_ || selected_->kind() != ReportObject::Kind::Memo)
        return;
    static_cast<ReportMemoView *>(selected_)->fontSize = FontSizeSpin->value();
    Canvas->update();
}

void ReportDesigner::applyAlign()
{
    // Null for a line or for no selection, which ends the method below.
    BandAlign *align = bandAlignOf(selected_);
    if (showing_ || !align)
        return;
    *align = static_cast<BandAlign>(AlignCombo->currentIndex());
    Canvas->update();
}

QString ReportDesigner::freeName(const QString &stem) const
{
    // Numbers are tried from 1 against the whole report, letter case ignored: with Memo1 and memo2
    // present the answer is Memo3.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!report_.findObject(name))
            return name;
    }
}

void ReportDesigner::append(ReportObjectPtr object)
{
    // Noted before the move, which leaves object empty.
    ReportObject *added = object.get();
    currentPage()->append(std::move(object));
    // The list needs its new row before selectObject can make that row current.
    refreshList();
    selectObject(added);
}

void ReportDesigner::addMemo()
{
    auto memo = ReportMemoView::create(freeName(QStringLiteral("Memo")));
    // In view units of 0.28125 mm this is about 28 mm from the left and top edges, 42 mm wide and
    // 5.6 mm high.
    memo->setBounds(100, 100, 150, 20);
    memo->fontSize = 12;
    memo->lines = QStringList{QStringLiteral("文本")};
    append(memo);
}

void ReportDesigner::addLine()
{
    auto line = ReportLineView::create(freeName(QStringLiteral("Line")));
    // A height of 0 makes the line horizontal; 200 units are 56.25 mm.
    line->setBounds(100, 100, 200, 0);
    append(line);
}

void ReportDesigner::deleteSelected()
{
    if (!selected_)
        return;
    // The page may hold the last share of the object, so selected_ may dangle from here and is
    // cleared before anything reads it. The canvas drops its own pointer through
    // selectObject(nullptr).
    currentPage()->remove(selected_);
    selected_ = nullptr;
    refreshList();
    selectObject(nullptr);
}

bool ReportDesigner::save()
{
    // A name typed but not yet confirmed counts.
    applyName();
    // A typed name that applyName refused has been put back by now, and the save goes on with the
    // old name.
    const ReportResult result = report_.saveToFile(fileName_);
    if (!result) {
        MessageBox(result.error(), QStringLiteral("警告"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    saved_ = true;
    // The new reference point: closing straight after a save asks nothing. A failed save leaves
    // the old one, so the changes still count.
    savedReport_ = report_;
    return true;
}

// Compares contents instead of keeping a flag, so an object moved by 5 units and back again is no
// change.
bool ReportDesigner::designChanged() const
{
    // A name typed but not yet confirmed is a change too.
    const bool nameTyped = selected_ && NameEdit->text() != selected_->name();
    return nameTyped || !(report_ == savedReport_);
}

// The close button, Esc and closing the window all end here, since QDialog turns them into a
// reject. Returning early leaves the dialog open with the design as it is, which also happens when
// the user answers Yes and the save fails.
void ReportDesigner::reject()
{
    if (isVisible() && designChanged() && !MayCloseChangedDesign([this] { return save(); }))
        return;
    QDialog::reject();
}
