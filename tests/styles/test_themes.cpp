// Every embedded theme: complete palette, readable text on every field a grid paints, and a
// sheet that Qt accepts.
#include "StyleTestSupport.h"
#include "uCommonStyleModule.h"
#include "uResourceStyleProvider.h"
#include "uStyleColors.h"
#include "uStyleUtils.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace style_test;

namespace {

// The roles every theme names itself, so that nothing falls back to the platform's light
// colours (an unset AlternateBase turns every second grid row near-white).
const QStringList RequiredRoles{
    "Window",          "WindowText",      "Base",  "AlternateBase", "Text", "Button", "ButtonText", "Highlight",
    "HighlightedText", "PlaceholderText", "Light", "Midlight",      "Mid",  "Dark",   "Shadow",     "ToolTipBase",
    "ToolTipText",     "BrightText",      "Link",  "LinkVisited"};
// Looked up under the "Disabled." prefix, so a theme that gives only the general colour of one of
// these roles fails.
const QStringList RequiredDisabledRoles{"WindowText", "Text", "ButtonText", "Base", "Button"};

// The log grid paints its current row with the highlight at this alpha under the text.
constexpr int GridSelectionAlpha = 96;
// The least contrast accepted between text and the field under it.
constexpr double ReadableText = 4.5;
// Written as 0xAARRGGBB, all opaque. The last one is plain black, the hard case on a dark Base.
constexpr QRgb DefaultLevelColors[] = {0xFF007F00, 0xFFFF7F00, 0xFFFF0000, 0xFF00007F, 0xFF000000};

// The parameter is a style index. SetUp loads that theme and flattens its palette into a map, so
// most tests compare the theme's own colours without building a widget.
class Themes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // Source being filled.
        const std::optional<TThemeSource> Loaded = LoadThemeSource(GetParam());
        ASSERT_TRUE(Loaded.has_value());
        Source = *Loaded;
        // The key is group, dot, role: group "Disabled" with role "Text" becomes "Disabled.Text",
        // and an empty group gives ".Text". A later entry with the same key replaces the earlier
        // one.
        for (const TPaletteEntry &Entry : Source.Palette)
            Colors[Entry.Group + u'.' + Entry.Role] = Entry.Color;
    }
    QRgb Role(const QString &AName, const QString &AGroup = QString()) const
    {
        // A role the theme lacks comes back as 0, transparent black, without a failure here;
        // NamesEveryPaletteRoleItself is the test that reports it by name.
        const auto Found = Colors.find(AGroup + u'.' + AName);
        return Found == Colors.end() ? 0 : Found->second;
    }

    TThemeSource Source;
    std::map<QString, QRgb> Colors;
};

TEST_P(Themes, FilesReadWithoutProblems)
{
    EXPECT_TRUE(Source.Problems.isEmpty()) << Source.Problems.join(u'\n').toStdString();
    // The search is for the bare character, so a sheet cannot keep an @ for any other use.
    EXPECT_FALSE(Source.StyleSheet.contains(u'@')) << "an unsubstituted value";
    EXPECT_TRUE(Source.StyleSheet.contains(QStringLiteral("QHeaderView::section")));
}

TEST_P(Themes, NamesEveryPaletteRoleItself)
{
    // The leading dot is the key of an entry without a group, so a role given only for "Disabled"
    // does not count.
    for (const QString &Name : RequiredRoles)
        EXPECT_TRUE(Colors.count(u'.' + Name)) << Name.toStdString();
    for (const QString &Name : RequiredDisabledRoles)
        EXPECT_TRUE(Colors.count(QStringLiteral("Disabled.") + Name)) << Name.toStdString();
}

