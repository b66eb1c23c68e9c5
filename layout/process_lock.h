#pragma once

#include <QString>

#include <chrono>
#include <utility>

namespace padwright {

// A lock that only a live process holds: the system lets go of it when the process ends, however
// it ends (a kill, a crash, a power cut), so no process id is ever asked whether it is still
// alive; another process can reuse the id (PID namespaces, Wine) without looking like its owner.
// POSIX: flock on an open file or folder. Windows: a named kernel object of the user's session,
// held by its handle.
class ProcessLock {
public:
    ProcessLock() = default;
    ProcessLock(ProcessLock &&other) noexcept
        : handle_(std::exchange(other.handle_, kNone)), file_(std::move(other.file_)) {}
    ProcessLock &operator=(ProcessLock &&other) noexcept {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, kNone);
            file_ = std::move(other.file_);
        }
        return *this;
    }
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;
    ~ProcessLock() { release(); }

    // The lock named by a file of the user's: taken at once or not at all (another live process
    // has it). On POSIX the file is made (readable by the user alone) and is the lock; on
    // Windows no file is needed.
    static ProcessLock tryFile(const QString &path);
    // The lock on a folder's writes, waited for at most `wait`: every editor takes it around a
    // check and a replace in that folder, so two never interleave.
    static ProcessLock waitFolder(const QString &folder, std::chrono::milliseconds wait);

    bool held() const { return handle_ != kNone; }
    explicit operator bool() const { return held(); }
    // Lets go; a lock file is removed first (by its owner: no one else can be using it then).
    void releaseAndRemove();
    void release();

private:
#ifdef _WIN32
    using Handle = void *;
    static constexpr Handle kNone = nullptr;
#else
    using Handle = int;
    static constexpr Handle kNone = -1;
#endif
    Handle handle_ = kNone;
    QString file_; // the lock file (POSIX)
};

} // namespace padwright
