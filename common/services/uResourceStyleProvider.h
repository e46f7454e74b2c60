#pragma once

#include "ApplicationType.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

// Reads the embedded themes and names the embedded icons. A theme is two files under
// ":/styles/": "<Name>.palette" (palette roles and sheet variables) and "<Name>.qss" (the
// theme's own rules, appended to the shared "suite.qss"). Window-free: the widgets side turns
// the entries into a QPalette.

// One palette colour: Group is "" (every group), "Active", "Inactive" or "Disabled"; Role is
// a QPalette::ColorRole key ("Base", "AlternateBase", ...).
struct TPaletteEntry {
    QString Group;
    QString Role;
    quint32 Color = 0; // ARGB
    bool operator==(const TPaletteEntry &) const = default;
};

// A parsed ".palette" text. Lines: "Role = #RRGGBB" (or #AARRGGBB), "Group.Role = ...",
// "@Name = text" for a sheet variable, "#" comments and blank lines.
struct TThemeText {
    std::vector<TPaletteEntry> Palette;
    std::map<QString, QString> Variables;
    QStringList Problems; // one text per line that could not be read
};

struct TThemeSource {
    QString Name;
    QString StyleSheet; // shared rules + the theme's, variables substituted
    std::vector<TPaletteEntry> Palette;
    QStringList Problems;
};

// "#RRGGBB" or "#AARRGGBB" (alpha FF when not given); nullopt for anything else.
[[nodiscard]] std::optional<quint32> ParseColorText(const QString &AText);
[[nodiscard]] TThemeText ParseThemeText(const QString &AText);
// Replaces every "@Name" of ASheet by its variable; a palette colour is a variable too, named
// by its group and role ("@Base", "@DisabledText"). Unknown names stay and are reported in
// AProblems.
[[nodiscard]] QString SubstituteVariables(const QString &ASheet, const TThemeText &ATheme, QStringList *AProblems);
// The theme of a style index; nullopt for 0 ("Default" has none) and outside the table.
[[nodiscard]] std::optional<TThemeSource> LoadThemeSource(int AStyleIndex);

// Icon resources, as SVG. A tool-button icon "ic_x" has a light-on-dark twin "ic_x_d".
[[nodiscard]] QString SuiteIconResource(const QString &AName);
[[nodiscard]] QString DarkIconName(const QString &AName);
// Quillon's tool-button icons in the order of its image lists.
[[nodiscard]] QStringList QuillonToolIconNames();
// Every tool-button icon name (each with its "_d" twin): the seven above and the edits'
// "ic_dropdown" and "ic_ellipsis" buttons.
[[nodiscard]] QStringList SuiteToolIconNames();
// The version window's icon of a tool; empty for Pellora, which has none.
[[nodiscard]] QString ToolIconResource(TApplicationType AApplicationType);
// A program's own icon by its executable name ("quillon2", "Skiffway", "Sweepwell").
[[nodiscard]] QString AppIconResource(const QString &AProgramName);