TEST_P(Themes, TextIsReadableOnEveryFieldAGridPaints)
{
    const QRgb Base = Role("Base");
    const QRgb Alternate = Role("AlternateBase");
    const QRgb Text = Role("Text");
    EXPECT_GE(Contrast(Text, Base), ReadableText);
    EXPECT_GE(Contrast(Text, Alternate), ReadableText);
    EXPECT_GE(Contrast(Role("HighlightedText"), Role("Highlight")), ReadableText);
    EXPECT_GE(Contrast(Role("WindowText"), Role("Window")), ReadableText);
    EXPECT_GE(Contrast(Role("ButtonText"), Role("Button")), ReadableText);
    EXPECT_GE(Contrast(Role("ToolTipText"), Role("ToolTipBase")), ReadableText);
    // The selected row is Highlight at 96 of 255, about 38 %, over Base, so the text has to be
    // readable on that mix as well as on the full Highlight.
    EXPECT_GE(Contrast(Text, Blend(Base, Role("Highlight"), GridSelectionAlpha)), ReadableText);
    // Stripes that can be seen but do not shout; a selection that stands out.
    EXPECT_GT(Contrast(Base, Alternate), 1.03);
    EXPECT_LT(Contrast(Base, Alternate), 1.35);
    EXPECT_GT(Contrast(Base, Role("Highlight")), 1.8);
    // Dark and light go together: dark text on a dark field would be the fault we guard.
    EXPECT_EQ(IsLightColor(Text), StyleColors::IsDarkBackground(Base));
    // Equality works both ways: light text needs a dark stripe and dark text a light one.
    EXPECT_EQ(IsLightColor(Text), StyleColors::IsDarkBackground(Alternate));
    for (const QRgb Level : DefaultLevelColors) {
        // The level colour is adapted to Base alone, yet the same result must also stand out on
        // the alternate rows.
        const QRgb Drawn = StyleColors::LevelColorOnBackground(Level, Base);
        EXPECT_GE(Contrast(Drawn, Base), 2.0) << std::hex << Level;
        EXPECT_GE(Contrast(Drawn, Alternate), 2.0) << std::hex << Level;
    }
}

// Qt takes a plain function pointer as message handler, which cannot capture anything, so the
// handler's state lives in these globals.
QtMessageHandler PreviousHandler = nullptr;
QStringList *Warnings = nullptr;
void CollectWarnings(QtMsgType AType, const QMessageLogContext &AContext, const QString &AText)
{
    // Qt's word for a sheet it cannot read.
    if (Warnings != nullptr && AType == QtWarningMsg && AText.contains(QStringLiteral("parse"), Qt::CaseInsensitive))
        *Warnings << AText;
    else if (PreviousHandler != nullptr)
        PreviousHandler(AType, AContext, AText);
}

TEST_P(Themes, SheetAppliesToEveryControlKindWithoutAWarning)
{
    QStringList Collected;
    // Set before the handler is installed; with a null list a parse warning would be passed on
    // instead of collected.
    Warnings = &Collected;
    PreviousHandler = qInstallMessageHandler(CollectWarnings);
    {
        // The inner block destroys the window before the previous handler returns, so warnings
        // from its teardown are collected too.
        QMainWindow Form;
        auto *Central = new QWidget(&Form);
        auto *Layout = new QVBoxLayout(Central);
        auto *Label = new QLabel(QStringLiteral("label"), Central);
        auto *Grid = new QAbstractScrollArea(Central);
        auto *Table = new QTableView(Central);
        Layout->addWidget(Label);
        Layout->addWidget(Grid);
        Layout->addWidget(Table);
        Layout->addWidget(new QComboBox(Central));
        Layout->addWidget(new QPlainTextEdit(Central));
        Layout->addWidget(new QPushButton(QStringLiteral("button"), Central));
        Form.setCentralWidget(Central);
        Form.menuBar()->addMenu(QStringLiteral("menu"))->addAction(QStringLiteral("item"));
        ASSERT_TRUE(ApplyStyleIndex(&Form, GetParam()));
        Form.show();
        // Qt reads a sheet when it polishes and paints the widgets, so without showing and
        // grabbing the form a bad sheet could go unreported.
        Form.grab();
        // Compared after polishing, because a style sheet can write its own colours into a
        // widget's palette at that point.
        EXPECT_EQ(Grid->palette().color(QPalette::Base).rgb(), Role("Base"));
        EXPECT_EQ(Grid->palette().color(QPalette::AlternateBase).rgb(), Role("AlternateBase"));
        EXPECT_EQ(Grid->palette().color(QPalette::Text).rgb(), Role("Text"));
        EXPECT_EQ(Grid->palette().color(QPalette::Highlight).rgb(), Role("Highlight"));
        EXPECT_EQ(Table->palette().color(QPalette::AlternateBase).rgb(), Role("AlternateBase"));
        EXPECT_EQ(GetStyledTextColor(Label), Role("WindowText"));
    }
    qInstallMessageHandler(PreviousHandler);
    Warnings = nullptr;
    EXPECT_TRUE(Collected.isEmpty()) << Collected.join(u'\n').toStdString();
}

