/*
 * Turns tagged UTF-8 text into one code point and one style per kept character, then works out
 * where lines may begin. Parse walks the bytes once, hands what stands between angle brackets to
 * the stacks of open tags, and stamps each character with their state at that moment.
 * FindLineStarts first applies rules on neighbouring characters, and then adds dictionary breaks
 * if there is Thai in the text.
 */
#include "platform/ui/text/markup.h"

#include <thai/thwbrk.h>
#include <utf8proc.h>

#include "platform/core/peer.h"
#include "platform/core/strings.h"
#include "platform/ui/theme.h"

namespace df {
namespace {

constexpr char32_t kReplacement = 0xfffd;
constexpr std::size_t kLongestTag = 32;

/// The tags that are open, innermost last.
class OpenTags {
 public:
  explicit OpenTags(float size) : size(size) {}

  // Returns whether the tag was understood; on false the caller keeps its characters as plain
  // text. A colour or size that can't be read opens nothing and so stays visible.
  bool Apply(std::string_view tag) {
    if (tag == "/color") return Close(colors);
    if (tag == "/size") return Close(scales);
    if (tag == "b" || tag == "/b") {
      bold = tag == "b";
      return true;
    }
    // Without a '=' the npos + 1 wraps to 0 and the value is the whole tag, which is harmless, as
    // neither prefix below matches then.
    const std::string_view value = tag.substr(tag.find('=') + 1);
    if (tag.starts_with("color=")) return Open(colors, Theme::ParseColor(value));
    return tag.starts_with("size=") && Open(scales, ReadScale(value));
  }

  CharacterStyle Style(std::size_t byte, bool allBold) const {
    return {byte, colors.empty() ? std::nullopt : std::optional(colors.back()), scales.empty() ? 1 : scales.back(),
            bold || allBold};
  }

 private:
  // The result is relative to the label's size: in a label of size 20 both "30" and "150%" give
  // 1.5. The test is written as !(x > 0) so that it turns away NaN along with zero and negatives.
  std::optional<float> ReadScale(std::string_view value) const {
    const bool percent = value.ends_with('%');
    const std::optional<float> number = ParseFloat(value.substr(0, value.size() - percent));
    if (!number || !(*number > 0)) return std::nullopt;
    return std::clamp(*number / (percent ? 100 : size), 0.1f, 8.f);
  }

  template <class T>
  static bool Open(std::vector<T>& stack, std::optional<T> value) {
    if (value) stack.push_back(*value);
    return value.has_value();
  }

  template <class T>
  static bool Close(std::vector<T>& stack) {
    // A closing tag with nothing open still counts as understood, so it vanishes from the text.
    if (!stack.empty()) stack.pop_back();
    return true;
  }

  float size;
  std::vector<Color> colors;
  std::vector<float> scales;
  bool bold = false;
};

/// Thai is written without blanks, so its words are found with a dictionary.
struct ThaiWords {
  // The finder is null if the dictionary can't be loaded, which FindLineStarts checks before use.
  std::unique_ptr<ThBrk, decltype(&th_brk_delete)> finder{th_brk_new(nullptr), &th_brk_delete};
};
PeerLocal<ThaiWords> thaiWords;

bool IsThai(char32_t c) { return c >= 0x0e01 && c <= 0x0e5b; }
bool IsIdeograph(char32_t c) { return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xff00 && c <= 0xffef); }

// Of several blanks only the last allows a break after it, since a blank itself may never come
// first: "a  b" can break only before the "b".
bool MayBreakBetween(char32_t before, char32_t after) {
  constexpr std::u32string_view kNeverFirst = U" ，。、！？：；）》」』”…,.!?:;)%", kNeverLast = U"（《「『“(";
  if (before == ' ') return after != ' ';
  if (kNeverFirst.find(after) != kNeverFirst.npos || kNeverLast.find(before) != kNeverLast.npos) return false;
  return before == '-' || IsIdeograph(before) || IsIdeograph(after);
}

}  // namespace

Markup Markup::Parse(std::string_view text, bool tags, float size, bool bold) {
  Markup markup;
  OpenTags open(size);
  for (std::size_t at = 0; at < text.size();) {
    std::int32_t character = 0;
    auto length = utf8proc_iterate(reinterpret_cast<const std::uint8_t*>(&text[at]), std::ssize(text) - at, &character);
    // The '>' must lie within kLongestTag bytes, counted from the '<', so a stray '<' never causes
    // a scan of the whole text. The position is relative to `at`: for "<b>" it is 2, the tag is 1
    // byte long and 3 bytes are skipped.
    const std::size_t close = tags && character == '<' ? text.substr(at, kLongestTag).find('>') : text.npos;
    if (close != text.npos) {
      const std::string_view tag = text.substr(at + 1, close - 1);
      if (open.Apply(tag)) {
        at += close + 1;
        continue;
      }
      // The character is still '<' here, so lengthening it to the 4 bytes of "<lt>" stores a
      // single '<' and steps over the rest.
      if (tag == "lt") length = static_cast<int>(close) + 1;
    }
    // Characters and styles grow together, so one index serves both. A malformed byte gives a
    // length below 1; it becomes a replacement character and is stepped over alone, which keeps
    // the loop moving.
    if (character != '\r') {
      markup.characters += length < 1 ? kReplacement : character == '\t' ? U' ' : static_cast<char32_t>(character);
      markup.styles.push_back(open.Style(at, bold));
    }
    at += length < 1 ? 1 : length;
  }
  return markup;
}

std::vector<bool> FindLineStarts(std::u32string_view text) {
  std::vector<bool> starts(text.size());
  for (std::size_t i = 1; i < text.size(); ++i) starts[i] = MayBreakBetween(text[i - 1], text[i]);
  if (std::ranges::none_of(text, IsThai) || !thaiWords->finder) return starts;

  // One element per code point, so the breaks found in it are indices into the text as well.
  const std::wstring wide(text.begin(), text.end());
  std::vector<int> breaks(text.size());
  breaks.resize(th_brk_wc_find_breaks(thaiWords->finder.get(), wide.c_str(), breaks.data(), breaks.size()));
  for (const int at : breaks) {
    // Breaks before other characters are left to the rules above, and one at the very end has no
    // character to mark.
    if (at < std::ssize(text) && IsThai(text[at])) starts[at] = true;
  }
  return starts;
}

}  // namespace df
