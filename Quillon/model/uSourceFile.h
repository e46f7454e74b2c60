#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// A file opened for reading at any position from several threads at once, kept open
// while the records read from it may need its bytes again (a loaded log: its chunks
// are packed against the file's own bytes). Others may still write, rename or delete
// the file; whoever reads checks what comes back.
class TSourceFile {
public:
    // Null when the file cannot be opened, with the system's reason in AReason when given.
    [[nodiscard]] static std::shared_ptr<const TSourceFile> Open(const QString &AFileName, QString *AReason = nullptr);
    ~TSourceFile();
    TSourceFile(const TSourceFile &) = delete;
    TSourceFile &operator=(const TSourceFile &) = delete;

    // Its size now; 0 when the system cannot tell.
    [[nodiscard]] std::uint64_t Size() const;
    // Reads exactly ASize bytes at AOffset; false on an error or when the file is shorter.
    [[nodiscard]] bool ReadAt(std::uint64_t AOffset, char *ADst, std::size_t ASize) const
    {
        return ReadUpTo(AOffset, ADst, ASize) == static_cast<std::int64_t>(ASize);
    }
    // Reads up to ASize bytes at AOffset: fewer only where the file ends; -1 on an error,
    // with the system's reason in AReason when given.
    [[nodiscard]] std::int64_t ReadUpTo(std::uint64_t AOffset, char *ADst, std::size_t ASize,
                                        QString *AReason = nullptr) const;

private:
    struct TImpl; // the system's file, one per platform
    explicit TSourceFile(std::unique_ptr<TImpl> AImpl);
    std::unique_ptr<TImpl> FImpl;
};
