// The game's own heap beside the GL driver's: runs the game exactly as the
// `roadfire` program does, with the same arguments, and counts every heap
// allocation of the process by who asked for it. Prints, at the end, the peak
// bytes in use of each side and the process's peak resident memory.
//   xvfb-run -a bench_heap_bench --data-dir D --scene 2 --level 1 --autoplay --seconds 30
// (those are what it runs when given none, in a new folder under /tmp).
//
// What is counted: every malloc, calloc, realloc, memalign, posix_memalign,
// aligned_alloc, valloc and pvalloc, and every operator new, by its requested
// size (glibc's own bookkeeping and free lists are not in it; resident memory
// is). Memory mapped directly is not heap and is not counted: the driver's
// compiled shaders and shared images, libraries' code, stacks, and of the
// game's own memory only the window a long sound clip decodes into (about
// 1.5 MB held for the race's music; see platform/audio/clip.cpp).
//
// An allocation belongs to the GL driver when the code that asked for it
// lies in one of the GL stack's libraries (the GL loader, Mesa's GL and DRI
// libraries, LLVM, libdrm); when it was asked for by a library both sides
// use (the C and C++ runtime, X11, zlib, expat, zstd), the call stack is
// walked up to the first caller outside them. Everything else is the game's: its own code and the
// libraries it uses itself (SDL with its audio and window, Bullet, the
// picture, font and sound decoders). Memory is counted to the side that asked
// for it until it is freed, whoever frees it.
#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "runner/runner.h"

extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

enum Side : std::uint32_t { game = 0, driver = 1, shared = 2 };

std::atomic<std::int64_t> in_use[2];
std::atomic<std::int64_t> peak_use[2];
std::atomic<std::int64_t> peak_both;
std::atomic<std::int64_t> in_use_both;
std::atomic<std::uint64_t> calls[2];

