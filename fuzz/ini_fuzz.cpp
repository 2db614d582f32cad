// Any bytes as a settings file: load, read every key the program uses, write
// them back, save, load the saved text again. The second load must read what
// the first one read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/settings_io.h"

namespace {

bool Same(const QLVXSetting& a, const QLVXSetting& b) {
  return a.PositionFlg == b.PositionFlg && a.BackColor == b.BackColor &&
         a.WordColor == b.WordColor && a.ViewSize == b.ViewSize && a.FilePathFlg == b.FilePathFlg &&
         a.LvxPath == b.LvxPath && a.BmpPath == b.BmpPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::IniStore first;
  first.Load(std::string_view(reinterpret_cast<const char*>(data), size));
  QLVXSetting read1;
  common::ReadSettings(first, read1);
  const common::WindowPlace place1 = common::ReadWindowPlace(first);
  common::WriteSettings(first, read1, place1);
  const std::string saved = first.Serialize();

  common::IniStore second;
  second.Load(saved);
  QLVXSetting read2;
  common::ReadSettings(second, read2);
  const common::WindowPlace place2 = common::ReadWindowPlace(second);
  if (!Same(read1, read2) || place1.top != place2.top || place1.left != place2.left) std::abort();
  // Saving what was loaded from a save changes nothing more.
  if (second.Serialize() != saved) std::abort();
  return 0;
}
