// Putting styles on windows: the selector of a main window, the followers of secondary
// windows and the small utilities that pick icons.
#include "uCommonStyleModule.h"
#include "uFormStyle.h"
#include "uIniManager.h"
#include "uResourceStyleProvider.h"
#include "uStyleUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// QColor::rgb() sets alpha to 255, so comparisons made through this helper and ThemeBase look at
// red, green and blue only.
QRgb BaseOf(const QWidget &AWidget)
{
    return AWidget.palette().color(QPalette::Base).rgb();
}

// The style book is dereferenced without a check, so call this only with an index that has one, as
// the tests here do with 5.
QRgb ThemeBase(int AStyleIndex)
{
    return CommonStyleModule()->GetStyleBook(AStyleIndex)->Palette.color(QPalette::Base).rgb();
}

// A settings object of its own, so that the stored style name is the test's.
class StyleSettings : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can rely on the
    // settings object being there.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Settings = std::make_unique<TIniManagerScope>(Dir.path(), QSize(1280, 1024));
    }
    // Members are destroyed in reverse order, so Dir must stay above Settings: the settings scope
    // then ends while its directory still exists.
    QTemporaryDir Dir;
    std::unique_ptr<TIniManagerScope> Settings;
};

TEST(ApplyStyle, IndexOutsideTheTableChangesNothing)
{
    QWidget Form;
    // Starting from 5 and not from the default lets the loop tell a rejected index from one that
    // silently resets the form.
    ASSERT_TRUE(ApplyStyleIndex(&Form, 5));
    const QString Sheet = Form.styleSheet();
    // The table runs from 0 to 8, so -1 and 9 are its nearest neighbours on either side and 42
    // lies well outside.
    for (const int Index : {-1, 9, 42}) {
        EXPECT_FALSE(ApplyStyleIndex(&Form, Index));
        EXPECT_EQ(Form.styleSheet(), Sheet);
        EXPECT_EQ(FormStyleIndex(&Form), 5);
    }
    EXPECT_FALSE(ApplyStyleIndex(nullptr, 1));
}

TEST(ApplyStyle, UnknownOrMiscasedNameGivesThePlatformLook)
{
    // An unstyled temporary widget supplies the baseline, so the test needs no fixed platform
    // colour.
    const QPalette Platform = QWidget().palette();
    // A name that is not found counts as success and leads to index 0, whereas an index that is
    // not found returns false. "Dark " with its trailing space shows that names are not trimmed.
    for (const char *Name : {"dark", "", "Nonsense", "Dark "}) {
        QWidget Form;
        ASSERT_TRUE(ApplyStyleIndex(&Form, 5));
        EXPECT_TRUE(ApplyStyleByName(&Form, QString::fromLatin1(Name))) << Name;
        EXPECT_EQ(FormStyleIndex(&Form), 0) << Name;
        EXPECT_TRUE(Form.styleSheet().isEmpty()) << Name;
        EXPECT_EQ(BaseOf(Form), Platform.color(QPalette::Base).rgb()) << Name;
    }
}

TEST(ApplyStyle, DialogsOfTheFormWearItsTheme)
{
    QMainWindow Form;
    ASSERT_TRUE(ApplyStyleByName(&Form, QStringLiteral("Dark")));
    // Declared after Form so that it is destroyed first and leaves its parent's child list. In the
    // other order Form would delete a dialog that lives on the stack.
    QDialog Dialog(&Form); // a message box or file dialog of the window
    auto *Label = new QLabel(QStringLiteral("text"), &Dialog);
    // The dialog is never shown, and Qt puts off style and palette work until a widget is
    // polished, so this has to come before the colours are read.
    Dialog.ensurePolished();
    const QPalette &Theme = CommonStyleModule()->GetStyleBook(5)->Palette;
    EXPECT_EQ(Dialog.palette().color(QPalette::Window), Theme.color(QPalette::Window));
    EXPECT_EQ(GetStyledTextColor(Label), Theme.color(QPalette::WindowText).rgba());
}