void raise_peak(std::atomic<std::int64_t>& peak, std::int64_t now) {
  std::int64_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void count(Side side, std::int64_t bytes) {
  const std::int64_t now = in_use[side].fetch_add(bytes, std::memory_order_relaxed) + bytes;
  const std::int64_t both = in_use_both.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  if (bytes > 0) {
    raise_peak(peak_use[side], now);
    raise_peak(peak_both, both);
    calls[side].fetch_add(1, std::memory_order_relaxed);
  }
}

bool has(const char* s, const char* part) { return std::strstr(s, part) != nullptr; }

Side side_of_library(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  if (has(path, "/dri/") || !std::strncmp(name, "libGL", 5) || !std::strncmp(name, "libEGL", 6) ||
      has(name, "glapi") || has(name, "gallium") || has(name, "LLVM") || !std::strncmp(name, "libdrm", 6) ||
      has(name, "epoxy") || has(name, "libgbm") || has(name, "xshmfence") || has(name, "libelf") ||
      has(name, "libsensors") || has(name, "libwayland"))
    return driver;
  static const char* const both_use[] = {"libc.so", "libc-", "libstdc++", "libgcc_s", "libm.so", "ld-linux",
                                         "libX11", "libxcb", "libXext", "libXau", "libXdmcp", "libexpat",
                                         "libz.so", "libzstd", "libpthread", "libdl.so"};
  for (const char* b : both_use)
    if (!std::strncmp(name, b, std::strlen(b))) return shared;
  return game;
}

// A direct-mapped cache of code pages' sides: looking a library up takes the
// loader's lock, far too slow for every allocation.
constexpr std::size_t cache_size = 1 << 14;
std::atomic<std::uint64_t> page_side[cache_size];
thread_local bool looking_up = false;

Side side_of_code(const void* at) {
  const auto page = reinterpret_cast<std::uintptr_t>(at) >> 12;
  std::atomic<std::uint64_t>& slot = page_side[page % cache_size];
  const std::uint64_t cached = slot.load(std::memory_order_relaxed);
  if (cached >> 2 == page && cached & 3) return static_cast<Side>((cached & 3) - 1);
  Dl_info info{};
  Side side = game;  // code outside any library is the program's own
  if (dladdr(at, &info) && info.dli_fname) side = side_of_library(info.dli_fname);
  slot.store(page << 2 | (side + 1), std::memory_order_relaxed);
  return side;
}

struct Walk {
  Side side = game;
  int frames = 0;
};

_Unwind_Reason_Code step(_Unwind_Context* context, void* arg) {
  auto* walk = static_cast<Walk*>(arg);
  if (++walk->frames > 48) return _URC_END_OF_STACK;
  const auto ip = _Unwind_GetIP(context);
  if (!ip) return _URC_NO_REASON;
  const Side side = side_of_code(reinterpret_cast<const void*>(ip - 1));
  if (side == shared) return _URC_NO_REASON;
  walk->side = side;
  return _URC_END_OF_STACK;
}

// The side of the code at `caller` (the return address of the call into the
// allocator), walking past the libraries both sides use.
Side side_of_caller(const void* caller) {
  if (looking_up) return game;  // an allocation made while looking one up
  looking_up = true;
  Side side = side_of_code(caller);
  if (side == shared) {
    Walk walk;
    _Unwind_Backtrace(step, &walk);
    side = walk.side;
  }
  looking_up = false;
  return side;
}

// Every block carries its size, side and distance from what glibc gave.
struct alignas(16) Header {
  std::uint64_t size;
  std::uint32_t offset;
  std::uint32_t side;
};
static_assert(sizeof(Header) == 16);

Header* header_of(void* p) { return static_cast<Header*>(p) - 1; }

void* finish(void* base, std::size_t offset, std::size_t size, const void* caller) {
  if (!base) return nullptr;
  auto* user = static_cast<char*>(base) + offset;
  Header* h = header_of(user);
  const Side side = side_of_caller(caller);
  h->size = size;
  h->offset = static_cast<std::uint32_t>(offset);
  h->side = side;
  count(side, static_cast<std::int64_t>(size));
  return user;
}

void* allocate(std::size_t size, const void* caller) {
  if (size > SIZE_MAX - sizeof(Header)) return errno = ENOMEM, nullptr;
  return finish(__libc_malloc(size + sizeof(Header)), sizeof(Header), size, caller);
}

void* allocate_aligned(std::size_t align, std::size_t size, const void* caller) {
  if (align <= alignof(Header)) return allocate(size, caller);
  if (size > SIZE_MAX - align) return errno = ENOMEM, nullptr;
  // The header sits just below the aligned block, inside the first `align` bytes.
  return finish(__libc_memalign(align, size + align), align, size, caller);
}

void release(void* p) {
  if (!p) return;
  Header* h = header_of(p);
  count(static_cast<Side>(h->side), -static_cast<std::int64_t>(h->size));
  __libc_free(static_cast<char*>(p) - h->offset);
}

void* reallocate(void* p, std::size_t size, const void* caller) {
  if (!p) return allocate(size, caller);
  if (size == 0) return release(p), nullptr;
  Header* h = header_of(p);
  if (h->offset != sizeof(Header)) {
    void* fresh = allocate_aligned(h->offset, size, caller);
    if (fresh) std::memcpy(fresh, p, std::min<std::size_t>(size, h->size)), release(p);
    return fresh;
  }
  if (size > SIZE_MAX - sizeof(Header)) return errno = ENOMEM, nullptr;
  const Header old = *h;
  void* base = __libc_realloc(h, size + sizeof(Header));
  if (!base) return nullptr;
  count(static_cast<Side>(old.side), -static_cast<std::int64_t>(old.size));
  return finish(base, sizeof(Header), size, caller);
}

bool power_of_two(std::size_t n) { return n && !(n & (n - 1)); }

void* new_or_throw(std::size_t size, const void* caller) {
  if (void* p = allocate(size ? size : 1, caller)) return p;
  throw std::bad_alloc();
}
void* new_aligned_or_throw(std::size_t size, std::size_t align, const void* caller) {
  if (void* p = allocate_aligned(align, size ? size : 1, caller)) return p;
  throw std::bad_alloc();
}

}  // namespace

