#include "uDropDownEdit.h"

#include "uResourceStyleProvider.h"
#include "uStyleUtils.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The full text of an entry; its shown text may be cut.
constexpr int FullTextRole = Qt::UserRole;

QIcon DropDownArrow(bool ADark)
{
    const QString Name = QStringLiteral("ic_dropdown");
    return SuiteIcon(ADark ? DarkIconName(Name) : Name, 16);
}

} // namespace

TDropDownEdit::TDropDownEdit(QWidget *AParent, const QString &ABaseName)
    : QLineEdit(AParent), FSameText([](const QString &A, const QString &B) { return A == B; })
{
    setClearButtonEnabled(true);
    // A picked entry goes in whole, however long (the default stops at 32767 characters).
    setMaxLength(std::numeric_limits<int>::max());
    FButton = addAction(DropDownArrow(false), QLineEdit::TrailingPosition);
    FButton->setObjectName(QStringLiteral("DropDownEditButton") + ABaseName);
    FPopup = new QFrame(this, Qt::Popup);
    FPopup->setObjectName(QStringLiteral("Popup") + ABaseName);
    FPopup->setFrameShape(QFrame::StyledPanel);
    auto *Layout = new QVBoxLayout(FPopup);
    Layout->setContentsMargins(1, 1, 1, 1);
    FList = new QListWidget(FPopup);
    FList->setObjectName(QStringLiteral("ListBox") + ABaseName);
    FList->setUniformItemSizes(true);
    Layout->addWidget(FList);
    connect(FButton, &QAction::triggered, this, &TDropDownEdit::ShowDropDown);
    connect(FList, &QListWidget::itemClicked, this, &TDropDownEdit::ListClick);
    connect(FList, &QListWidget::itemActivated, this, &TDropDownEdit::ListClick);
}

QString TDropDownEdit::DisplayText(const QString &AText)
{
    if (AText.size() <= DisplayLimit)
        return AText;
    qsizetype Cut = DisplayLimit;
    // Never between the two halves of a character outside the basic plane.
    if (AText[Cut - 1].isHighSurrogate())
        --Cut;
    return AText.left(Cut) + QStringLiteral(" \u2026 (%1 characters)").arg(AText.size());
}

QStringList TDropDownEdit::History() const
{
    QStringList Items;
    Items.reserve(FList->count());
    for (int i = 0; i < FList->count(); ++i)
        Items.append(FList->item(i)->data(FullTextRole).toString());
    return Items;
}

void TDropDownEdit::SetHistory(const QStringList &AHistory)
{
    FList->clear();
    for (const QString &Text : AHistory) {
        auto *Item = new QListWidgetItem(DisplayText(Text), FList);
        Item->setData(FullTextRole, Text);
        if (Text.size() > DisplayLimit)
            Item->setToolTip(DisplayText(Text));
    }
}

void TDropDownEdit::ShowDropDown()
{
    const int Count = std::min(FList->count(), MaxVisibleItems);
    const int ItemHeight = FList->count() > 0 ? FList->sizeHintForRow(0) : 0;
    const int Frame = 2 * FList->frameWidth() + FPopup->contentsMargins().top() + FPopup->contentsMargins().bottom();
    FPopup->resize(width(), std::max(ItemHeight * Count, ItemHeight) + Frame + 4);
    for (int i = 0; i < FList->count(); ++i) {
        if (FSameText(FList->item(i)->data(FullTextRole).toString(), text())) {
            FList->setCurrentRow(i);
            break;
        }
    }
    FPopup->move(mapToGlobal(QPoint(0, height())));
    FPopup->show();
    if (FPopup->isVisible())
        FList->setFocus();
}

void TDropDownEdit::SetDark(bool ADark)
{
    FButton->setIcon(DropDownArrow(ADark));
}

void TDropDownEdit::ListClick()
{
    if (QListWidgetItem *Item = FList->currentItem(); Item != nullptr && Item->isSelected())
        setText(Item->data(FullTextRole).toString());
    FPopup->hide();
}