TEST(StyleFollower, RestyledByAChangeInAnotherWindow)
{
    QMainWindow Main;
    QWidget Processes; // its own top-level window, as the process list is
    QWidget Unfollowed;
    new TFormStyleChanger(&Processes);
    // No style has index -1, so finding 5 here later proves that the signal arrived with its
    // argument.
    int Applied = -1;
    QObject::connect(Processes.findChild<TFormStyleChanger *>(), &TFormStyleChanger::StyleApplied,
                     [&](int AIndex) { Applied = AIndex; });
    TFormStyleSetting Setting(&Main);
    // No event loop runs between this call and the checks, so the follower has to be restyled and
    // its signal delivered before StyleChange returns.
    ASSERT_TRUE(Setting.StyleChange(5));
    EXPECT_EQ(FormStyleIndex(&Processes), 5);
    EXPECT_EQ(BaseOf(Processes), ThemeBase(5));
    EXPECT_EQ(Processes.styleSheet(), Main.styleSheet());
    EXPECT_EQ(Applied, 5);
    EXPECT_EQ(FormStyleIndex(&Unfollowed), 0) << "only followers follow";
    // Returning to 0 is checked on its own because the follower must drop its old sheet, not
    // merely receive a new one.
    ASSERT_TRUE(Setting.StyleChange(0));
    EXPECT_EQ(FormStyleIndex(&Processes), 0);
    EXPECT_TRUE(Processes.styleSheet().isEmpty());
}

TEST(StyleFollower, AFreedFollowerNoLongerFollows)
{
    QMainWindow Main;
    QWidget Secondary;
    auto *Changer = new TFormStyleChanger(&Secondary);
    // Deleting a QObject child takes it out of its parent's list, so Secondary does not delete it
    // again at the end of the test.
    delete Changer;
    ASSERT_TRUE(ApplyStyleIndex(&Main, 7));
    EXPECT_EQ(FormStyleIndex(&Secondary), 0);
    {
        QWidget Closed;
        // Nobody keeps this pointer: the follower goes with its window at the closing brace, and
        // the style change after the block must not reach either of them.
        new TFormStyleChanger(&Closed);
    }
    EXPECT_TRUE(ApplyStyleIndex(&Main, 2)) << "a window that went, with its follower, is no trouble";
}

TEST_F(StyleSettings, FollowAppliesTheStoredStyleAndEveryLaterChange)
{
    // The name has to be stored before Follow is called, because Follow applies it at once;
    // "Amakrits" is index 2 in the table.
    IniManager()->SetStyleName(QStringLiteral("Amakrits"));
    QMainWindow Main;
    QWidget Dialog;
    TFormStyleChanger *Changer = TFormStyleChanger::Follow(&Dialog);
    ASSERT_NE(Changer, nullptr);
    EXPECT_EQ(FormStyleIndex(&Dialog), 2);
    EXPECT_EQ(TFormStyleChanger::Follow(&Dialog), Changer) << "one follower per window";
    ASSERT_TRUE(ApplyStyleIndex(&Main, 8));
    EXPECT_EQ(FormStyleIndex(&Dialog), 8);
}

TEST_F(StyleSettings, FollowWithAStoredNameNotInTheTableGivesThePlatformLook)
{
    for (const char *Name : {"", "dark", "Gone"}) {
        IniManager()->SetStyleName(QString::fromLatin1(Name));
        QWidget Dialog;
        TFormStyleChanger::Follow(&Dialog);
        EXPECT_EQ(FormStyleIndex(&Dialog), 0) << Name;
        EXPECT_TRUE(Dialog.styleSheet().isEmpty()) << Name;
    }
}

