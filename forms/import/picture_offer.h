// A file chosen to open as dot-pattern text that is no text at all: a picture
// (its signature says so) or a binary file (it holds a NUL byte). The window
// says so and offers the picture import instead of filling the text area
// with its bytes.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "common/error.h"
#include "forms/support/dialog_seam.h"

class QWidget;

struct FileNature {
  enum Kind { kText, kPicture, kBinary };
  Kind kind = kText;
  common::PictureFormat format = common::PictureFormat::kUnknown;  // kPicture's
};

// What bytes are: a file's whole content, or its first bytes (FileHead)
// when it was too large to be read whole.
FileNature NatureOf(std::string_view bytes);

// The first bytes of the file at path (a file system name), enough for any
// picture's signature; empty when it cannot be read.
std::string FileHead(const std::string& path);

enum class PictureOffer { kDeclined, kImportThis, kChoosePicture };

// Says, through dialogs, that the file name is a picture or a binary file and
// not dot-pattern text, and offers 画像を読み込む: this very picture, or for
// a binary file the picture chooser. Returns what was chosen.
PictureOffer OfferPictureImport(const DialogSeam& dialogs, QWidget* parent, const QString& name,
                                const FileNature& nature);

// Says that an animation's file ends within frame cutFrame (from 1), with
// reason (the error's own words), and offers to take the complete frames
// before it, which are cutFrame - 1; the cut frame itself is not taken.
// True when they are to be taken.
bool OfferCompleteFrames(const DialogSeam& dialogs, QWidget* parent, int cutFrame,
                         const QString& reason);
