// window_answer: whether the game's window answers its messages, as Windows asks before it calls
// a window "Not Responding". Run beside the game, in its Wine prefix, by the end-to-end case
// tests/e2e_own_console_test.cpp:
//
//   window_answer.exe
//
// sends the game's window (GLFW's window class, titled "Combat Kestoval") a WM_NULL with a
// timeout of a second, and prints how long its answer took. Exits 0 when it answered, 1 when it
// did not, 2 when there is no such window.
#include <chrono>
#include <iostream>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main() {
    HWND window = FindWindowW(L"GLFW30", L"Combat Kestoval");
    if (window == nullptr) {
        std::cout << "no window of the game\n";
        return 2;
    }
    constexpr UINT LIMIT_MS = 1000;
    const auto sent = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    const LRESULT answered = SendMessageTimeoutW(window, WM_NULL, 0, 0,
                                                 SMTO_ABORTIFHUNG | SMTO_BLOCK, LIMIT_MS, &result);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    if (answered == 0) {
        std::cout << "WM_NULL: no answer within " << LIMIT_MS
                  << " ms (hung: " << (IsHungAppWindow(window) != 0 ? "yes" : "no") << ")\n";
        return 1;
    }
    std::cout << "WM_NULL answered after " << took.count() << " ms\n";
    return 0;
}
