// The start-up helper: the heap it readies for the first window, and that its work on that
// memory never changes what the program wrote there.
#include "start_up_helper.h"

#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace padwright;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSystemAllocator = false; // the sanitizer's allocator has no heap to ready
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSystemAllocator = false;
#else
constexpr bool kSystemAllocator = true;
#endif
#else
constexpr bool kSystemAllocator = true;
#endif

constexpr std::uintptr_t kLargePage = 2 << 20;

unsigned char patternAt(std::size_t i) {
    return static_cast<unsigned char>(i * 7 % 251 + 1); // never 0
}

} // namespace

class StartUpHelperTest : public QObject {
    Q_OBJECT

private slots:
    void stopsWithoutTheApplication() {
        // A program that ends before its application object exists must not wait for one.
        auto helper = std::make_unique<StartUpHelper>();
        helper.reset();
    }

    void theFirstWindowsHeapStartsOnALargePage() {
        if (!kSystemAllocator)
            QSKIP("the heap is the sanitizer's");
        StartUpHelper helper;
        const std::unique_ptr<char[]> first(new char[64 << 10]);
        const auto at = reinterpret_cast<std::uintptr_t>(first.get());
        // Right after a large page's start: only the heap's own bookkeeping lies before it.
        QVERIFY2(at % kLargePage < 4096, qPrintable(QString::number(at % kLargePage)));
        helper.applicationReady();
    }

    void memoryWrittenBeforeTheHelperKeepsItsBytes() {
        // Written before the helper walks through it (it loads the font configuration first),
        // checked once it has.
        auto helper = std::make_unique<StartUpHelper>();
        const std::size_t size = StartUpHelper::kHeapReserve * 3 / 4;
        const std::unique_ptr<unsigned char[]> block(new unsigned char[size]);
        for (std::size_t i = 0; i < size; ++i)
            block[i] = patternAt(i);
        helper->applicationReady();
        helper.reset(); // waits for the helper
        std::size_t changed = 0;
        for (std::size_t i = 0; i < size; ++i)
            changed += block[i] != patternAt(i);
        QCOMPARE(changed, std::size_t{0});
    }
};

QTEST_MAIN(StartUpHelperTest)
#include "tst_start_up_helper.moc"
