// What the program's windows share, handed to the windows beside the main
// one (the dot editor) in place of the main window itself: the document,
// the settings as they stand (read only, with word of each change), the last
// choices of the import, the editor and the export, the dialogs, and the one
// way a picture becomes dots. The main window keeps the settings record and
// its own widgets; nothing here knows them.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "choices/editor_settings.h"
#include "choices/export_settings.h"
#include "choices/import_settings.h"
#include "common/common.h"
#include "common/error.h"
#include "forms/support/dialog_seam.h"
#include "screen/dot_screen.h"

class DotDocument;
class QImage;
class QWidget;

class Workspace : public QObject {
  Q_OBJECT

 public:
  // settings is the live record, kept by its owner for the workspace's life.
  Workspace(const QLVXSetting& settings, DialogSeam dialogs, QObject* parent);

  DotDocument* document() const { return document_; }
  const QLVXSetting& settings() const { return settings_; }
  const DialogSeam& dialogs() const { return dialogs_; }

  // The text frame the commands of every window mean by "this frame": the
  // one the dot editor shows while it is open, else the first (the one the
  // display draws). Always a frame the text holds and that can be read
  // (below screen::kMaxFrames).
  int currentFrame() const;
  // Set by the dot editor; a frame past the text's is taken as its last.
  void setCurrentFrame(int frame);

  choices::ImportChoices ImportSetting;  // the import dialog's last choices
  choices::EditorChoices EditorSetting;  // the dot editor's state when it last closed
  choices::ExportChoices ExportSetting;  // the code export's last choices

  // A picture through the import dialog, parented to parent, starting from
  // the last choices and keeping the ones taken. error is set (and nothing
  // asked) when the picture cannot be placed; text is the chosen dots as
  // dot-pattern text, none when the dialog was cancelled. When every frame of
  // an animation was chosen, frames holds them all (text is then the first
  // frame as previewed); a fault in any frame is the error, and no frame is
  // given.
  struct PictureImport {
    common::Error error;
    std::optional<std::string> text;
    std::vector<screen::DotScreen> frames;
  };
  // bytes are a picture file's. area is the part of the screen the picture
  // is placed in (a selection); the screen around it has no dots.
  PictureImport ImportPicture(QWidget* parent, std::string_view bytes,
                              const screen::DotRect& area = screen::kWholeScreen);
  // A picture from the clipboard goes through PNG bytes, so that it takes
  // the same decoding as a file and gives the same dots.
  PictureImport ImportPicture(QWidget* parent, const QImage& image,
                              const screen::DotRect& area = screen::kWholeScreen);

 signals:
  // The settings record has changed (colours, scale, folders); sent by its owner.
  void settingsChanged();
  // currentFrame() has changed.
  void currentFrameChanged(int frame);

 private:
  const QLVXSetting& settings_;
  DialogSeam dialogs_;
  DotDocument* document_;
  int currentFrame_ = 0;
};
