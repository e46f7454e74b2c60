#include "GridFixture.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

#include <cstdlib>

namespace {

// Test colours that differ from each other and from the palette's text colour.
TLevelColors DistinctColors()
{
    TLevelColors c;
    c.InfoColor = 0xFF007F00;
    c.WarnColor = 0xFFFF7F00;
    c.ErrorColor = 0xFFFF0000;
    c.FatalColor = 0xFF7F007F;
    c.DebugColor = 0xFF00007F;
    c.VerboseColor = 0xFF7F7F00;
    return c;
}

// How many pixels inside ARect have AColor, each channel within ATolerance
// (glyph edges are blended with the background).
int CountPixels(const QImage &AImage, const QRect &ARect, QRgb AColor, int ATolerance = 24)
{
    int n = 0;
    const QRect r = ARect.intersected(AImage.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = AImage.pixel(x, y);
            if (std::abs(qRed(p) - qRed(AColor)) <= ATolerance && std::abs(qGreen(p) - qGreen(AColor)) <= ATolerance &&
                std::abs(qBlue(p) - qBlue(AColor)) <= ATolerance)
                ++n;
        }
    }
    return n;
}

QRgb Rgb(QRgb AColor)
{
    return AColor | 0xFF000000;
}

TEST(ScaleColor, BrightensTheDefaultLevelColours)
{
    struct {
        QRgb In;
        QRgb Out;
    } const cases[] = {
        {0xFF007F00, 0xFF7ABE7A}, {0xFFFF7F00, 0xFFFFBE7A}, {0xFFFF0000, 0xFFFF7A7A},
        {0xFF00007F, 0xFF7A7ABE}, {0xFF000000, 0xFF7A7A7A}, {0x40102030, 0x40183048},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScaleColor(c.In, 1.5), c.Out) << std::hex << c.In;
    // A factor of 1 or below leaves zero channels at zero; alpha is never touched.
    EXPECT_EQ(ScaleColor(0x80FF0080, 0.5), 0x80800040u);
    EXPECT_EQ(ScaleColor(0xFF000000, 1.0), 0xFF000000u);
}

TEST(LevelColor, WholeCaseSensitiveLevelTextPicksTheColour)
{
    const TLevelColors c = DistinctColors();
    const QColor text(Qt::black);
    EXPECT_EQ(LevelColorOf("I", c, text, false).rgba(), c.InfoColor);
    EXPECT_EQ(LevelColorOf("W", c, text, false).rgba(), c.WarnColor);
    EXPECT_EQ(LevelColorOf("E", c, text, false).rgba(), c.ErrorColor);
    EXPECT_EQ(LevelColorOf("F", c, text, false).rgba(), c.FatalColor);
    EXPECT_EQ(LevelColorOf("D", c, text, false).rgba(), c.DebugColor);
    EXPECT_EQ(LevelColorOf("V", c, text, false).rgba(), c.VerboseColor);
    for (const char *other : {"i", "?", "", "II", " "})
        EXPECT_EQ(LevelColorOf(other, c, text, false), text) << other;
    EXPECT_EQ(LevelColorOf("I", c, text, true).rgba(), 0xFF7ABE7Au);
    EXPECT_TRUE(IsDarkBackground(QColor(126, 126, 126)));
    EXPECT_FALSE(IsDarkBackground(QColor(127, 0, 0)));
}

class LogGridPaint : public GridFixture {
protected:
    // Rows 0..5 have levels I W E F D V, row 6 did not parse ("?"), each with a body of solid letters.
    void AddLevelRows()
    {
        FGrid->SetLevelColors(DistinctColors());
        const char levels[] = {'I', 'W', 'E', 'F', 'D', 'V'};
        for (int i = 0; i < 6; ++i)
            FList->AddLine(ThreadtimeLine(i, levels[i], QStringLiteral("Tag"), QStringLiteral("HHHH IIII")));
        FList->AddLine(QStringLiteral("HHHHIIII"));
        FList->UpdateDisplayLog();
    }

    QRect BodyRect(int ARow) const { return FGrid->CellRect(static_cast<int>(TLogGridColumn::Body), RowIndex(ARow)); }

    QRgb LevelOfRow(int ARow) const
    {
        const TLevelColors c = DistinctColors();
        const QRgb colors[] = {c.InfoColor, c.WarnColor, c.ErrorColor, c.FatalColor, c.DebugColor, c.VerboseColor};
        return colors[ARow];
    }

