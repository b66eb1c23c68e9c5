#include "start_up_helper.h"

#include <QImageReader>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it, and nothing is lost
#endif

namespace padwright {

namespace {

// Grows the heap by the reserve and hands it back, so that the allocations that follow are
// carved out of it; returns where it lies.
void *reserveHeap(std::size_t bytes) {
    // Blocks up to a few megabytes (the window's backing image among them) come from the heap
    // rather than from mappings of their own, and freed memory stays for reuse instead of
    // going back to the system to be faulted in again.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    void *block = std::malloc(bytes);
    // Only memory that stays the heap's is worth the work (a block the heap could not hold is
    // a mapping of its own, gone once freed).
    const bool inHeap = block && static_cast<char *>(block) + bytes <= sbrk(0);
    std::free(block);
    return inHeap ? block : nullptr;
}

void populate(void *from, std::size_t bytes) {
    if (!from)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t page = 4096;
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace

StartUpHelper::StartUpHelper() : fontsReady_(fontsLoaded_.get_future()) {
    void *heap = reserveHeap(kHeapReserve);
    helper_ = std::thread([this, heap] {
        // Loading the configuration is safe from any thread; whoever comes first does it.
        FcInit();
        fontsLoaded_.set_value();
        populate(heap, kHeapReserve);
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return applicationReady_ || stopping_; });
        if (stopping_)
            return;
        lock.unlock();
        // Loading them is safe from any thread, and they stay loaded for the application.
        QImageReader::supportedImageFormats();
    });
}

StartUpHelper::~StartUpHelper() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    helper_.join();
}

void StartUpHelper::applicationReady() {
    {
        const std::lock_guard lock(mutex_);
        applicationReady_ = true;
    }
    changed_.notify_all();
}

void StartUpHelper::waitForFonts() {
    if (fontsReady_.valid())
        fontsReady_.get();
}

} // namespace padwright