TEST(StyleSetting, MenuItemsAreNamedTaggedRadioItemsOwnedByTheForm)
{
    QMainWindow Form;
    QMenu Menu;
    // This entry must disappear when the menu is filled: the count expected below is StyleCount,
    // not one more.
    Menu.addAction(QStringLiteral("old entry"));
    TFormStyleSetting Setting(&Form);
    Setting.AddToMenuItem(&Menu);
    const QList<QAction *> Items = Menu.actions();
    // ASSERT and not EXPECT, since the loop below indexes Items up to StyleCount - 1.
    ASSERT_EQ(Items.size(), StyleCount);
    for (int i = 0; i < StyleCount; ++i) {
        QAction *Item = Items[i];
        EXPECT_EQ(Item->text(), StyleNameOf(i));
        EXPECT_EQ(Item->objectName(), QStringLiteral("menuPrefStyle%1").arg(i));
        EXPECT_EQ(Item->data().toInt(), i);
        EXPECT_EQ(Item->property("Tag").toInt(), i);
        EXPECT_TRUE(Item->isCheckable());
        // Filling the menu ticks nothing, not even the current style; whoever handles the change
        // has to set the check mark.
        EXPECT_FALSE(Item->isChecked());
        EXPECT_TRUE(Item->isEnabled());
        EXPECT_TRUE(Item->shortcut().isEmpty());
        EXPECT_EQ(Item->parent(), &Form);
        ASSERT_NE(Item->actionGroup(), nullptr);
        EXPECT_TRUE(Item->actionGroup()->isExclusive());
    }
    Setting.AddToMenuItem(&Menu);
    EXPECT_EQ(Menu.actions().size(), StyleCount) << "filling again replaces the entries";
}

TEST(StyleSetting, AClickOrAComboChoiceAppliesAndReportsTheIndex)
{
    QMainWindow Form;
    QMenu Menu;
    QComboBox Combo;
    TFormStyleSetting Setting(&Form);
    std::vector<int> Reported;
    Setting.SetOnStyleChanged([&](int AIndex) { Reported.push_back(AIndex); });
    Setting.AddToMenuItem(&Menu);
    Setting.AddToCombobox(&Combo);
    ASSERT_EQ(Combo.count(), StyleCount);
    EXPECT_EQ(Combo.itemText(5), QStringLiteral("Dark"));
    EXPECT_EQ(Combo.currentIndex(), -1) << "nothing chosen, so that choosing Default is a change too";
    EXPECT_TRUE(Reported.empty());

    // trigger() takes the same path as a user's click, so the slot behind the entry runs before
    // the next line.
    Menu.actions()[3]->trigger();
    EXPECT_EQ(FormStyleIndex(&Form), 3);
    Combo.setCurrentIndex(0);
    EXPECT_EQ(FormStyleIndex(&Form), 0);
    Combo.setCurrentIndex(Combo.findText(QStringLiteral("Dark")));
    EXPECT_EQ(FormStyleIndex(&Form), 5);
    EXPECT_EQ(Reported, (std::vector<int>{3, 0, 5}));
    // Index 9 is one past the last style, so the callback must stay silent and the three earlier
    // reports remain the only ones.
    EXPECT_FALSE(Setting.StyleChange(9));
    EXPECT_EQ(Reported.size(), 3u) << "a failed change reports nothing";
}

TEST(StyleUtils, ButtonsTakeTheIconOfTheirImageIndex)
{
    QWidget Form;
    auto *Reload = new QToolButton(&Form);
    auto *Clear = new QPushButton(&Form);
    auto *None = new QPushButton(&Form);
    QAction Action(nullptr);
    // Only a number is attached to the button here; the icon arrives when SetButtonsImages looks
    // that number up in a list.
    SetImageIndex(Reload, 0);
    SetImageIndex(Clear, 4);
    SetImageIndex(&Action, 6);
    const TImageList Light = SuiteImageList(QuillonToolIconNames(), false);
    const TImageList Dark = SuiteImageList(QuillonToolIconNames(), true);
    // Seven icons make 6 the last valid image index, which is the one given to Action.
    ASSERT_EQ(Light.size(), 7);
    for (int i = 0; i < Light.size(); ++i) {
        EXPECT_FALSE(Light[i].isNull()) << i;
        EXPECT_FALSE(Dark[i].isNull()) << i;
    }
    SetButtonsImages({Reload, Clear, None}, Dark);
    SetButtonsImages({&Action}, Dark);
    // Copies of a QIcon share one cache key, so equal keys show that the button holds this very
    // icon and not one that merely looks alike.
    EXPECT_EQ(Reload->icon().cacheKey(), Dark[0].cacheKey());
    EXPECT_EQ(Clear->icon().cacheKey(), Dark[4].cacheKey());
    EXPECT_TRUE(None->icon().isNull()) << "no image index, no icon";
    EXPECT_EQ(Action.icon().cacheKey(), Dark[6].cacheKey());
}

