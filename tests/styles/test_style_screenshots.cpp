// Pictures of a sample window in each of the nine styles, for a person to look at; written only
// when STYLES_SCREENSHOT_DIR is set (scripts/style-screenshots.sh sets it).
#include "uCommonStyleModule.h"
#include "uFormStyle.h"
#include "uNotifier.h"
#include "uResourceStyleProvider.h"
#include "uStyleColors.h"
#include "uStyleUtils.h"
#include "uVersionForm.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// An unset variable and an empty one both come back as an empty string, and the two tests skip in
// either case.
QString ShotDir()
{
    return qEnvironmentVariable("STYLES_SCREENSHOT_DIR");
}

// Handling one event can post others, such as a layout that leads to a repaint, so several rounds
// run before a picture is taken.
void Pump()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Rows as the log grid paints them: stripes from the palette, level colours brightened on a
// dark field, the current row under the highlight at the grid's alpha with the plain text colour.
class TSampleLogGrid : public QAbstractScrollArea {
public:
    // Eight rows of 18 pixels need 144, so they fit in this height without scrolling.
    explicit TSampleLogGrid(QWidget *AParent) : QAbstractScrollArea(AParent) { setMinimumHeight(150); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // In a scroll area this event belongs to the viewport, so the painter has to be opened on
        // that and not on the widget itself.
        QPainter P(viewport());
        const QPalette &Pal = palette();
        P.fillRect(viewport()->rect(), Pal.color(QPalette::Base));
        // These are the level colours before any brightening; the background decides below what is
        // really drawn.
        static const struct {
            const char *Level;
            QRgb Color;
            const char *Text;
        } Rows[] = {
            {"V", 0xFF000000, "verbose: measuring layout"},
            {"D", 0xFF00007F, "debug: 12 views inflated"},
            {"I", 0xFF007F00, "info: ActivityManager started"},
            {"W", 0xFFFF7F00, "warn: slow frame 34 ms"},
            {"E", 0xFFFF0000, "error: connection refused"},
            {"F", 0xFFFF0000, "fatal: process died"},
            {"I", 0xFF007F00, "info: current row under the selection"},
            {"D", 0xFF00007F, "debug: after"},
        };
        constexpr int RowHeight = 18;
        // Row 6 is the one whose text says it is the current row, so move this number along with
        // the table.
        constexpr int CurrentRow = 6;
        const QRgb Base = Pal.color(QPalette::Base).rgba();
        for (int r = 0; r < static_cast<int>(std::size(Rows)); ++r) {
            const QRect Row(0, r * RowHeight, viewport()->width(), RowHeight);
            // Even rows keep the Base fill from above. The current row is even, so its highlight
            // lies on plain Base.
            if (r % 2 == 1)
                P.fillRect(Row, Pal.color(QPalette::AlternateBase));
            // On a 0xFF1E1E1E field the debug colour 0xFF00007F becomes 0xFF7A7ABE; on white it
            // stays as it is.
            QColor Ink = QColor::fromRgba(StyleColors::LevelColorOnBackground(Rows[r].Color, Base));
            if (r == CurrentRow) {
                QColor Selection = Pal.color(QPalette::Highlight);
                // An alpha of 96 out of 255 lets about 62 percent of the row's background show
                // through the highlight.
                Selection.setAlpha(96);
                P.fillRect(Row, Selection);
                // This replaces the level colour chosen above, so the current row no longer shows
                // its level by colour.
                Ink = Pal.color(QPalette::Text);
            }
            P.setPen(Ink);
            P.drawText(Row.adjusted(6, 0, 0, 0), Qt::AlignVCenter,
                       QStringLiteral("%1  %2").arg(QLatin1StringView(Rows[r].Level), QLatin1StringView(Rows[r].Text)));
        }
    }
};

// The pointers are to widgets owned by Form through their parents, so they are never deleted here
// and are valid only as long as Form lives. They are kept because StyleChanged needs them after
// construction.
struct TSampleWindow {
    QMainWindow Form;
    QLabel *lblHighlightText = nullptr;
    QToolButton *btnReload = nullptr;
    QToolButton *btnFilter = nullptr;
    QPushButton *btnLogcat = nullptr;
    QFrame *ldSep = nullptr;

