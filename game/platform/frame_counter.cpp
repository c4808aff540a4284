/*
 * Keeps a frame count in the first 8 bytes of a file mapped shared, so another process mapping the
 * same file sees every step. Opening first closes any earlier mapping; steps add one atomically,
 * reads load it, and close unmaps.
 */
#include "frame_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

constexpr size_t kCounterBytes = sizeof(uint64_t);

// The mapping is page-aligned, so the count is aligned for whole loads and stores.
std::atomic_ref<uint64_t> Count(const TFrameCounter& counter)
{
    return std::atomic_ref<uint64_t>(*static_cast<uint64_t*>(counter.Mapped));
}

} // namespace

bool FrameCounterOpen(TFrameCounter& counter, const std::string& path)
{
    FrameCounterClose(counter);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    // Short-circuit: ftruncate runs only when the file is shorter than 8 bytes, so a longer file
    // is never cut.
    const bool ok = ::fstat(fd, &info) == 0 && (info.st_size >= off_t(kCounterBytes) || ::ftruncate(fd, kCounterBytes) == 0);
    void* const mapped = ok ? ::mmap(nullptr, kCounterBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (mapped == MAP_FAILED)
        return false;
    counter.Mapped = mapped;
    return true;
}

bool FrameCounterOpenFromEnvironment(TFrameCounter& counter)
{
    const char* path = std::getenv(kFrameCounterVariable);
    // An unset or empty variable is success with the counter left closed, so later steps do
    // nothing.
    if (path == nullptr || *path == '\0')
        return true;
    if (!FrameCounterOpen(counter, path))
        return false;
    // Only this path zeroes the count.
    Count(counter).store(0);
    return true;
}

void FrameCounterClose(TFrameCounter& counter)
{
    if (counter.Mapped != nullptr)
        ::munmap(counter.Mapped, kCounterBytes);
    counter.Mapped = nullptr;
}

void FrameCounterStep(const TFrameCounter& counter)
{
    if (counter.Mapped != nullptr)
        Count(counter).fetch_add(1);
}

uint64_t FrameCounterRead(const TFrameCounter& counter)
{
    return counter.Mapped != nullptr ? Count(counter).load() : 0;
}