TEST(StyleUtils, IconsAreSharpAtOneAndTwoTimesAndDarkTwinsAreLight)
{
    const QIcon Icon = SuiteIcon(QStringLiteral("ic_refresh"));
    ASSERT_FALSE(Icon.isNull());
    EXPECT_EQ(Icon.pixmap(QSize(20, 20), 1.0).size(), QSize(20, 20));
    EXPECT_EQ(Icon.pixmap(QSize(20, 20), 2.0).size(), QSize(40, 40));
    EXPECT_TRUE(SuiteIcon(QStringLiteral("no_such_icon")).isNull());
    // The strongest ink of each set: dark on light styles, light on dark ones.
    const auto Ink = [](const QIcon &AIcon) {
        const QImage Image = AIcon.pixmap(QSize(20, 20), 2.0).toImage();
        // The two extremes start reversed so that the first solid pixel sets both of them.
        int Darkest = 255;
        int Lightest = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (qAlpha(Image.pixel(x, y)) > 200) {
                    // Pixels with alpha up to 200 are left out, because soft edges would blur the
                    // measure of the ink itself.
                    Darkest = std::min(Darkest, qGray(Image.pixel(x, y)));
                    Lightest = std::max(Lightest, qGray(Image.pixel(x, y)));
                }
        return std::pair{Darkest, Lightest};
    };
    for (const QString &Name : SuiteToolIconNames()) {
        // The lightest solid pixel is tested for the normal icon and the darkest for its twin, so
        // a single stray tone fails either check.
        EXPECT_LT(Ink(SuiteIcon(Name)).second, 100) << Name.toStdString();
        EXPECT_GT(Ink(SuiteIcon(DarkIconName(Name))).first, 180) << Name.toStdString();
    }
}

TEST(StyleUtils, EveryProgramHasItsOwnIconAtWindowSizes)
{
    for (const char *Program : {"quillon2", "Skiffway", "Sweepwell"}) {
        const QIcon Icon = SuiteAppIcon(QLatin1StringView(Program));
        ASSERT_FALSE(Icon.isNull()) << Program;
        for (const int Size : {16, 32, 64, 128})
            EXPECT_EQ(Icon.pixmap(QSize(Size, Size), 1.0).size(), QSize(Size, Size)) << Program << " " << Size;
    }
    EXPECT_TRUE(SuiteAppIcon(QStringLiteral("Pellora")).isNull());
}

TEST(StyleUtils, StyledTextColorIsBlackWithoutALabel)
{
    EXPECT_EQ(GetStyledTextColor(nullptr), 0xFF000000u);
}

TEST(StyleUtils, RectanglesTakeTheFill)
{
    QWidget Form;
    auto *Sep = new QFrame(&Form);
    auto *Sep2 = new QFrame(&Form);
    // The null entry is deliberate: the call has to pass over it and still fill the others.
    SetRectanglesFill({Sep, Sep2, nullptr}, 0xFFA3A3A3);
    Form.resize(50, 20);
    // There is no layout, so the frame gets its 10 by 10 size by hand; pixel (5, 5) then lies well
    // inside it.
    Sep->setGeometry(0, 0, 10, 10);
    EXPECT_EQ(Sep->grab().toImage().pixel(5, 5), 0xFFA3A3A3u);
    EXPECT_EQ(Sep2->styleSheet(), Sep->styleSheet());
}

} // namespace