    // Builds the widgets without applying a style: buttons get image indexes only, and their icons
    // and the separator's colour wait for the first StyleChanged.
    TSampleWindow()
    {
        Form.resize(760, 620);
        QMenu *File = Form.menuBar()->addMenu(QStringLiteral("File (&F)"));
        File->addAction(QStringLiteral("Load log (&L)..."));
        Form.menuBar()->addMenu(QStringLiteral("Preference (&P)"));
        Form.menuBar()->addMenu(QStringLiteral("Help (&H)"));
        auto *Central = new QWidget(&Form);
        auto *Layout = new QVBoxLayout(Central);

        auto *Top = new QHBoxLayout;
        auto *Combo = new QComboBox(Central);
        Combo->addItems({QStringLiteral("emulator-5554 (sdk_phone 13)"), QStringLiteral("R58M (SM-G973F 12)")});
        btnReload = new QToolButton(Central);
        SetImageIndex(btnReload, 0);
        btnLogcat = new QPushButton(QStringLiteral("l&ogcat"), Central);
        SetImageIndex(btnLogcat, 1);
        auto *Disabled = new QPushButton(QStringLiteral("&clear"), Central);
        // Disabled on purpose, so that each picture also shows the disabled colours of the style.
        Disabled->setEnabled(false);
        Top->addWidget(Combo, 1);
        Top->addWidget(btnReload);
        Top->addWidget(btnLogcat);
        Top->addWidget(Disabled);
        Layout->addLayout(Top);

        auto *Filter = new QGroupBox(QStringLiteral("Filter"), Central);
        auto *FilterLayout = new QHBoxLayout(Filter);
        FilterLayout->addWidget(new QCheckBox(QStringLiteral("Info"), Filter));
        auto *Checked = new QCheckBox(QStringLiteral("Warn"), Filter);
        Checked->setChecked(true);
        FilterLayout->addWidget(Checked);
        auto *Radio = new QRadioButton(QStringLiteral("AppName"), Filter);
        Radio->setChecked(true);
        FilterLayout->addWidget(Radio);
        FilterLayout->addWidget(new QRadioButton(QStringLiteral("Body"), Filter));
        lblHighlightText = new QLabel(QStringLiteral("Highlight:"), Filter);
        FilterLayout->addWidget(lblHighlightText);
        auto *Edit = new QLineEdit(QStringLiteral("ActivityManager"), Filter);
        Edit->setClearButtonEnabled(true);
        FilterLayout->addWidget(Edit, 1);
        auto *Empty = new QLineEdit(Filter);
        Empty->setPlaceholderText(QStringLiteral("PID"));
        FilterLayout->addWidget(Empty);
        btnFilter = new QToolButton(Filter);
        SetImageIndex(btnFilter, 5);
        FilterLayout->addWidget(btnFilter);
        Layout->addWidget(Filter);

        ldSep = new QFrame(Central);
        // At one pixel high the frame serves as a line, and its colour comes from
        // SetRectanglesFill.
        ldSep->setFixedHeight(1);
        Layout->addWidget(ldSep);

        auto *Splitter = new QSplitter(Qt::Vertical, Central);
        auto *Memo = new QPlainTextEdit(Splitter);
        Memo->setPlainText(QStringLiteral("12-31 10:17:12.345  1203  1210 I ActivityManager: Start proc\n"
                                          "selected text in the memo"));
        QTextCursor Cursor = Memo->textCursor();
        // Going to the end and then back to the line start with the anchor kept selects the whole
        // last line, so the picture shows selection colours.
        Cursor.movePosition(QTextCursor::End);
        Cursor.movePosition(QTextCursor::StartOfLine, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the selection has no effect until it is set back.
        Memo->setTextCursor(Cursor);
        auto *Grids = new QWidget(Splitter);
        auto *GridsLayout = new QHBoxLayout(Grids);
        GridsLayout->setContentsMargins(0, 0, 0, 0);
        GridsLayout->addWidget(new TSampleLogGrid(Grids), 3);
        auto *Table = new QTableView(Grids);
        // A view does not take ownership of its model, so the table is made the parent to have the
        // model freed with it.
        auto *Model = new QStandardItemModel(0, 2, Table);
        Model->setHorizontalHeaderLabels({QStringLiteral("PID"), QStringLiteral("Process")});
        for (int i = 0; i < 12; ++i)
            Model->appendRow({new QStandardItem(QString::number(1000 + i * 7)),
                              new QStandardItem(QStringLiteral("com.example.app%1").arg(i))});
        Table->setModel(Model);
        Table->setAlternatingRowColors(true);
        Table->setSelectionBehavior(QAbstractItemView::SelectRows);
        Table->verticalHeader()->hide();
        Table->horizontalHeader()->setStretchLastSection(true);
        Table->selectRow(2);
        GridsLayout->addWidget(Table, 2);
        // The memo must come first and the grids second, because the stretch below is given by
        // position: index 1 is the grids, which take the extra height.
        Splitter->addWidget(Memo);
        Splitter->addWidget(Grids);
        Splitter->setStretchFactor(1, 3);
        Layout->addWidget(Splitter, 1);

        auto *Progress = new QProgressBar(Central);
        Progress->setValue(60);
        Layout->addWidget(Progress);
        auto *Bar = new QFrame(Central);
        // A Qt style sheet can pick out a single widget by its object name, so keep this name and
        // the label's below unchanged.
        Bar->setObjectName(QStringLiteral("StatusBar"));
        Bar->setFrameShape(QFrame::StyledPanel);
        auto *BarLayout = new QHBoxLayout(Bar);
        BarLayout->setContentsMargins(6, 2, 6, 2);
        auto *BarLabel = new QLabel(QStringLiteral("detecting all attached device instances."), Bar);
        BarLabel->setObjectName(QStringLiteral("StatusBarLabel"));
        BarLayout->addWidget(BarLabel);
        Layout->addWidget(Bar);
        Form.setCentralWidget(Central);
    }

    // What a main window's style handler does: icons and separator by the label's text colour.
    void StyleChanged()
    {
        // Call this only after the new style is on the form, since the label's colour at this
        // moment decides both the icons and the separator.
        const quint32 Text = GetStyledTextColor(lblHighlightText);
        // Light text implies a dark background, so a light text colour selects the icon set made
        // for dark styles. With text 0xFFA3A3A3 the flag is true, with 0xFFA2A2A2 it is false.
        const TImageList Icons = SuiteImageList(QuillonToolIconNames(), IsLightColor(Text));
        SetButtonsImages({btnReload, btnFilter, btnLogcat}, Icons);
        SetRectanglesFill({ldSep}, Text);
    }
};

TEST(StyleScreenshots, SampleWindowInEveryStyle)
{
    if (ShotDir().isEmpty())
        GTEST_SKIP() << "set STYLES_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(QDir().mkpath(ShotDir()));
    // Declared before Setting, which holds a pointer to its form, so that Setting is destroyed
    // first.
    TSampleWindow Sample;
    TFormStyleSetting Setting(&Sample.Form);
    QMenu *StyleMenu = Sample.Form.menuBar()->addMenu(QStringLiteral("Select style (&Y)"));
    Setting.AddToMenuItem(StyleMenu);
    // The handler indexes the menu items, so the menu has to be filled before the first style
    // change. setChecked does not emit triggered, so ticking the entry does not apply the style a
    // second time.
    Setting.SetOnStyleChanged([&](int AIndex) {
        Setting.MenuItems()[AIndex]->setChecked(true);
        Sample.StyleChanged();
    });
    Sample.Form.show();
    QWidget Follower; // a secondary window that only follows
    Follower.resize(280, 90);
    auto *FollowerLayout = new QVBoxLayout(&Follower);
    FollowerLayout->addWidget(new QLabel(QStringLiteral("Filter:"), &Follower));
    FollowerLayout->addWidget(new QLineEdit(QStringLiteral("com.example"), &Follower));
    // From here on the loop's StyleChange calls restyle this window too, without a call of its
    // own.
    TFormStyleChanger::Follow(&Follower);
    Follower.show();

    for (int i = 0; i < StyleCount; ++i) {
        ASSERT_TRUE(Setting.StyleChange(i));
        // Layout and repaint work left over from the style change has to finish before the windows
        // are grabbed.
        Pump();
        const QString Name = StyleNameOf(i);
        const QDir Dir(ShotDir());
        EXPECT_TRUE(Sample.Form.grab().save(Dir.filePath(QStringLiteral("style-%1-%2.png").arg(i).arg(Name))));
        EXPECT_TRUE(Follower.grab().save(Dir.filePath(QStringLiteral("style-%1-%2-follower.png").arg(i).arg(Name))));

        // popup() returns at once, where exec() would wait for a user and stop the loop.
        StyleMenu->popup(Sample.Form.mapToGlobal(QPoint(40, 40)));
        // The entry after the current style is made active, so ticked and highlighted entries
        // appear side by side; at the last style (8 + 1) % 9 wraps round to 0.
        StyleMenu->setActiveAction(Setting.MenuItems()[(i + 1) % StyleCount]);
        Pump();
        EXPECT_TRUE(StyleMenu->grab().save(Dir.filePath(QStringLiteral("style-%1-%2-menu.png").arg(i).arg(Name))));
        StyleMenu->hide();

        {
            // The notifier is held just for this block, and the reference is dropped before the
            // version window is created.
            const std::shared_ptr<TNotifier> Notifier =
                CreateNotifier(&Sample.Form, QStringLiteral("Processes"), QStringLiteral("reading the list"));
            Pump();
            EXPECT_TRUE(
                Sample.Form.grab().save(Dir.filePath(QStringLiteral("style-%1-%2-overlay.png").arg(i).arg(Name))));
        }

        // A fresh window for each round, so it is built while the style being pictured is in
        // force.
        TfrmVersion Version(&Sample.Form);
        Version.SetGlyphImageIndex(static_cast<int>(TApplicationType::Quillon));
        Version.show();
        Pump();
        EXPECT_TRUE(Version.grab().save(Dir.filePath(QStringLiteral("style-%1-%2-version.png").arg(i).arg(Name))));
    }
}

TEST(StyleScreenshots, EveryIcon)
{
    if (ShotDir().isEmpty())
        GTEST_SKIP() << "set STYLES_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(QDir().mkpath(ShotDir()));
    const QStringList Names = SuiteToolIconNames();
    constexpr int Cell = 56;
    // Nine columns by three rows of 56 pixels make 504 by 168: normal icons on top, dark twins in
    // the middle, and program and tool icons at the bottom.
    QImage Sheet(Cell * 9, Cell * 3, QImage::Format_ARGB32);
    Sheet.fill(Qt::white);
    QPainter P(&Sheet);
    // The twins are light, so their row gets a dark band, from y = 56 to 111; on white they would
    // hardly show.
    P.fillRect(QRect(0, Cell, Sheet.width(), Cell), QColor(0x1e, 0x1e, 0x1e));
    for (int i = 0; i < Names.size(); ++i) {
        // A 40 pixel icon with 8 pixels on each side fills the 56 pixel cell exactly.
        P.drawPixmap(i * Cell + 8, 8, SuiteIcon(Names[i], 40).pixmap(40));
        P.drawPixmap(i * Cell + 8, Cell + 8, SuiteIcon(DarkIconName(Names[i]), 40).pixmap(40));
    }
    // The counter runs on through both loops, so the tool icons start in column 3, right after the
    // three programs.
    int Column = 0;
    for (const char *Program : {"quillon2", "Skiffway", "Sweepwell"})
        P.drawPixmap(Column++ * Cell + 4, 2 * Cell + 4,
                     SvgIcon(AppIconResource(QLatin1StringView(Program)), 48).pixmap(48));
    // The enum is walked by number from Tessaly up to but not including Pellora, so values added
    // between them join the sheet and need a free column.
    for (int i = static_cast<int>(TApplicationType::Tessaly); i < static_cast<int>(TApplicationType::Pellora); ++i)
        P.drawPixmap(Column++ * Cell + 4, 2 * Cell + 4,
                     SvgIcon(ToolIconResource(static_cast<TApplicationType>(i)), 48).pixmap(48));
    // The painter has to let go of the image before it is saved, so that all the drawing is
    // finished.
    P.end();
    EXPECT_TRUE(Sheet.save(QDir(ShotDir()).filePath(QStringLiteral("icons.png"))));
}

} // namespace
