#pragma once
// Counts heap allocations, for tests and benchmarks that promise a path allocates nothing.
// Counting is per thread and off until asked for:
//
//   test_support::AllocationCounter::Start();
//   world.Step(dt);
//   test_support::AllocationCounter::Stop();
//   EXPECT_EQ(test_support::AllocationCounter::Count(), 0);
//
// Resume goes on counting without starting from zero, for loops that count only part of
// each round. The counts come from replacing the global operator new and delete (every
// form but the aligned ones, which keep the library's own pair): exactly ONE source file of
// the executable defines VELMORA_REPLACE_OPERATOR_NEW before including this header.

#include <cstdlib>
#include <new>

namespace test_support {

class AllocationCounter {
 public:
  // Counting on, from zero.
  static void Start() {
    s_Count = 0;
    s_Counting = true;
  }
  static void Stop() { s_Counting = false; }
  static void Resume() { s_Counting = true; }
  static long long Count() { return s_Count; }

  // Used by the replaced operators below.
  static void* Allocate(std::size_t size) noexcept {
    if (s_Counting) ++s_Count;
    return std::malloc(size == 0 ? 1 : size);
  }

 private:
  static inline thread_local bool s_Counting = false;
  static inline thread_local long long s_Count = 0;
};

}  // namespace test_support

#ifdef VELMORA_REPLACE_OPERATOR_NEW

// The replacements pair malloc with free; GCC cannot see that through inlining and would
// warn at every new/delete pair of the including file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (void* p = test_support::AllocationCounter::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = test_support::AllocationCounter::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return test_support::AllocationCounter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return test_support::AllocationCounter::Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

#endif  // VELMORA_REPLACE_OPERATOR_NEW
