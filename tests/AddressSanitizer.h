#pragma once
// RK4T_ASAN is defined where the address sanitizer runs the test (clang or GCC), with the calls of
// its runtime the tests use to count heap bytes (declared here: GCC ships no header for them).
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RK4T_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RK4T_ASAN 1
#endif

#ifdef RK4T_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif
