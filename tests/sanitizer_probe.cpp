// Makes the sanitizer report named by its argument: "heap" (a read past a heap block),
// "leak" (a block never freed), "overflow" (a signed int overflow). Anything else: exit 0.

#include <climits>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* what = argc > 1 ? argv[1] : "";
  if (std::strcmp(what, "heap") == 0) {
    volatile char* block = static_cast<char*>(std::malloc(8));
    const int past = block[8 + argc];
    std::free(const_cast<char*>(block));
    return past;
  }
  if (std::strcmp(what, "leak") == 0) {
    static void* volatile lost;
    lost = std::malloc(64);
    lost = nullptr;
    return 0;
  }
  if (std::strcmp(what, "overflow") == 0) {
    volatile int big = INT_MAX;
    return big + argc;
  }
  return 0;
}
