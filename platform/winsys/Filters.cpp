// Per-window message filters.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/winsys/State.h"
#include "platform/winsys/WindowFilters.h"

using namespace winsys::detail;

namespace {

struct Filter {
  WindowFilter fn;  // empty once removed
};

// The filters of each window, the newest first. A chain that runs holds its own copy of the list, so
// a filter removed (or added) meanwhile never disturbs it; a removed one is skipped.
std::map<HWND, std::vector<std::shared_ptr<Filter>>>& Filters() {
  static std::map<HWND, std::vector<std::shared_ptr<Filter>>> filters;
  return filters;
}

LRESULT RunFrom(const std::vector<std::shared_ptr<Filter>>& chain, std::size_t index, HWND hwnd, UINT msg, WPARAM wParam,
                LPARAM lParam, const WindowFilterNext& last) {
  for (std::size_t i = index; i < chain.size(); ++i) {
    if (!chain[i]->fn) continue;
    WindowFilter fn = chain[i]->fn;  // the filter may remove itself while it runs
    return fn(hwnd, msg, wParam, lParam, [&chain, i, hwnd, &last](UINT m, WPARAM w, LPARAM l) {
      return RunFrom(chain, i + 1, hwnd, m, w, l, last);
    });
  }
  return last(msg, wParam, lParam);
}

}  // namespace

namespace winsys::detail {

void DropWindowFilters(HWND hwnd) {
  auto& all = Filters();
  auto it = all.find(hwnd);
  if (it == all.end()) return;
  for (auto& f : it->second) f->fn = nullptr;
  all.erase(it);
}

}  // namespace winsys::detail

HFILTER AddWindowFilter(HWND hwnd, WindowFilter filter) {
  if (!Win(hwnd) || !filter) return nullptr;
  auto f = std::make_shared<Filter>();
  f->fn = std::move(filter);
  auto& list = Filters()[hwnd];
  list.insert(list.begin(), f);
  return reinterpret_cast<HFILTER>(f.get());
}

BOOL RemoveWindowFilter(HFILTER filter) {
  if (!filter) return FALSE;
  for (auto it = Filters().begin(); it != Filters().end(); ++it) {
    auto& list = it->second;
    auto f = std::find_if(list.begin(), list.end(), [&](const auto& p) { return reinterpret_cast<HFILTER>(p.get()) == filter; });
    if (f == list.end()) continue;
    (*f)->fn = nullptr;
    list.erase(f);
    if (list.empty()) Filters().erase(it);
    return TRUE;
  }
  return FALSE;
}

bool HasWindowFilters(HWND hwnd) { return Filters().count(hwnd) != 0; }

bool AnyWindowFilters() { return !Filters().empty(); }

LRESULT CallWindowFilters(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const WindowFilterNext& last) {
  auto it = Filters().find(hwnd);
  if (it == Filters().end()) return last(msg, wParam, lParam);
  const std::vector<std::shared_ptr<Filter>> chain = it->second;
  return RunFrom(chain, 0, hwnd, msg, wParam, lParam, last);
}