    void SetBase(const QColor &ABase, const QColor &AText)
    {
        QPalette p = FGrid->palette();
        p.setColor(QPalette::Base, ABase);
        p.setColor(QPalette::AlternateBase, ABase);
        p.setColor(QPalette::Text, AText);
        FGrid->setPalette(p);
    }
};

TEST_F(LogGridPaint, EachLevelDrawsInItsColour)
{
    AddLevelRows();
    FGrid->SetCurrentRow(NoRow);
    const QImage image = Grab();
    for (int row = 0; row < 6; ++row) {
        EXPECT_GT(CountPixels(image, BodyRect(row), Rgb(LevelOfRow(row))), 10) << "row " << row;
        // No other level's colour shows in the row.
        for (int other = 0; other < 6; ++other) {
            if (other != row) {
                EXPECT_EQ(CountPixels(image, BodyRect(row), Rgb(LevelOfRow(other))), 0) << row << " " << other;
            }
        }
    }
    // The "?" of a line that did not parse takes the grid's text colour.
    EXPECT_GT(CountPixels(image, BodyRect(6), FGrid->TextColor().rgb()), 10);
}

TEST_F(LogGridPaint, DarkBackgroundBrightensLevelColours)
{
    SetBase(QColor(0x20, 0x20, 0x20), QColor(0xE0, 0xE0, 0xE0));
    AddLevelRows();
    FGrid->SetCurrentRow(NoRow);
    const QImage image = Grab();
    EXPECT_GT(CountPixels(image, BodyRect(0), 0xFF7ABE7A), 10);
    EXPECT_EQ(CountPixels(image, BodyRect(0), 0xFF007F00), 0);
    EXPECT_GT(CountPixels(image, BodyRect(4), 0xFF7A7ABE), 10);
}

TEST_F(LogGridPaint, CurrentRowTakesTheTextColourAndSelectedRowsTheMark)
{
    AddLevelRows();
    FGrid->Select(RowIndex(1));
    FGrid->AddSelected(RowIndex(3));
    const QImage image = Grab();
    // Current row: styled text colour instead of the level colour.
    EXPECT_EQ(CountPixels(image, BodyRect(1), Rgb(LevelOfRow(1))), 0);
    EXPECT_GT(CountPixels(image, BodyRect(1), FGrid->TextColor().rgb()), 10);
    // A selected row keeps its level colour on the selection fill, the same fill as the current row.
    EXPECT_GT(CountPixels(image, BodyRect(3), Rgb(LevelOfRow(3))), 10);
    const QRect r3 = BodyRect(3);
    const QRect r1 = BodyRect(1);
    const QRect r5 = BodyRect(5);
    // Points away from the text: the fill of rows 1 and 3 is the same and differs from row 5's.
    EXPECT_EQ(image.pixel(r3.right() - 10, r3.center().y()), image.pixel(r1.right() - 10, r1.center().y()));
    EXPECT_NE(image.pixel(r3.right() - 10, r3.center().y()), image.pixel(r5.right() - 10, r5.center().y()));
}

TEST_F(LogGridPaint, HighlightFillsMatchingCellsWithTheLevelColour)
{
    FGrid->SetLevelColors(DistinctColors());
    FList->AddLine(ThreadtimeLine(0, 'I', QStringLiteral("Tag"), QStringLiteral("foo here")));
    FList->AddLine(ThreadtimeLine(1, 'W', QStringLiteral("Tag"), QStringLiteral("nothing")));
    FList->AddLine(ThreadtimeLine(2, 'E', QStringLiteral("Tag"), QStringLiteral("foo and baz")));
    FList->AddLine(ThreadtimeLine(3, 'D', QStringLiteral("Tag"), QStringLiteral("FOO upper")));
    FList->UpdateDisplayLog();
    FGrid->SetCurrentRow(NoRow);
    const auto filled = [&](int ARow, int AColumn) {
        const QImage image = Grab();
        const QRect r = FGrid->CellRect(AColumn, RowIndex(ARow));
        // A point in the cell away from its text and its lines.
        return image.pixel(r.right() - 3, r.top() + 2);
    };
    const int body = static_cast<int>(TLogGridColumn::Body);
    const QRgb background = FGrid->BackgroundColor().rgb();
    const QRgb alternate = FGrid->palette().color(QPalette::AlternateBase).rgb();

    EXPECT_EQ(filled(0, body), background) << "empty highlight text highlights nothing";

    FGrid->SetHighlightText(QStringLiteral("foo +bar -baz"));
    EXPECT_EQ(filled(0, body), Rgb(DistinctColors().InfoColor));
    EXPECT_EQ(filled(1, body), alternate);
    EXPECT_EQ(filled(2, body), background);
    EXPECT_EQ(filled(3, body), Rgb(DistinctColors().DebugColor)) << "ASCII case folding";
    EXPECT_EQ(filled(0, static_cast<int>(TLogGridColumn::AppName)), background);
    // Highlighted text is drawn in the background colour.
    const QImage image = Grab();
    EXPECT_GT(CountPixels(image, FGrid->CellRect(body, RowIndex(0)).adjusted(0, 0, -20, 0), background), 0);

    // A lone negated term highlights every cell without it; the current row never.
    FGrid->SetHighlightText(QStringLiteral("-baz"));
    FGrid->SetCurrentRow(RowIndex(1));
    EXPECT_EQ(filled(0, static_cast<int>(TLogGridColumn::AppName)), Rgb(DistinctColors().InfoColor));
    EXPECT_EQ(filled(2, body), background);
    EXPECT_NE(filled(1, body), Rgb(DistinctColors().WarnColor));
}

