/*
 * Implements the same positional reading on top of a WinPlatform file object, which TImpl holds by
 * value, so it lives exactly as long as the TSourceFile. Open and ReadUpTo turn its numeric error
 * codes into the system's text.
 */
#include "uSourceFile.h"

#include "WinFile.h"

#include <QDir>
#include <QtGlobal>

struct TSourceFile::TImpl {
    WinPlatform::TWinPositionalFile File;
};

TSourceFile::TSourceFile(std::unique_ptr<TImpl> AImpl) : FImpl(std::move(AImpl))
{}
TSourceFile::~TSourceFile() = default;

std::shared_ptr<const TSourceFile> TSourceFile::Open(const QString &AFileName, QString *AReason)
{
    auto impl = std::make_unique<TImpl>();
    unsigned long error = 0;
    if (!impl->File.Open(QDir::toNativeSeparators(AFileName).toStdWString(), &error)) {
        if (AReason != nullptr)
            *AReason = qt_error_string(static_cast<int>(error));
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not call; hence the plain new
    // inside a member.
    return std::shared_ptr<const TSourceFile>(new TSourceFile(std::move(impl)));
}

std::int64_t TSourceFile::ReadUpTo(std::uint64_t AOffset, char *ADst, std::size_t ASize, QString *AReason) const
{
    unsigned long error = 0;
    const std::int64_t got = FImpl->File.ReadUpTo(AOffset, ADst, ASize, &error);
    // A negative count is the failure mark that ReadAt relies on too: it can never equal a
    // requested size.
    if (got < 0 && AReason != nullptr)
        *AReason = qt_error_string(static_cast<int>(error));
    return got;
}

std::uint64_t TSourceFile::Size() const
{
    return FImpl->File.Size();
}
