// The export dialog: the screen's dots, or a part of them, as C, assembler,
// BASIC or dot-pattern text, with a live preview; copies it to the clipboard
// or saves it through the save-file chooser it is given. A table of frames
// can go as one packed stream with its decoder, packed away from the window's
// thread and played back as the decoder gives it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "choices/editor_settings.h"
#include "choices/export_settings.h"
#include "code/export.h"
#include "code/pack.h"
#include "common/common.h"
#include "screen/frames.h"

// How a packed stream's frames are played: the window's colours (00BBGGRR)
// and the dot editor's rate, so that they look as they will.
struct ExportPlayback {
  std::int32_t back = kDefaultBackColor;
  std::int32_t word = kDefaultWordColor;
  int rate = choices::EditorChoices{}.playRate;  // frames a second
};

// A scroll area as large as its widget wants, where there is room.
class WholeScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override;
};

class TExportDialog : public QDialog {
 public:
  // Returns the file name chosen for suggestedName, or the empty text when
  // the user cancels.
  using SaveFileFn = std::function<QString(QWidget* parent, const QString& suggestedName)>;
  // Returns a template file chosen to open, or the empty text.
  using OpenFileFn = std::function<QString(QWidget* parent)>;

  // selection, when given, is offered as the region and chosen at the start.
  TExportDialog(QWidget* parent, const screen::DotScreen& dots,
                std::optional<screen::DotRect> selection, const choices::ExportChoices& choices,
                SaveFileFn saveFile);
  // The frames of a text (screen/frames.h), the one shown being current; the
  // dialog offers this frame, all of them or a range. faults names the
  // frames that cannot be read whole, which are refused when chosen.
  TExportDialog(QWidget* parent, std::vector<screen::DotScreen> frames, int current,
                std::vector<screen::FrameFault> faults, std::optional<screen::DotRect> selection,
                const choices::ExportChoices& choices, SaveFileFn saveFile,
                ExportPlayback playback = {});

  choices::ExportChoices Choices;  // what the controls show
  screen::DotRect Region;          // the region the preview shows
  // The preview's text; empty while a choice is refused or the frames are
  // being packed (the preview then still shows the text before).
  QString Text;

  QComboBox* FormatSelect;
  QComboBox* DialectSelect;
  QLineEdit* NameEdit;
  QSpinBox* BytesPerLineEdit;
  QSpinBox* FirstLineEdit;
  QSpinBox* StepEdit;
  QCheckBox* DecimalCheck;
  QCheckBox* MsbTopCheck;
  QCheckBox* InvertCheck;
  QCheckBox* PictureCheck;
  QCheckBox* BinaryCheck;
  QCheckBox* StringsCheck;
  QRadioButton* WholeRadio;
  QRadioButton* SelectionRadio;
  QRadioButton* NumbersRadio;
  QRadioButton* DrawnRadio;  // the smallest rectangle holding every set dot
  QCheckBox* PackRowsCheck;
  QCheckBox* ConstantsCheck;
  // Which frames: the current one, all, or FirstFrameEdit..LastFrameEdit
  // (from 1); shown only for a text of several frames.
  QGroupBox* FramesGroup;
  QRadioButton* ThisFrameRadio;
  QRadioButton* AllFramesRadio;
  QRadioButton* FrameRangeRadio;
  QSpinBox* FirstFrameEdit;
  QSpinBox* LastFrameEdit;
  // A table of frames with equal frames in a row written once and a table
  // of how many ticks each shows (code::CodeOptions::frameCounts).
  QCheckBox* FrameCountsCheck;
  // A table of frames as one packed stream with its decoder (code/pack_code.h):
  // every KeyEveryEdit-th frame a key frame (0: the first alone), within
  // BudgetEdit bytes (0: exact).
  QCheckBox* PackCheck;
  QSpinBox* KeyEveryEdit;
  QSpinBox* BudgetEdit;
  // The frames as tiles and a map instead of their dots (code/tiles.h), the
  // cells of TileSizeSelect's size, flipped and inverted ones the same tile
  // with TileFlipsCheck. For the export at hand: not kept.
  QCheckBox* TilesCheck;
  QComboBox* TileSizeSelect;
  QCheckBox* TileFlipsCheck;
  // The packed frames as the decoder gives them, played round at the rate.
  QWidget* PlayerBox;
  QLabel* PlayerView;  // the chosen region of one frame, at a whole scale
  QToolButton* PlayButton;
  QLabel* PlayerFrameLabel;
  QTimer* PlayTimer;
  // A change of what is packed waits on this timer, so that typing a number
  // packs once, not at every digit.
  QTimer* PackTimer;
  QSpinBox* X0Edit;
  QSpinBox* Y0Edit;
  QSpinBox* X1Edit;
  QSpinBox* Y1Edit;
  QScrollArea* ChoicesArea;  // every control above the preview
  QPlainTextEdit* PreviewMemo;
  QLabel* StatusLabel;
  QPushButton* CopyButton;
  QPushButton* SaveButton;
  QPushButton* CloseButton;
  // How the bytes are laid and declared, the line ends, and a template of
  // one's own (choices::ExportChoices); a pair's header is saved beside the
  // source as NAME.h.
  QComboBox* LayoutSelect;  // columns of 8 dots, or rows of 8 dots across
  QComboBox* TypeSelect;    // unsigned char or uint8_t
  QCheckBox* StaticCheck;
  QCheckBox* ConstCheck;
  QLineEdit* QualifierEdit;
  QCheckBox* HeaderCheck;
  QComboBox* LinkSelect;  // GNU as: none, ELF or COFF
  QSpinBox* OrgEdit;      // the DB dialects' ORG; -1 shown as none
  QComboBox* LineEndSelect;
  QLineEdit* TemplateEdit;
  QPushButton* TemplateButton;  // asks OpenTemplate for the file
  OpenFileFn OpenTemplate;

