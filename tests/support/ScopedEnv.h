/*
 * Records a variable's state on construction and restores it on destruction, so nested scopes
 * unwind in order.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

// Sets an environment variable for one scope (null = unset it) and puts the old value back.
class TScopedEnv {
public:
    TScopedEnv(const char *AName, const char *AValue)
        : FName(AName), FHad(qEnvironmentVariableIsSet(AName)), FOld(qgetenv(AName))
    {
        if (AValue != nullptr)
            qputenv(AName, AValue);
        else
            qunsetenv(AName);
    }
    TScopedEnv(const char *AName, const QByteArray *AValue)
        : TScopedEnv(AName, AValue != nullptr ? AValue->constData() : nullptr)
    {}
    // A bare nullptr would otherwise fit both pointer constructors equally.
    TScopedEnv(const char *AName, std::nullptr_t) : TScopedEnv(AName, static_cast<const char *>(nullptr)) {}
    ~TScopedEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TScopedEnv(const TScopedEnv &) = delete;
    TScopedEnv &operator=(const TScopedEnv &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object.
    const char *FName;
    // Tells an unset variable from an empty one.
    bool FHad;
    QByteArray FOld;
};
