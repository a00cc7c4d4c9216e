// The coroutine support types, from <coroutine> where the standard library has it, else from
// <experimental/coroutine> (older libc++, e.g. the WebAssembly toolchain's). Code names them
// as platform::coro::coroutine_handle and so on.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::coro
#endif
