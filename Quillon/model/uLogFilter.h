#pragma once

#include "uAsciiSearch.h"
#include "uLogLineList.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

// The verdict on one term.
struct TFilterOK {
    bool FOK = false;   // the term is satisfied
    bool FIsOr = false; // the term had a leading plus
};

// The term language (plain words required, "+" alternatives, "-" excluded,
// double-quoted phrases), parsed and upper-cased once. Matching runs on UTF-8
// views or QString texts without copying them.
class TMatchTerms {
public:
    TMatchTerms() = default;
    explicit TMatchTerms(QStringView ATermText);

    // The terms as parsed: upper-cased (ASCII), signs kept at the front.
    [[nodiscard]] const QStringList &Terms() const { return FTerms; }
    [[nodiscard]] bool IsEmpty() const { return FTerms.isEmpty(); }

    // The verdict over a list of texts: false without terms; otherwise every
    // term satisfied or optional, and at least one term satisfied.
    [[nodiscard]] bool Matches(std::span<const std::string_view> ATexts) const;
    [[nodiscard]] bool Matches(std::initializer_list<std::string_view> ATexts) const
    {
        return Matches(std::span<const std::string_view>(ATexts.begin(), ATexts.size()));
    }
    [[nodiscard]] bool Matches(std::span<const QStringView> ATexts) const;
    [[nodiscard]] bool Matches(QStringView AText) const { return Matches(std::span<const QStringView>(&AText, 1)); }

    // The verdict with a caller's search: AFound(const TAsciiNeedle&) says whether
    // a term (sign removed, upper-cased) occurs in the texts.
    template <class FoundFn>
    [[nodiscard]] bool MatchesBy(FoundFn &&AFound) const
    {
        return Verdict([&](const TTerm &ATerm) { return AFound(ATerm.Needle); });
    }

    // Parses a term text: blanks and control characters separate terms, a leading
    // double quote opens a phrase (doubled quotes stand for one).
    static QStringList ParseTerms(QStringView ATermText);

private:
    struct TTerm {
        TAsciiNeedle Needle; // without sign
        QString Text16;      // without sign, upper-cased
        bool IsOr = false;
        bool IsNot = false;
    };
    // Every term satisfied or optional, and at least one satisfied; the first
    // required term that fails decides at once.
    template <class FoundFn>
    bool Verdict(FoundFn &&AFound) const
    {
        bool anyOK = false;
        for (const TTerm &term : FCompiled) {
            const TFilterOK ok{AFound(term) != term.IsNot, term.IsOr};
            if (!ok.FOK && !ok.FIsOr)
                return false;
            anyOK = anyOK || ok.FOK;
        }
        return anyOK;
    }

    QStringList FTerms;
    std::vector<TTerm> FCompiled;
};

class TAppPidSet;

// Whether the record passes: level in Level, PID/TID equal when set, and the
// term verdict over App and Body (each only when its Use flag is on).
class TLogFilter {
public:
    TLogFilter() = default;
    virtual ~TLogFilter() = default;

    [[nodiscard]] const QString &PID() const { return FPID; }
    void SetPID(const QString &AValue);
    [[nodiscard]] const QString &TID() const { return FTID; }
    void SetTID(const QString &AValue);
    [[nodiscard]] const QString &Filter() const { return FFilter; }
    // Trims leading and trailing blanks, then parses the terms.
    void SetFilter(const QString &AValue);
    [[nodiscard]] TLogLevelSet Level() const { return FLevel; }
    void SetLevel(TLogLevelSet AValue) { FLevel = AValue; }
    [[nodiscard]] bool UseAppName() const { return FUseAppName; }
    void SetUseAppName(bool AValue) { FUseAppName = AValue; }
    [[nodiscard]] bool UseBodyName() const { return FUseBodyName; }
    void SetUseBodyName(bool AValue) { FUseBodyName = AValue; }
    // The app filter (not owned; none by default): a record passes only when its process
    // id is one of the app's at that record. Not part of the saved filter settings.
    [[nodiscard]] const TAppPidSet *AppPids() const { return FAppPids; }
    void SetAppPids(const TAppPidSet *AValue) { FAppPids = AValue; }
    // The parsed terms (FFilters).
    [[nodiscard]] const QStringList &Filters() const { return FTerms.Terms(); }

    [[nodiscard]] bool IsMatch(const TLogLine &ALogLine) const;
    // The same verdict on a stored record, without making a TLogLine.
    // Const and read-only: several threads may test records at once.
    [[nodiscard]] bool IsMatch(const TLogLineList &AList, RecordIndex AIndex) const;

private:
    template <class FieldFn>
    bool IsMatchFields(TLogLevel ALevel, FieldFn &&AField) const;

    QString FPID;
    QString FTID;
    QString FFilter;
    TMatchTerms FTerms;
    std::string FPID8;
    std::string FTID8;
    TLogLevelSet FLevel;
    const TAppPidSet *FAppPids = nullptr;
    bool FUseAppName = false;
    bool FUseBodyName = false;
};

// Parses AFilter like the Filter setter and gives the term verdict over ATexts;
// false when AFilter has no terms. Parses on every call: for many cells build
// one TMatchTerms and call Matches.
[[nodiscard]] bool IsMatchText(const QString &AFilter, std::span<const QString> ATexts);
[[nodiscard]] bool IsMatchText(const QString &AFilter, std::initializer_list<QString> ATexts);
