// Loaded into a program under test (LD_PRELOAD) to say when its first painted window has reached
// the screen: the first QBackingStore::flush() to return writes one line to standard error.
// Nothing else changes; unlike Qt's painting log it costs the same for one widget as for a
// hundred.
#include <dlfcn.h>
#include <unistd.h>

class QRegion;
class QWindow;
class QPoint;

namespace {

constexpr char kFlushSymbol[] = "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint";
using Flush = void (*)(void *, const QRegion &, QWindow *, const QPoint &);

Flush realFlush() {
    // The library that defines it, whether the program linked it or opened it later.
    void *gui = dlopen("libQt6Gui.so.6", RTLD_LAZY | RTLD_NOLOAD);
    void *symbol = gui ? dlsym(gui, kFlushSymbol) : dlsym(RTLD_NEXT, kFlushSymbol);
    return reinterpret_cast<Flush>(symbol);
}

} // namespace

// QBackingStore::flush(const QRegion &, QWindow *, const QPoint &)
extern "C" __attribute__((visibility("default"))) void
_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint(void *store, const QRegion &region,
                                                       QWindow *window, const QPoint &offset) {
    static const Flush flush = realFlush();
    flush(store, region, window, offset);
    static bool told = false;
    if (!told) {
        told = true;
        static constexpr char kLine[] = "first flush done\n";
        [[maybe_unused]] const auto written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    }
}
