#include "start_up_helper.h"

#include <QImageReader>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it, and nothing is lost
#endif

namespace padwright {

namespace {

// Freed memory at the heap's end stays for reuse rather than going back to the system to be
// faulted in again; up to this much of it.
constexpr int kKeptFreeHeap = 16 << 20;

// Grows the heap by the reserve and hands it back, so that the allocations that follow are
// carved out of it; returns where it lies. The heap does not shrink until releaseHeapTrim().
void *reserveHeap(std::size_t bytes) {
    // Blocks up to a few megabytes (the window's backing image among them) come from the heap
    // rather than from mappings of their own.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    void *block = std::malloc(bytes);
    // Only memory that stays the heap's is worth the work (a block the heap could not hold is
    // a mapping of its own, gone once freed).
    const bool inHeap = block && static_cast<char *>(block) + bytes <= sbrk(0);
    std::free(block);
    return inHeap ? block : nullptr;
}

void releaseHeapTrim() {
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
}

void populate(void *from, std::size_t bytes) {
    if (!from)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    const std::uintptr_t page = 4096;
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end <= first)
        return;
    madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
    // A page mapped in still costs a fault of the machine below on its first write; one write
    // per page takes that too. Adding nothing atomically leaves whatever the main thread is
    // writing there meanwhile as it is; the heap cannot shrink under it meanwhile (see
    // reserveHeap). In the order the heap is handed out.
    for (std::uintptr_t at = first; at < end; at += page)
        __atomic_fetch_add(reinterpret_cast<unsigned char *>(at), 0, __ATOMIC_RELAXED);
}

} // namespace

StartUpHelper::StartUpHelper() : fontsReady_(fontsLoaded_.get_future()) {
    void *heap = reserveHeap(kHeapReserve);
    helper_ = std::thread([this, heap] {
        // Loading the configuration is safe from any thread; whoever comes first does it.
        FcInit();
        fontsLoaded_.set_value();
        populate(heap, kHeapReserve);
        releaseHeapTrim();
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