int VisibleOthersWidth(const TLogGrid &AGrid)
{
    int sum = 0;
    for (int c = 0; c < static_cast<int>(TLogGridColumn::Body); ++c)
        if (AGrid.IsColumnVisible(c))
            sum += AGrid.ColumnWidth(c);
    return sum;
}

TEST_F(GridFixture, ColumnsHaveTheirHeadersWidthsAndAlignments)
{
    const char *headers[] = {"Time", "PID", "TID", "Level", "AppName", "Body"};
    const int widths[] = {120, 40, 40, 40, 100};
    for (int c = 0; c < LogGridColumnCount; ++c)
        EXPECT_EQ(FGrid->ColumnHeader(c), QLatin1StringView(headers[c]));
    // At least the written widths; Time and the ids widen when the font would cut their values.
    for (int c = 0; c < 5; ++c)
        EXPECT_GE(FGrid->ColumnWidth(c), widths[c]);
    EXPECT_EQ(FGrid->ColumnWidth(3), 40);
    EXPECT_EQ(FGrid->ColumnWidth(4), 100);
    const QFontMetrics fm(FGrid->font());
    EXPECT_GE(FGrid->ColumnWidth(0) - 2, fm.horizontalAdvance(QStringLiteral("12-31 05:00:00.000")));
    EXPECT_EQ(FGrid->ColumnAlignment(0), Qt::AlignLeading);
    EXPECT_EQ(FGrid->ColumnAlignment(1), Qt::AlignHCenter);
    EXPECT_EQ(FGrid->ColumnAlignment(3), Qt::AlignHCenter);
    EXPECT_EQ(FGrid->ColumnAlignment(5), Qt::AlignLeading);
    // Body fills the rest of the viewport but 8 pixels.
    EXPECT_EQ(FGrid->ColumnWidth(5), FGrid->viewport()->width() - 8 - VisibleOthersWidth(*FGrid));
}

TEST_F(GridFixture, HidingColumnsRefitsTheBody)
{
    FGrid->SetColumnVisible(true, false, false, true, false, true);
    EXPECT_FALSE(FGrid->IsLogColumnVisible(TLogGridColumn::PID));
    EXPECT_TRUE(FGrid->IsLogColumnVisible(TLogGridColumn::Level));
    EXPECT_EQ(FGrid->ColumnWidth(5), FGrid->viewport()->width() - 8 - FGrid->ColumnWidth(0) - FGrid->ColumnWidth(3));
    // A hidden column keeps its index and width and comes back as it was.
    FGrid->SetColumnVisible(true, true, true, true, true, true);
    EXPECT_GE(FGrid->ColumnWidth(1), 40);
    EXPECT_EQ(FGrid->ColumnWidth(5), FGrid->viewport()->width() - 8 - VisibleOthersWidth(*FGrid));
    // Hidden columns are not painted: no cell rectangle, nothing hit at their place.
    FGrid->SetColumnVisible(true, false, true, true, true, true);
    EXPECT_TRUE(FGrid->CellRect(1, RowIndex(0)).isNull());
}

