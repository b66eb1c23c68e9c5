#include "start_up_helper.h"

#include <QBuffer>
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

constexpr std::uintptr_t kLargePage = 2 << 20;

// Grows the heap by the reserve and hands it back, so that the allocations that follow are
// carved out of it; returns where it lies, on whole large pages. The heap does not shrink until
// releaseHeapTrim().
void *reserveHeap(std::size_t bytes) {
    // Blocks up to a few megabytes (the window's backing image among them) come from the heap
    // rather than from mappings of their own.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    // One heap for every thread: what the helper allocates lies on the same large pages.
    mallopt(M_ARENA_MAX, 1);
    const std::size_t grown = bytes + kLargePage;
    void *block = std::malloc(grown);
    // Only memory that stays the heap's is worth the work (a block the heap could not hold is
    // a mapping of its own, gone once freed).
    const bool inHeap = block && static_cast<char *>(block) + grown <= sbrk(0);
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    if (!inHeap)
        return nullptr;
    // One large page takes one fault where small pages take 512 (8 MB: 0.5 ms on large pages,
    // 22 ms on small ones here); where the system gives none, the pages stay small.
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
    // The heap hands out its free end from the start of the block: a block that is never used
    // or freed fills the part before the first large page, so that what follows lies on large
    // pages. Never written, it costs no memory.
    constexpr std::size_t kChunkHeader = 2 * sizeof(std::size_t);
    if (aligned - start > 4 * kChunkHeader) {
        void *filler = std::malloc(aligned - start - kChunkHeader);
        if (filler != block) // taken from elsewhere: nothing to fill
            std::free(filler);
    }
    return reinterpret_cast<void *>(aligned);
}

void releaseHeapTrim() {
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
}

void populate(void *from, std::size_t bytes) {
    if (!from)
        return;
    madvise(from, bytes, MADV_POPULATE_WRITE);
    // A page mapped in still costs a fault of the machine below on its first write; one write
    // per page takes that too (for large pages, once each). Adding nothing atomically leaves
    // whatever the main thread is writing there meanwhile as it is; the heap cannot shrink under
    // it meanwhile (see reserveHeap). In the order the heap is handed out.
    const auto start = reinterpret_cast<std::uintptr_t>(from);
    constexpr std::uintptr_t kPage = 4096;
    for (std::uintptr_t at = start; at < start + bytes; at += kPage)
        __atomic_fetch_add(reinterpret_cast<unsigned char *>(at), 0, __ATOMIC_RELAXED);
}

// The first image the first window reads (its close button's icon, a PNG) looks through the
// image format plugins' descriptions first, read once for the application under a lock of its
// own. Reading a PNG signature here reads them, without loading any plugin.
void findImageReaders() {
    static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    QByteArray signature(kPngSignature, sizeof kPngSignature - 1);
    QBuffer buffer(&signature);
    QImageReader reader(&buffer, "png");
    reader.canRead();
}

} // namespace

StartUpHelper::StartUpHelper() : fontsReady_(fontsLoaded_.get_future()) {
    void *heap = reserveHeap(kHeapReserve);
    helper_ = std::thread([this, heap] { work(heap); });
}

void StartUpHelper::work(void *heap) {
    // Loading the configuration is safe from any thread; whoever comes first does it.
    FcInit();
    fontsLoaded_.set_value();
    populate(heap, kHeapReserve);
    releaseHeapTrim();
    if (waitUntilApplicationReady())
        findImageReaders();
}

bool StartUpHelper::waitUntilApplicationReady() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return applicationReady_ || stopping_; });
    return !stopping_;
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
