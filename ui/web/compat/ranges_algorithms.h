// The ranges algorithms that text/ uses and the C++ library of Debian 12's
// emscripten (LLVM 14's libc++, which has them from 15 on) lacks. Included
// ahead of text/'s sources in this build only; with a newer library it adds
// nothing.
#ifndef PRYZMOL_UI_WEB_COMPAT_RANGES_ALGORITHMS_H_
#define PRYZMOL_UI_WEB_COMPAT_RANGES_ALGORITHMS_H_

#include <algorithm>
#include <iterator>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

inline constexpr struct {
  template <typename Range, typename Predicate>
  constexpr bool operator()(Range&& range, Predicate predicate) const {
    return std::any_of(std::begin(range), std::end(range), predicate);
  }
} any_of{};

inline constexpr struct {
  template <typename Range, typename Predicate>
  constexpr bool operator()(Range&& range, Predicate predicate) const {
    return std::all_of(std::begin(range), std::end(range), predicate);
  }
} all_of{};

inline constexpr struct {
  template <typename Range, typename Predicate>
  constexpr bool operator()(Range&& range, Predicate predicate) const {
    return std::none_of(std::begin(range), std::end(range), predicate);
  }
} none_of{};

}  // namespace std::ranges
#endif

#endif  // PRYZMOL_UI_WEB_COMPAT_RANGES_ALGORITHMS_H_
