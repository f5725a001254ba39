#include "widgets/drawing/HtmlRoutines.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/HtmlMarkup.h"

namespace {

// Every occurrence of from (ASCII letters in any case) replaced by to in one pass; the same result
// as replacing one occurrence at a time whenever a replacement cannot form a new occurrence.
AnsiString ReplaceAllNoCase(std::string_view s, std::string_view from, std::string_view to) {
  return StringReplace(s, from, to, {rfReplaceAll, rfIgnoreCase});
}

// Removes one occurrence of key (any case) at a time until none is left.
AnsiString RemoveUntilGone(std::string_view s, std::string_view key) {
  AnsiString out(s);
  if (key.empty()) return out;
  const AnsiString k = AnsiUpperCase(key);
  AnsiString up = AnsiUpperCase(out);
  std::size_t from = 0;
  while (true) {
    std::size_t at = up.find(k, from);
    if (at == AnsiString::npos) break;
    out.erase(at, k.size());
    up.erase(at, k.size());
    // The join can complete a new occurrence that starts at most key length - 1 earlier.
    from = at >= k.size() - 1 ? at - (k.size() - 1) : 0;
  }
  return out;
}

// Each "<CONTROL " tag of s in order: f(start, length, parsed) returns true to stop.
void ForEachControl(std::string_view s, const std::function<bool(std::size_t, std::size_t, const TControlTag&)>& f) {
  const AnsiString up = UpperCase(s);
  std::size_t from = 0;
  while (true) {
    std::size_t at = up.find("<CONTROL ", from);
    if (at == AnsiString::npos) return;
    std::string_view tag = TagText(s.substr(at));
    if (f(at, tag.size(), ParseControlTag(tag))) return;
    from = at + tag.size();
  }
}

}  // namespace

AnsiString StripTagsOnly(std::string_view s) {
  AnsiString out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t lt = s.find('<', i);
    if (lt == std::string_view::npos) break;
    std::size_t gt = s.find('>', lt);
    if (gt == std::string_view::npos) break;
    out.append(s.substr(i, lt - i));
    i = gt + 1;
  }
  out.append(s.substr(std::min(i, s.size())));
  return out;
}

AnsiString HTMLStrip(std::string_view s) {
  AnsiString t = ReplaceAllNoCase(s, "<BR>", "\r\n");
  t = ReplaceAllNoCase(t, "<HR>", "\r\n");
  return StripTagsOnly(t);
}

int VisibleToTextPos(std::string_view s, int n) {
  // Walk the text the way StripTagsOnly does; visible counts characters outside complete tags.
  int visible = 0;
  std::size_t i = 0;
  if (n <= 1) return 1;
  while (i < s.size()) {
    if (s[i] == '<') {
      std::size_t gt = s.find('>', i);
      if (gt != std::string_view::npos) {
        i = gt + 1;
        continue;
      }
    }
    ++visible;
    ++i;
    if (visible == n - 1) return static_cast<int>(i) + 1;
  }
  return static_cast<int>(s.size()) + 1;
}

namespace {

// The text as VisibleToTextPos walks it (a "<" with a ">" after it starts a tag that ends at the
// first ">"; any other character is visible), while tags are inserted into it. The text is
// `done` followed by the rest of the original from `next`, and insertions come in increasing
// places, so the walk goes on where it stopped instead of starting over for every place asked.
class TVisibleWalk {
 public:
  explicit TVisibleWalk(std::string_view original) : s_(original), nextGt_(original.size() + 1, npos) {
    for (std::size_t i = original.size(); i-- > 0;) nextGt_[i] = original[i] == '>' ? i : nextGt_[i + 1];
  }

  // VisibleToTextPos on the text as it stands now; n never falls below an earlier n.
  int PositionOf(int n) {
    if (n <= 1) return 1;
    while (visible_ < n - 1 && at_ < Size()) Step();
    return visible_ == n - 1 ? static_cast<int>(at_) + 1 : static_cast<int>(Size()) + 1;
  }

  // Inserts tag before index `where` (0-based), which is not before the walk's place.
  void Insert(std::size_t where, std::string_view tag) {
    if (where >= done_.size()) {
      const std::size_t take = where - done_.size();
      done_.append(s_.substr(next_, take));
      next_ += take;
      done_.append(tag);
    } else {
      done_.insert(where, tag);  // inside the last tag inserted: only a tag name with ">" gets here
    }
    // A "<" the walk counted as visible had no ">" after it; now it has, and starts a tag.
    if (pendingLt_ != npos) {
      at_ = pendingLt_;
      visible_ = visibleAtPendingLt_;
      pendingLt_ = npos;
    }
  }

  AnsiString Finish() {
    done_.append(s_.substr(next_));
    return std::move(done_);
  }

 private:
  static constexpr std::size_t npos = std::string_view::npos;
  std::size_t Size() const { return done_.size() + (s_.size() - next_); }
  char At(std::size_t i) const { return i < done_.size() ? done_[i] : s_[next_ + i - done_.size()]; }
  // The first ">" after i in the text, or npos.
  std::size_t GtAfter(std::size_t i) const {
    if (i < done_.size()) {
      std::size_t gt = done_.find('>', i + 1);
      if (gt != AnsiString::npos) return gt;
      i = done_.size() - 1;
    }
    const std::size_t from = next_ + (i + 1 - done_.size());
    const std::size_t gt = nextGt_[std::min(from, s_.size())];
    return gt == npos ? npos : done_.size() + (gt - next_);
  }
  void Step() {
    if (At(at_) == '<') {
      const std::size_t gt = GtAfter(at_);
      if (gt != npos) {
        at_ = gt + 1;
        return;
      }
      if (pendingLt_ == npos) {
        pendingLt_ = at_;
        visibleAtPendingLt_ = visible_;
      }
    }
    ++visible_;
    ++at_;
  }

