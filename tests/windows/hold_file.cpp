// Holds a file open as the host does while it reads its keys: no sharing at all, so that no
// other program can open, replace or delete it. Prints "holding" once it holds the file, then
// waits until it is killed.
//   hold_file.exe PATH
#include <cstdio>

#include <windows.h>

#include <shellapi.h>

int main() {
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2)
        return 2;
    const HANDLE file =
        CreateFileW(arguments[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::puts("holding");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
