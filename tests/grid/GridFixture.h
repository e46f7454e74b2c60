/*
 * Gives grid tests a visible log grid on a display list, plus helpers that make log lines, click
 * cells and grab the painted viewport. AddRows puts lines into the list and then runs its update,
 * so the new rows are in the grid when it returns.
 */
#pragma once

#include "RowsText.h"
#include "uDisplayLogLineList.h"
#include "uLogFilter.h"
#include "uLogGrid.h"

#include <QApplication>
#include <QImage>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// One threadtime line; the level letter decides the row's colour.
inline QString ThreadtimeLine(int AIndex, char ALevel, const QString &ATag, const QString &ABody)
{
    // Index 75 with level W gives 05:01:15.000, 1005 and 2000; the time wraps after 3600 lines.
    // Tag and body go in through one arg call, so a %1 inside the tag is not replaced by the body.
    return QStringLiteral("12-31 05:%1:%2.000  %3  %4 %5 %6: %7")
        .arg((AIndex / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(AIndex % 60, 2, 10, QLatin1Char('0'))
        .arg(1000 + AIndex % 7)
        .arg(2000 + AIndex % 5)
        .arg(QLatin1Char(ALevel))
        .arg(ATag, ABody);
}

// A shown log grid on a display list with a filter that passes every level.
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFilter.SetLevel(TLogLevelSet::All());
        FList = std::make_unique<TDisplayLogLineList>(&FFilter);
        FGrid = std::make_unique<TLogGrid>();
        FGrid->resize(900, 400);
        FGrid->SetDisplayLogLineList(FList.get());
        FGrid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FGrid.get()));
    }

    void TearDown() override
    {
        // The grid was given a plain pointer to the list, so it is detached and destroyed before
        // the list goes.
        FGrid->SetDisplayLogLineList(nullptr);
        FGrid.reset();
        FList.reset();
    }

    // Appends lines and runs the idle update, as the main window does.
    void AddRows(int ACount, char ALevel = 'I', const QString &ABody = QStringLiteral("message"))
    {
        // Numbering continues across calls: with LogCount at 100, the next row is Tag100.
        const int base = FList->LogCount();
        for (int i = 0; i < ACount; ++i)
            FList->AddLine(ThreadtimeLine(base + i, ALevel, QStringLiteral("Tag%1").arg(base + i), ABody));
        FList->UpdateDisplayLog();
    }

    QPoint CellCenter(int AColumn, int ARow) const { return FGrid->CellRect(AColumn, RowIndex(ARow)).center(); }

    void Click(int ARow, Qt::KeyboardModifiers AMods = {}, Qt::MouseButton AButton = Qt::LeftButton)
    {
        QTest::mouseClick(FGrid->viewport(), AButton, AMods,
                          CellCenter(static_cast<int>(TLogGridColumn::AppName), ARow));
    }

    // The viewport as painted now.
    QImage Grab() const { return FGrid->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    TLogFilter FFilter;
    std::unique_ptr<TDisplayLogLineList> FList;
    std::unique_ptr<TLogGrid> FGrid;
};
