#include "uSourceFile.h"

#include "WinFile.h"

#include <QDir>

struct TSourceFile::TImpl {
    WinPlatform::TWinPositionalFile File;
};

TSourceFile::TSourceFile(std::unique_ptr<TImpl> AImpl) : FImpl(std::move(AImpl))
{}
TSourceFile::~TSourceFile() = default;

std::shared_ptr<const TSourceFile> TSourceFile::Open(const QString &AFileName)
{
    auto impl = std::make_unique<TImpl>();
    if (!impl->File.Open(QDir::toNativeSeparators(AFileName).toStdWString()))
        return nullptr;
    return std::shared_ptr<const TSourceFile>(new TSourceFile(std::move(impl)));
}

bool TSourceFile::ReadAt(std::uint64_t AOffset, char *ADst, std::size_t ASize) const
{
    return FImpl->File.ReadAt(AOffset, ADst, ASize);
}

std::uint64_t TSourceFile::Size() const
{
    return FImpl->File.Size();
}
