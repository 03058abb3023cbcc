// ELEVEN_ASSERT, the check of a programmer's contract at the function that states it.
// Built in where ELEVEN_ASSERTS is defined (Debug and the sanitizer test build), compiled out in Release.
#pragma once

// A broken contract in a build with checks: one line "file:line: check failed: what (condition)" on
// standard error, then abort. Without checks the condition is not evaluated and the code after the
// check keeps its safe fallback. Checks guard what the code itself passes (table indices, state
// ids); outside bytes are refused by their readers and never reach a check.
#if defined(ELEVEN_ASSERTS)
#define ELEVEN_ASSERT(condition, what)                                                                                 \
    ((condition) ? static_cast<void>(0) : ::eleven::AssertFailed(__FILE__, __LINE__, #condition, what))
#else
#define ELEVEN_ASSERT(condition, what) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

namespace eleven {

// True in the builds where ELEVEN_ASSERT checks; tests of a fallback use it to expect the abort instead.
#if defined(ELEVEN_ASSERTS)
inline constexpr bool kAssertsOn = true;
#else
inline constexpr bool kAssertsOn = false;
#endif

// Prints where and what failed to standard error and aborts; never returns.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const char* what);

} // namespace eleven
