// The window's words for the core's errors: natural Japanese for every kind,
// with only a file name or a library's own reason left as it is.
#pragma once

#include <QString>
#include <cstdint>

#include "code/fault.h"
#include "common/error.h"
#include "drawing/bdf_font.h"
#include "screen/dot_pattern.h"

// The draw command's box for an empty text: its words and its caption.
inline constexpr const char16_t* kEmptyTextMessage = u"文字列がありません";
inline constexpr const char16_t* kEmptyTextCaption = u"もじ";

// The video import's words: what its box and status line say.
inline constexpr const char16_t* kVideoCannotImport = u"動画を読み込めませんでした。";
inline constexpr const char16_t* kVideoImported = u"動画を読み込みました";
inline constexpr const char16_t* kVideoStopped = u"中止しました。テキストは変わっていません";
inline constexpr const char16_t* kVideoFailed = u"読み込めませんでした：";
inline constexpr const char16_t* kVideoCountUnknown = u"フレーム数は読み込むまでわかりません";

// The status line's words for a faulty pair:
// "Line:2 Char:5 に不正な文字列が発見されました".
QString FaultMessage(const screen::ReadOutcome& fault);
// The same in the dot editor's own words: "8 行目 1 文字目に不正な文字列があります".
QString PairFaultText(const screen::ReadOutcome& fault);

// Why it failed, in Japanese, without the file name (the box names it).
QString JapaneseReason(const common::Error& error);

// Why code was refused, in Japanese: an export choice, or code read back with
// the line and the word that is wrong.
QString CodeFaultText(const code::CodeFault& fault);

// 1048576 as "1,048,576".
QString GroupedNumber(std::uint64_t number);

// A size in its natural unit: "1 MiB", "64 KiB", or "1,000 バイト".
QString NaturalBytes(std::uint64_t bytes);

// Why a BDF font was refused, in Japanese, with its line where it has one:
// "12 行目：BITMAP の行が 16 進数でないか、幅に足りません".
QString BdfFaultText(const drawing::BdfFault& fault);
