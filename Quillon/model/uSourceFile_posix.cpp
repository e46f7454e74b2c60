/*
 * Reads a file by position over one POSIX descriptor. Open hands out a shared object that owns the
 * descriptor until its last holder lets go. ReadUpTo passes its own offset to pread, which moves
 * no common file position, so threads can read at once without a lock.
 */
#include "uSourceFile.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct TSourceFile::TImpl {
    explicit TImpl(int AFd) : Fd(AFd) {}
    ~TImpl() { ::close(Fd); }
    // Not copyable: two owners would close the same descriptor number twice, and the second close
    // could hit a file opened since.
    TImpl(const TImpl &) = delete;
    TImpl &operator=(const TImpl &) = delete;
    int Fd;
};

TSourceFile::TSourceFile(std::unique_ptr<TImpl> AImpl) : FImpl(std::move(AImpl))
{}
TSourceFile::~TSourceFile() = default;

std::shared_ptr<const TSourceFile> TSourceFile::Open(const QString &AFileName, QString *AReason)
{
    const int fd = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (AReason != nullptr)
            *AReason = qt_error_string(errno);
        return nullptr;
    }
    return std::shared_ptr<const TSourceFile>(new TSourceFile(std::make_unique<TImpl>(fd)));
}

std::int64_t TSourceFile::ReadUpTo(std::uint64_t AOffset, char *ADst, std::size_t ASize, QString *AReason) const
{
    std::int64_t total = 0;
    // pread may return less than asked, so the rest is asked for until a read gives 0, the file's
    // end. 100 bytes wanted at offset 0 of a 60-byte file: 60, then 0, so 60 is returned.
    while (ASize > 0) {
        const ssize_t got = ::pread(FImpl->Fd, ADst, ASize, static_cast<off_t>(AOffset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            if (AReason != nullptr)
                *AReason = qt_error_string(errno);
            return -1;
        }
        if (got == 0)
            break;
        ADst += got;
        ASize -= static_cast<std::size_t>(got);
        AOffset += static_cast<std::uint64_t>(got);
        total += got;
    }
    return total;
}

std::uint64_t TSourceFile::Size() const
{
    struct stat info {};
    return ::fstat(FImpl->Fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}