TEST_F(GridFixture, ResizeFitsTheBodyOnlyWhileItIsVisible)
{
    FGrid->resize(1000, 400);
    QApplication::processEvents();
    EXPECT_EQ(FGrid->ColumnWidth(5), FGrid->viewport()->width() - 8 - VisibleOthersWidth(*FGrid));
    FGrid->SetColumnWidth(0, 200); // by hand: only the next fitting changes Body
    const int bodyBefore = FGrid->ColumnWidth(5);
    FGrid->SetColumnVisible(true, true, true, true, true, false);
    FGrid->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(FGrid->ColumnWidth(5), bodyBefore);
    EXPECT_EQ(FGrid->ColumnWidth(0), 200);
    // Other columns wider than the viewport leave the Body at its minimum width.
    FGrid->SetColumnVisible(true, true, true, true, true, true);
    FGrid->SetColumnWidth(4, 2000);
    FGrid->FitBodyColumn();
    EXPECT_EQ(FGrid->ColumnWidth(5), 40);
}

TEST_F(GridFixture, FontSizeCommands)
{
    const float base = FGrid->DefaultFontSize();
    const int baseHeight = FGrid->EffectiveRowHeight();
    // What the main window does: the setting moves by the delta, the grid takes the setting.
    int setting = 0;
    const auto command = [&](int ADelta) {
        setting += ADelta;
        FGrid->ChangeFontSize(setting);
    };
    command(+1);
    command(+1);
    EXPECT_FLOAT_EQ(FGrid->FontSize(), base + 2);
    EXPECT_GT(FGrid->EffectiveRowHeight(), baseHeight);
    EXPECT_EQ(FGrid->ColumnWidth(5), FGrid->viewport()->width() - 8 - VisibleOthersWidth(*FGrid));
    command(DefaultFontSizeDelta(base, FGrid->FontSize()));
    EXPECT_EQ(setting, 0);
    EXPECT_FLOAT_EQ(FGrid->FontSize(), base);
    EXPECT_EQ(FGrid->EffectiveRowHeight(), baseHeight);
    // No lower bound on the setting; the painted font stays at least 1 point.
    for (int i = 0; i < 40; ++i)
        command(-1);
    EXPECT_FLOAT_EQ(FGrid->FontSize(), base - 40);
    EXPECT_GE(FGrid->font().pointSizeF(), 1.0);
    AddRows(5);
    EXPECT_FALSE(Grab().isNull());
    command(DefaultFontSizeDelta(base, FGrid->FontSize()));
    EXPECT_EQ(setting, 0);
    EXPECT_EQ(FGrid->EffectiveRowHeight(), baseHeight);
    EXPECT_EQ(DefaultFontSizeDelta(9.0F, 11.5F), -2);
    EXPECT_EQ(DefaultFontSizeDelta(9.0F, 6.5F), 2);
}

} // namespace

namespace {

TEST_F(LogGridPaint, HugeLineIsPaintedCutButHighlightedOnItsWholeText)
{
    FGrid->SetLevelColors(DistinctColors());
    const QString huge = QString(200'000, QLatin1Char('x')) + QStringLiteral(" needle");
    FList->AddLine(ThreadtimeLine(0, 'E', QStringLiteral("Tag"), huge));
    FList->AddLine(ThreadtimeLine(1, 'I', QStringLiteral("Tag"), QStringLiteral("short")));
    FList->UpdateDisplayLog();
    FGrid->SetCurrentRow(RowIndex(1));
    FGrid->SetHighlightText(QStringLiteral("needle"));
    const QImage image = Grab();
    const QRect r = BodyRect(0);
    EXPECT_EQ(image.pixel(r.right() - 3, r.top() + 2), Rgb(DistinctColors().ErrorColor));
    EXPECT_EQ(FGrid->GetLogLineByRow(RowIndex(0)).Body(), huge);
}

} // namespace

namespace {

TEST_F(GridFixture, HorizontalScrollMovesHeaderAndCellsTogether)
{
    AddRows(3);
    FGrid->SetColumnWidth(static_cast<int>(TLogGridColumn::AppName), 1500);
    FGrid->FitBodyColumn();
    QApplication::processEvents();
    QScrollBar *bar = FGrid->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    const int x0 = FGrid->CellRect(static_cast<int>(TLogGridColumn::PID), RowIndex(0)).x();
    bar->setValue(60);
    EXPECT_EQ(FGrid->Header()->offset(), 60);
    EXPECT_EQ(FGrid->CellRect(static_cast<int>(TLogGridColumn::PID), RowIndex(0)).x(), x0 - 60);
    // A click still hits the row under the pointer.
    Click(2);
    EXPECT_EQ(FGrid->CurrentRow().Value, 2);
}

} // namespace