// The range is half open: indexes 1 to StyleCount - 1 run, and index 0 does not.
INSTANTIATE_TEST_SUITE_P(EveryTheme, Themes, ::testing::Range(1, StyleCount),
                         [](const ::testing::TestParamInfo<int> &AInfo) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so style names must keep to that.
                             return StyleNameOf(AInfo.param).toStdString();
                         });

TEST(DarkTheme, GivesLightTextOnDarkFields)
{
    QWidget Form;
    auto *Label = new QLabel(QStringLiteral("text"), &Form);
    ASSERT_TRUE(ApplyStyleByName(&Form, QStringLiteral("Dark")));
    EXPECT_TRUE(IsLightColor(GetStyledTextColor(Label)));
    EXPECT_TRUE(StyleColors::IsDarkBackground(Form.palette().color(QPalette::Base).rgba()));
    ASSERT_TRUE(ApplyStyleByName(&Form, QStringLiteral("Light")));
    EXPECT_FALSE(IsLightColor(GetStyledTextColor(Label)));
    ASSERT_TRUE(ApplyStyleByName(&Form, QStringLiteral("Dark")));
    // Switching from Dark must leave nothing behind: the label has to match a fresh QLabel that
    // never belonged to the form.
    ASSERT_TRUE(ApplyStyleByName(&Form, QStringLiteral("Default")));
    EXPECT_EQ(GetStyledTextColor(Label), QLabel().palette().color(QPalette::WindowText).rgba());
}

// The sheets draw check marks from SVG images: without Qt's SVG image support a checked box
// would look unchecked.
TEST(ThemeMarks, ACheckedBoxShowsItsMarkOnADarkField)
{
    // QImage gives a null image both when the resource is missing and when no plugin can read SVG.
    for (const char *Mark : {"check", "partial", "radio", "arrow_down", "arrow_down_d"})
        EXPECT_FALSE(QImage(QStringLiteral(":/icons/marks/%1.svg").arg(QLatin1StringView(Mark))).isNull()) << Mark;
    // Counts nearly white pixels, grey above 230 of 255, in the leftmost 16 columns, where the box
    // is drawn.
    const auto LightPixels = [](QCheckBox &ABox) {
        const QImage Image = ABox.grab().toImage();
        int Count = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < 16 && x < Image.width(); ++x)
                Count += qGray(Image.pixel(x, y)) > 230 ? 1 : 0;
        return Count;
    };
    QWidget Form;
    // Without a layout both boxes lie on the same spot, which does no harm because grab renders
    // one widget by itself.
    auto *Checked = new QCheckBox(&Form);
    auto *Unchecked = new QCheckBox(&Form);
    Checked->setChecked(true);
    ASSERT_TRUE(ApplyStyleByName(&Form, QStringLiteral("Dark")));
    Form.show();
    // The unchecked box is the baseline, as its frame may hold light pixels too: if it has 12, the
    // checked one needs at least 18.
    EXPECT_GT(LightPixels(*Checked), LightPixels(*Unchecked) + 5);
}

} // namespace
