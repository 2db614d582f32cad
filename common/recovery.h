// Unsaved text kept when the window closes, so that closing never loses what
// the user typed: a few files in the user's state folder, newest last.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace common {

// How many recovery files are kept; older ones are removed as new ones come.
inline constexpr int kRecoveryFilesKept = 5;

// $XDG_STATE_HOME/q_lvx when that is an absolute path, else
// $HOME/.local/state/q_lvx; empty when neither can be known.
std::string RecoveryFolder();

// Writes bytes as a new recovery file in folder (made if missing) through the
// safe writer, then removes all but the newest kRecoveryFilesKept, so that
// the kept texts are always different texts: bytes already kept are not
// written again, their file becomes the newest instead. source is the file
// the text came from or was last saved as (empty: none), kept beside it for
// RecoverySource. Returns the writer's error, or kNoName when folder is empty.
Error WriteRecovery(const std::string& folder, std::string_view bytes,
                    const std::string& source = {});

// The file the kept text at path came from, as WriteRecovery was told; empty
// when it was told none or it cannot be read.
std::string RecoverySource(const std::string& path);

// The newest recovery file in folder, or the empty text when there is none.
std::string NewestRecovery(const std::string& folder);

// Every recovery file in folder (paths), newest first; none when folder is
// empty or cannot be read.
std::vector<std::string> RecoveryFiles(const std::string& folder);

// When the recovery file at path was written, as seconds since the epoch,
// read from its name; -1 when the name holds no time.
long long RecoveryTime(const std::string& path);

}  // namespace common
