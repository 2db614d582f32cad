// One settings-file section as a table of fields: each field's key, the
// member it holds, and how it is read (clamped, or one of a list of words).
// The same table reads the section and writes it, so that the rules of a
// section (what a missing or unreadable value becomes, when the section is
// written at all) are written once for every section.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/ini_store.h"

namespace choices {

// A choice and the word the settings file stores it by.
template <class E>
struct Word {
  E value;
  const char* word;
};

// A member of S that is one of a list of words in the file, seen through
// its words (so that a table of fields can hold members of any enum).
template <class S>
struct WordMember {
  const char* (*word)(const S& choices);             // the member's word
  bool (*set)(S& choices, const std::string& word);  // false: no such word (letter case aside)
};

// Whether two words are one, letter case aside (ASCII), as the file compares them.
inline bool SameWord(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

// The choice whose word is word (letter case aside), or nothing.
template <class E, std::size_t N>
std::optional<E> ChoiceOfWord(const Word<E> (&words)[N], std::string_view word) {
  for (const Word<E>& w : words) {
    if (SameWord(word, w.word)) return w.value;
  }
  return std::nullopt;
}

template <class M>
struct MemberTraits;
template <class S, class E>
struct MemberTraits<E S::*> {
  using Owner = S;
};

// WordMember for Member, a pointer to an enum member, with the words in
// Words (an array of Word); a value missing from Words is written as its
// first word.
template <auto Member, const auto& Words>
constexpr auto WordsOf() {
  using S = typename MemberTraits<decltype(Member)>::Owner;
  return WordMember<S>{[](const S& choices) {
                         for (const auto& w : Words) {
                           if (w.value == choices.*Member) return w.word;
                         }
                         return Words[0].word;
                       },
                       [](S& choices, const std::string& word) {
                         const auto value = ChoiceOfWord(Words, word);
                         if (value) choices.*Member = *value;
                         return value.has_value();
                       }};
}

// Where an integer read from the file is clamped to.
struct Range {
  std::int32_t low;
  std::int32_t high;
};
inline constexpr Range kAnyInteger{std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max()};
inline constexpr Range kNotNegative{0, kAnyInteger.high};

enum class Written {
  kAlways,   // whenever the section is written
  kOnceSet,  // only when not at its default or already holding a value in the
             // file: a choice added later leaves the files of those who never
             // touch it as they were
};

template <class S>
struct Field {
  using Member = std::variant<std::int32_t S::*, bool S::*, std::string S::*, WordMember<S>>;

  const char* key;
  Member member;
  Range range = kAnyInteger;  // integers only
  Written written = Written::kAlways;
};

// The string member m of c. Not inlined: GCC 12 would otherwise warn,
// falsely, that a section without strings (whose string member pointers are
// never used) is too small for one.
template <class S>
[[gnu::noinline]] std::string& StringOf(S& c, std::string S::*m) {
  return c.*m;
}
template <class S>
[[gnu::noinline]] const std::string& StringOf(const S& c, std::string S::*m) {
  return c.*m;
}

// The section's choices: each field missing or unreadable reads as its
// default in S{}, integers clamped, words matched without regard to case.
template <class S>
S ReadFields(const common::IniStore& ini, const char* section, std::span<const Field<S>> fields) {
  S c;
  for (const Field<S>& f : fields) {
    if (const auto m = std::get_if<std::int32_t S::*>(&f.member)) {
      c.*(*m) = std::clamp(ini.ReadInteger(section, f.key, c.*(*m)), f.range.low, f.range.high);
    } else if (const auto b = std::get_if<bool S::*>(&f.member)) {
      c.*(*b) = ini.ReadBool(section, f.key, c.*(*b));
    } else if (const auto s = std::get_if<std::string S::*>(&f.member)) {
      StringOf(c, *s) = ini.ReadString(section, f.key, StringOf(c, *s));
    } else {
      std::get<WordMember<S>>(f.member).set(c, ini.ReadString(section, f.key, ""));
    }
  }
  return c;
}

// Writes the section only when the choices differ from the defaults or the
// section is already there, so that a run which never changed them leaves the
// file as it would be without them; fields in table order.
template <class S>
void WriteFields(common::IniStore& ini, const char* section, std::span<const Field<S>> fields,
                 const S& c) {
  const S defaults;
  if (c == defaults && !ini.HasSection(section)) return;
  for (const Field<S>& f : fields) {
    // Whole strings made and moved in: GCC 12 warns falsely (-Wrestrict) on
    // a C string assigned over a std::string once -O3 inlines it.
    std::string value, atDefault;
    if (const auto m = std::get_if<std::int32_t S::*>(&f.member)) {
      value = std::to_string(c.*(*m)), atDefault = std::to_string(defaults.*(*m));
    } else if (const auto b = std::get_if<bool S::*>(&f.member)) {
      value = std::string(1, c.*(*b) ? '1' : '0');
      atDefault = std::string(1, defaults.*(*b) ? '1' : '0');
    } else if (const auto s = std::get_if<std::string S::*>(&f.member)) {
      value = StringOf(c, *s), atDefault = StringOf(defaults, *s);
    } else {
      const auto& w = std::get<WordMember<S>>(f.member);
      value = std::string(w.word(c)), atDefault = std::string(w.word(defaults));
    }
    if (f.written == Written::kOnceSet && value == atDefault &&
        ini.ReadString(section, f.key, "").empty())
      continue;
    ini.WriteString(section, f.key, value);
  }
}

}  // namespace choices