  std::string_view s_;
  std::vector<std::size_t> nextGt_;  // in the original: the first ">" at or after each index
  AnsiString done_;
  std::size_t next_ = 0;
  std::size_t at_ = 0;   // the walk's place in the text
  int visible_ = 0;      // visible characters before at_
  std::size_t pendingLt_ = npos;
  int visibleAtPendingLt_ = 0;
};

}  // namespace

AnsiString HiLight(std::string_view s, std::string_view search, std::string_view tag, bool matchCase) {
  if (search.empty()) return AnsiString(s);
  const AnsiString visible = StripTagsOnly(s);
  const AnsiString hay = matchCase ? visible : AnsiUpperCase(visible);
  const AnsiString needle = matchCase ? AnsiString(search) : AnsiUpperCase(search);
  const AnsiString open = "<" + AnsiString(tag) + ">";
  const AnsiString close = "</" + AnsiString(tag) + ">";
  TVisibleWalk text(s);
  std::size_t from = 0;
  int notBefore = 1;  // text position just after the last closing tag inserted
  while (true) {
    std::size_t at = hay.find(needle, from);
    if (at == AnsiString::npos) break;
    const int p = static_cast<int>(at) + 1;
    const int end = p + static_cast<int>(needle.size());
    // An adjoining match opens after the previous match's closing tag, never inside it.
    int openAt = std::max(text.PositionOf(p), notBefore);
    text.Insert(static_cast<std::size_t>(openAt - 1), open);
    int closeAt = text.PositionOf(end);
    text.Insert(static_cast<std::size_t>(closeAt - 1), close);
    notBefore = closeAt + static_cast<int>(close.size());
    from = at + needle.size();
  }
  return text.Finish();
}

AnsiString UnHiLight(std::string_view s, std::string_view tag) {
  const AnsiString t = AnsiUpperCase(tag);
  return RemoveUntilGone(RemoveUntilGone(s, "<" + t + ">"), "</" + t + ">");
}

AnsiString FixMarkup(std::string_view s) {
  AnsiString t = ReplaceAllNoCase(s, "&", "*amp;");
  t = ReplaceAllNoCase(t, "*amp;", "&amp;");
  t = ReplaceAllNoCase(t, "\"", "&quot;");
  t = ReplaceAllNoCase(t, "<", "&lt;");
  return ReplaceAllNoCase(t, ">", "&gt;");
}

AnsiString FixNonBreaking(std::string_view s) { return ReplaceAllNoCase(s, " ", "&nbsp;"); }

bool HasHTMLControl(std::string_view s) { return UpperCase(s).find("<CONTROL") != AnsiString::npos; }

AnsiString GetNextControlID(std::string_view s, std::string_view id) {
  bool found = id.empty();
  AnsiString result;
  ForEachControl(s, [&](std::size_t, std::size_t, const TControlTag& c) {
    if (found && c.Type != "BUTTON" && c.Type != "CHECK" && c.Type != "RADIO") {
      result = c.ID;
      return true;
    }
    if (c.ID == id) found = true;
    return false;
  });
  return result;
}

bool GetControlValue(std::string_view s, std::string_view id, AnsiString& value) {
  bool found = false;
  ForEachControl(s, [&](std::size_t, std::size_t, const TControlTag& c) {
    if (c.ID != id) return false;
    value = c.Value;
    found = true;
    return true;
  });
  return found;
}

AnsiString GetControlProp(std::string_view s, std::string_view id) {
  AnsiString prop;
  ForEachControl(s, [&](std::size_t, std::size_t, const TControlTag& c) {
    if (c.ID != id) return false;
    prop = c.Prop;
    return true;
  });
  return prop;
}

int GetControlMaxLen(std::string_view s, std::string_view id) {
  int maxLen = 0;
  ForEachControl(s, [&](std::size_t, std::size_t, const TControlTag& c) {
    if (c.ID != id) return false;
    maxLen = MarkupInt(c.MaxLen);
    return true;
  });
  return maxLen;
}

bool SetControlValue(AnsiString& s, std::string_view id, std::string_view value) {
  bool found = false;
  std::size_t start = 0, length = 0;
  AnsiString tag;
  ForEachControl(s, [&](std::size_t at, std::size_t len, const TControlTag& c) {
    if (c.ID != id) return false;
    auto attr = [&](const char* name, std::string_view v) { tag += AnsiString(" ") + name + "=\"" + AnsiString(v) + "\""; };
    tag = "<CONTROL";
    attr("ID", id);
    attr("VALUE", FixMarkup(value));
    attr("WIDTH", c.Width);
    attr("TYPE", c.Type);
    if (!c.Prop.empty()) attr("PROP", c.Prop);
    if (!c.MaxLen.empty()) attr("MAXLEN", c.MaxLen);
    tag += ">";
    start = at;
    length = len;
    found = true;
    return true;
  });
  if (found) s.replace(start, length, tag);
  return found;
}