#define RF_CALLER __builtin_extract_return_addr(__builtin_return_address(0))

extern "C" {
void* malloc(std::size_t size) { return allocate(size, RF_CALLER); }
void free(void* p) { release(p); }
void* calloc(std::size_t n, std::size_t size) {
  if (size && n > SIZE_MAX / size) return errno = ENOMEM, nullptr;
  void* p = allocate(n * size, RF_CALLER);
  if (p) std::memset(p, 0, n * size);
  return p;
}
void* realloc(void* p, std::size_t size) { return reallocate(p, size, RF_CALLER); }
void* memalign(std::size_t align, std::size_t size) { return allocate_aligned(align, size, RF_CALLER); }
void* aligned_alloc(std::size_t align, std::size_t size) { return allocate_aligned(align, size, RF_CALLER); }
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  if (!power_of_two(align) || align % sizeof(void*)) return EINVAL;
  void* p = allocate_aligned(align, size, RF_CALLER);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t size) { return allocate_aligned(static_cast<std::size_t>(getpagesize()), size, RF_CALLER); }
void* pvalloc(std::size_t size) {
  const auto page = static_cast<std::size_t>(getpagesize());
  return allocate_aligned(page, (size + page - 1) / page * page, RF_CALLER);
}
std::size_t malloc_usable_size(void* p) { return p ? header_of(p)->size : 0; }
}

void* operator new(std::size_t size) { return new_or_throw(size, RF_CALLER); }
void* operator new[](std::size_t size) { return new_or_throw(size, RF_CALLER); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size ? size : 1, RF_CALLER); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size ? size : 1, RF_CALLER); }
void* operator new(std::size_t size, std::align_val_t a) {
  return new_aligned_or_throw(size, static_cast<std::size_t>(a), RF_CALLER);
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return new_aligned_or_throw(size, static_cast<std::size_t>(a), RF_CALLER);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned(static_cast<std::size_t>(a), size ? size : 1, RF_CALLER);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned(static_cast<std::size_t>(a), size ? size : 1, RF_CALLER);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

int main(int argc, char** argv) {
  // Without arguments: level 1's race, autoplayed for 30 s, in a data folder of its own.
  char folder[] = "/tmp/heap-bench-XXXXXX";
  std::vector<char*> race;
  if (argc == 1 && mkdtemp(folder)) {
    static char data_dir[] = "--data-dir", scene[] = "--scene", two[] = "2", level[] = "--level", one[] = "1",
                autoplay[] = "--autoplay", seconds[] = "--seconds", thirty[] = "30";
    race = {argv[0], data_dir, folder, scene, two, level, one, autoplay, seconds, thirty, nullptr};
    argc = static_cast<int>(race.size()) - 1;
    argv = race.data();
  }
  const int status = rf::run_game(argc, argv, {"bench", "bench"});
  if (!race.empty()) std::filesystem::remove_all(folder);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  constexpr double mb = 1024.0 * 1024.0;
  auto in_mb = [&](const std::atomic<std::int64_t>& bytes) { return static_cast<double>(bytes.load()) / mb; };
  std::printf("heap bench: game's own heap, peak      %7.1f MB (%llu allocations)\n", in_mb(peak_use[game]),
              static_cast<unsigned long long>(calls[game].load()));
  std::printf("heap bench: GL driver's heap, peak     %7.1f MB (%llu allocations)\n", in_mb(peak_use[driver]),
              static_cast<unsigned long long>(calls[driver].load()));
  std::printf("heap bench: both heaps at once, peak   %7.1f MB\n", in_mb(peak_both));
  std::printf("heap bench: in use at the end          %7.1f MB the game's, %.1f MB the driver's\n", in_mb(in_use[game]),
              in_mb(in_use[driver]));
  std::printf("heap bench: peak resident memory       %7.1f MB (with the counting's own 16 bytes an allocation)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return status;
}
