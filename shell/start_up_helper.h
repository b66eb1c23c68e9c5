#pragma once

#include <condition_variable>
#include <cstddef>
#include <future>
#include <mutex>
#include <thread>

namespace padwright {

// Work the first window waits on that a second core can do meanwhile, begun before anything
// else: the desktop's font configuration loaded, the heap the window is built in made ready,
// and, once the application exists, the image format plugins' descriptions read for the first
// icon. A page of new memory costs a fault when first written, and faults cost more here than
// most of what is built in the memory; the heap the window takes is laid on large pages where
// the system has them, and the helper takes the faults in advance, leaving the contents as they
// are, while the main thread goes on.
class StartUpHelper {
public:
    // The heap made ready: enough for the first window and its first picture.
    static constexpr std::size_t kHeapReserve = 8u << 20;

    StartUpHelper();
    ~StartUpHelper(); // waits for the helper
    StartUpHelper(const StartUpHelper &) = delete;
    StartUpHelper &operator=(const StartUpHelper &) = delete;

    // Returns once the font configuration has been loaded, before the first font is used.
    void waitForFonts();
    // The application object exists: what needs it can start.
    void applicationReady();

private:
    void work(void *heap);
    bool waitUntilApplicationReady(); // false: stopping

    std::promise<void> fontsLoaded_;
    std::future<void> fontsReady_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool applicationReady_ = false;
    bool stopping_ = false;
    std::thread helper_;
};

} // namespace padwright
