#pragma once

#include <cstddef>
#include <future>
#include <thread>

namespace padwright {

// Work the first window waits on that a second core can do meanwhile, begun before anything
// else: the desktop's font configuration loaded, and the heap the window is built in made
// ready. A page of new memory costs a fault when first written, and faults cost more here than
// most of what is built in the memory; the helper takes them in advance, leaving the contents
// as they are, while the main thread goes on.
class StartUpHelper {
public:
    // The heap made ready: enough for the first window and its first picture.
    static constexpr std::size_t kHeapReserve = 6u << 20;

    StartUpHelper();
    ~StartUpHelper(); // waits for the helper
    StartUpHelper(const StartUpHelper &) = delete;
    StartUpHelper &operator=(const StartUpHelper &) = delete;

    // Returns once the font configuration has been loaded, before the first font is used.
    void waitForFonts();

private:
    std::promise<void> fontsLoaded_;
    std::future<void> fontsReady_;
    std::thread helper_;
};

} // namespace padwright