  // Reads every control into Choices and Region and writes the preview again.
  void ChoicesChange();
  void CopyButtonClick();
  void SaveButtonClick();
  // Starts packing what the choices ask at once, without waiting for PackTimer.
  void PackNow();
  // Frames are being packed (or wait on PackTimer) for the choices shown.
  bool Packing() const;
  // The player's next frame.
  void PlayerTick();

 private:
  // What a packed stream is made from; the rest of the choices change only
  // its text.
  struct PackKey {
    screen::DotRect region;
    int first = 0, count = 0;  // the frames
    code::BitOrder order = code::BitOrder::kLsbTop;
    bool invert = false;
    code::RowPacking packing = code::RowPacking::kBands;
    int keyEvery = 0;
    std::optional<std::size_t> budget;
    bool operator==(const PackKey&) const = default;
  };
  struct PackResult {
    PackKey key;
    code::Packed packed;
    // The stream read back from its code by the reader that trusts nothing
    // (none when it cannot be written), each frame at the screen's top left.
    std::vector<screen::DotScreen> decoded;
  };
  using SharedPack = std::shared_ptr<const PackResult>;

  QWidget* createFormatGroup();
  QWidget* createDetailsGroup();
  // The export of the chosen frames as the choices say: through the
  // template when one is named (its fault in templateFault_), else the format.
  code::CodeExport Exported(std::span<const screen::DotScreen> chosen, bool table);
  QString templateFault_;  // why the template cannot be used; empty when it can
  QWidget* createRegionGroup();
  QGroupBox* createFramesGroup();
  QWidget* createPlayer();
  // The frames chosen, as every front end chooses them (screen/frames.h).
  screen::FrameChoice Choice() const;
  screen::ChosenFrames Taken() const;
  void ShowChoices();
  // The preview, the status line and the buttons for Choices and Region.
  void ShowExport();
  // "144 × 48 ドット、864 バイト" for Region (and "× 3 フレーム" with frames,
  // and what they are packed to).
  QString SizeText() const;
  // The packed form is chosen and can be made: a table of frames in code.
  bool PackChosen() const;
  PackKey CurrentPackKey() const;
  // The preview and the status line for the packed stream of the choices,
  // packing it first when it is not the one at hand.
  void ShowPacked();
  void StartPack();
  void PackFinished();
  // The player's frames (null: an empty picture), kept at its frame.
  void ShowPlayer(SharedPack from);
  void ShowPlayerFrame();
  // Why the frames chosen cannot be written (a reversed range, a faulty
  // frame, nothing drawn to crop to); empty when they can.
  QString FramesRefusal() const;
  // The tiles of the frames chosen, and the figures the status line gives.
  code::CodeExport TilesExport(std::span<const screen::DotScreen> chosen, QString& figures) const;
  // Tiles are asked for and can be written with the choices made.
  bool TilesChosen() const;

  std::vector<screen::DotScreen> frames_;
  int current_ = 0;
  std::vector<screen::FrameFault> faults_;
  std::optional<screen::DotRect> selection_;
  SaveFileFn saveFile_;
  bool drawnEmpty_ = false;  // DrawnRadio found no set dot
  bool showing_ = false;     // the controls are being filled, not changed by the user
  ExportPlayback playback_;
  // The last stream packed, and the one wanted next (on PackTimer or
  // running); one pack runs at a time, so that quick changes never pile up.
  SharedPack packed_;
  std::optional<PackKey> wanted_;
  bool running_ = false;
  QFutureWatcher<SharedPack>* packWatcher_;
  SharedPack playing_;  // its decoded frames are the player's
  int playerFrame_ = 0;
};
