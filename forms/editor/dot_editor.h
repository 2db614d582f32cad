// The dot editor: a second window on the shared document, showing its dots
// enlarged and drawing on them with a pixel artist's tools. It holds no text
// of its own: each tool computes new dots with the drawing operations and
// hands them to the document as one undo step. What it works out itself is
// only what a window must: the dot and pair under the pointer, and which
// part of a pasted picture lands in the selection. It knows the main window
// only through the workspace and its own signals.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "choices/editor_settings.h"
#include "drawing/bdf_font.h"
#include "drawing/bitmap_font.h"
#include "drawing/operations.h"
#include "drawing/paint.h"
#include "forms/editor/dot_canvas.h"
#include "forms/editor/floating_part.h"
#include "forms/editor/frame_strip.h"
#include "forms/editor/tool.h"
#include "forms/editor/tracing.h"
#include "screen/dot_pattern.h"
#include "screen/frame_runs.h"

class DotDocument;
class Workspace;

class TDotEditor : public QMainWindow {
  Q_OBJECT

 public:
  using Tool = ::Tool;
  using enum ::Tool;

  // workspace gives the document, the colours, the last choices and the
  // dialogs; the editor is a window of its own that goes with parent.
  TDotEditor(Workspace* workspace, QWidget* parent);

  TDotCanvas* Canvas;
  QScrollArea* Scroller;
  QToolBar* ToolBar;
  QComboBox* ZoomBox;
  QLabel* StatusText;    // faults and refusals
  QLabel* PositionText;  // the dot under the pointer and its pair
  std::array<QAction*, kToolCount> ToolActions{};
  QAction* UndoAction;
  QAction* RedoAction;
  QAction* CutAction;
  QAction* CopyAction;
  QAction* PasteAction;
  QAction* DeleteAction;
  QAction* SelectAllAction;
  QAction* FlipHAction;
  QAction* FlipVAction;
  QAction* RotateAction;
  QAction* InvertAction;
  QAction* ShowInTextAction;
  QAction* ZoomInAction;
  QAction* ZoomOutAction;
  QAction* ZoomFitAction;
  QAction* GridAction;
  QAction* GuidesAction;
  // 表示 → セル: the cell grid, and its size among the usual ones.
  QAction* CellsAction;
  // セルの文字…: the characters of a font sheet's cells (one: a range from
  // it; more: the list in order), page by page through the frames, for the
  // status line to name. For the session: the sheet's own choices are
  // lvx2code's.
  QAction* CellCharactersAction;
  void AskCellCharacters();
  std::u32string cellCharacters() const { return cellCharacters_; }
  // ツール → 文字のフォント: a BDF font for the text tool (a font sheet
  // written as BDF, or any other), and back to the Misaki font.
  QAction* TextFontAction;
  QAction* MisakiFontAction;
  // The text as it is now, read as a font sheet of the cells and their
  // characters (表示 → セル, セルの文字…): each glyph its cell.
  QAction* SheetFontAction;
  void UseSheetFont();
  std::vector<QAction*> CellSizeActions;
  QSize cellSize() const { return cellSize_; }
  void setCellSize(QSize size);
  // Drawing aids: the paint's pattern, mirror drawing, wrapping shifts, quarter
  // turns and scaling of the selection, text on its own background.
  QComboBox* PatternBox;
  // The same patterns in ツール → 模様, in the box's order; B and Shift+B
  // step to the next and the one before.
  std::vector<QAction*> PatternActions;
  QAction* PatternNextAction;
  QAction* PatternPreviousAction;
  QAction* MirrorXAction;  // left and right of a vertical axis
  QAction* MirrorYAction;  // above and below a horizontal axis
  QAction* AxisHereAction;
  QAction* AxisCentreAction;
  QAction* WrapAction;
  QAction* TurnRightAction;
  QAction* TurnLeftAction;
  QAction* DoubleAction;
  QAction* HalveAction;
  QAction* OpaqueTextAction;
  // A paste's clear dots leave what is under them (only its set dots paint).
  QAction* PasteTransparentAction;
  // The tracing picture under the dots.
  QAction* TracingOpenAction;
  QAction* TracingShowAction;
  QAction* TracingDotsAction;
  QAction* TracingDropAction;
  std::vector<QAction*> TracingPlacementActions;
  std::vector<QAction*> TracingOpacityActions;

  // Frames (frame k is lines 6k+1..6k+6 of the text): the strip of them,
  // the commands, the neighbours shown faintly, playback. Equal frames in a
  // row are one picture held for as many frames (screen/frame_runs.h): the
  // editor steps to the first of them, and an edit, a deletion or a move
  // takes the picture from the frame shown to the end of the run.
  TFrameStrip* FrameStrip;
  QDockWidget* FrameDock;
  QLabel* FrameText;  // フレーム n / N, and (×k) for a picture held k frames
  QSpinBox* RateBox;  // playback's frames a second
  // フレーム → 再生の速さ: faster and slower by one, and the usual rates.
  QAction* RateUpAction;
  QAction* RateDownAction;
  std::vector<QAction*> RateActions;
  QAction* FrameAddAction;
  QAction* FrameDuplicateAction;
  QAction* FrameDeleteAction;
  QAction* HoldLongerAction;   // one more copy of the picture shown
  QAction* HoldShorterAction;  // one fewer, never below one
  QAction* FramePreviousAction;
  QAction* FrameNextAction;
  QAction* FrameGoToAction;  // 移動…: a frame by its number
  QAction* FrameEarlierAction;
  QAction* FrameLaterAction;
  QAction* OnionPreviousAction;
  QAction* OnionNextAction;
  QAction* PlayAction;

  // The frame shown and edited, from 0.
  int frame() const { return frame_; }
  // Runs an undo or a redo, going to the frame it changed when that is not
  // the one shown.
  void Step(const std::function<void()>& step, const QString& done);
  // Puts down what floats and what is being typed into the text, as closing
  // the editor does, for the program's end however it comes.
  void PutDown();
  // "name[*] - ドットエディタ": the file the text came from or was last saved
  // as (無題 for none), marked while the text differs from it.
  void ShowTitle();
  // The fault of the frame shown, in the editor's words, with its frame.
  QString FrameFaultText() const;
  // Shows the picture of frame (clamped to the text's frames) from the first
  // frame that holds it, stopping playback.
  void GoToFrame(int frame);
  // Asks for a frame's number (the first faulty frame offered) and goes there.
  void AskFrame();
  // Moves the picture shown (its frames from the one shown) so that it
  // starts at frame `to`; one undo step.
  void MoveFrameTo(int to);
  enum FrameOp { kAddFrame, kDuplicateFrame, kDeleteFrame, kHoldLonger, kHoldShorter };
  // A new empty frame or a copy after the picture shown, which it then shows
  // on its own (so that drawing on a copy makes it a picture of its own); the
  // picture shown deleted; or held one frame longer or shorter (never below
  // one), by a copy added or taken at its end. One undo step.
  void FrameCommand(FrameOp op);
  void Play(bool on);
  // One tick of playback at the rate: the next picture once the one shown
  // has been held for its frames.
  void PlayTick();

  Tool tool() const { return tool_; }
  // Changes the tool; a text being typed is put in first, a selection dropped.
  void setTool(Tool tool);
  int zoom() const { return Canvas->zoom(); }
  // Clamped to the zoom range; the dot at the middle of the view stays there.
  void setZoom(int zoom);
  // The same, keeping the dot under viewport position at (the pointer) there.
  void ZoomAround(int zoom, QPoint at);
  // The largest zoom at which the whole screen shows in the window as it is.
  void ZoomToFit();
  std::optional<screen::DotRect> selection() const { return selection_; }
  drawing::Pattern pattern() const { return pattern_; }
  void setPattern(const drawing::Pattern& pattern);
  // The pattern by steps in the box's order, round from the last to the first.
  void StepPattern(int by);
  drawing::Mirror mirror() const { return mirror_; }
  void setMirror(const drawing::Mirror& mirror);
  // Ctrl+M: the axes through the dot under the pointer, or on the line
  // between two dots where the pointer is near that edge of its dot; at the
  // keyboard's cursor, through its dot and then on its right and bottom edges.
  void AxisHere();

  // The state the settings file keeps; open is whether the window shows.
  choices::EditorChoices Choices() const;
  // Takes the zoom, the grid and guides and, when one is kept, the size and place.
  void ApplyChoices(const choices::EditorChoices& choices);

  // Shows the picture at path under the dots, placed by view; false (and an
  // error box) when it cannot be read, and the tracing is as it was.
  bool SetTracingFile(const std::string& path, const TracingView& view);
  const TracingPicture& tracing() const { return tracing_; }
  TracingView tracingView() const { return tracingView_; }
  void OpenTracing();
  void DropTracing();

  void Undo();
  void Redo();
  void Copy();
  void Cut();
  // Dot-pattern text (or code) on the clipboard floats over the dots from
  // the pointer's place until it is put down; a picture goes through the
  // import dialog, into the selection.
  void Paste();
  // Whether a paste or a moved selection floats over the dots, not yet in the text.
  bool floating() const { return floating_.has_value(); }
  // Puts the floating part down, as one undo step; every command that
  // changes the dots calls it first. False (and the part still floating)
  // when the text refuses the change.
  bool PlaceFloating();
  // Drops a paste, or puts a moved selection back where it was; the text
  // is as it was before.
  void DropFloating();
  void DeleteSelection();
  void SelectAll();
  // Selects rect, as a drag of the selection tool would (the part on the screen).
  void Select(screen::DotRect rect);
  // Asks for the pair of the dot last under the pointer to be shown in the text.
  void ShowInText();

 signals:
  // The selection the window shows; none while it is closed or nothing is selected.
  void selectionChanged(std::optional<screen::DotRect> shown);
  // The pair (0..143) of text line (0..5) that holds the dot asked about.
  void pairWanted(int line, int pair);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void createActions();
  void createViewActions(QMenu* view);
  // The one way the editor makes a command: an item of menu (or, with no
  // menu, an action of the window's own) with its object name and keys, and
  // slot (a member function or a lambda) run when it is triggered.
  template <class Slot = std::nullptr_t>
  QAction* AddAction(QMenu* menu, const char* name, const QString& text,
                     const QList<QKeySequence>& keys = {}, Slot slot = nullptr) {
    QAction* action = NewAction(menu, name, text, keys);
    if constexpr (!std::is_same_v<Slot, std::nullptr_t>) {
      connect(action, &QAction::triggered, this, slot);
    }
    return action;
  }
  QAction* NewAction(QMenu* menu, const char* name, const QString& text,
                     const QList<QKeySequence>& keys);
  void createToolBar();
  void ChainFocus();
  void createAidActions(QMenu* edit, QMenu* view);
  void createPatternBox();
  void createTracingActions(QMenu* view);
  void createCellActions(QMenu* view);
  void createTextFontActions(QMenu* tools);
  // The text tool's font: a BDF font opened, else the Misaki font.
  bool HasTextFont() const { return !sheetFont_.empty() || bdfFont_ || font_; }
  drawing::DotBitmap RenderTyped(std::u32string_view text) const;
  void OpenTextFont();
  void UseMisakiFont();
  void ShowTextFont();
  void ShowCells();
  // " セル 5 (5, 0)" for the cell under dot, when the cells show.
  QString CellText(screen::DotPoint dot) const;
  // While the cells show, what snaps to them: Shift+arrows step a cell (8
  // dots otherwise), a drawn selection takes whole cells, a carried one
  // moves by whole cells.
  QSize ShiftStep() const;
  screen::DotRect SnappedToCells(screen::DotRect rect) const;
  screen::DotPoint SnappedMove(int dx, int dy) const;
  void createPasteActions(QMenu* edit);
  void createFrameActions();
  // Shows frame (clamped) after putting down what floats or is typed.
  void ShowFrame(int frame);
  // The run of equal frames that holds frame, read from the document.
  screen::FrameRun RunAt(int frame) const;
  // Frames first..first+count-1 moved to start at frame `to`; one undo step.
  void MoveFrames(int first, int count, int to);
  // The neighbours that onion skin asks for, under the current frame.
  void ShowOnion();
  // The status line's frame number, the commands that apply, the strip.
  void ShowFrameState();
  void UpdateStrip();
  // Shows the tracing picture as it now stands (zoom, colours, placement).
  void UpdateTracing();
  // Opens the kept tracing picture with its placement, if one is kept.
  void ApplyTracingChoices(const choices::EditorChoices& kept);
  // A middle-button drag that moves a picture cut out 1:1; true when the
  // event was that.
  bool DragTracing(QMouseEvent* event, screen::DotPoint dot);
  // base with mask mirrored and painted in the pattern: what a tool draws.
  screen::DotScreen Painted(const screen::DotScreen& base, const screen::DotScreen& mask,
                            bool on) const;
  // The selection turned or scaled by op, which gives its new rectangle.
  void Reshape(screen::DotRect (*op)(screen::DotScreen&, screen::DotRect, bool), bool arg);
  QAction* ToolAction(QMenu* menu, Tool tool, const QString& name, const QKeySequence& key);

  // The document has changed: show its dots, or its last drawable ones dimmed.
  void Reload();
  // Says on the status line that the text was changed from outside the
  // editor by an undo, a redo or a change of its frame count (a clear), and
  // which frame is shown now.
  void ShowOutsideChange();
  // What the status line says after a frame command: done, then detail and
  // the frame count before and after when it changed, and why the frame
  // shown cannot be edited when it cannot.
  void ShowFrameCommand(const QString& done, int framesBefore, const QString& detail = {});
  // "フレーム 3", or "フレーム 3〜5" for more than one.
  static QString FramesText(int first, int count);
  // Hands new dots to the document; false (and a message) when refused.
  bool Commit(const screen::DotScreen& dots, bool join);
  // True, with the fault shown, while the text cannot be drawn.
  bool Refused();
  void ShowPosition(screen::DotPoint dot);
  // Names the dot now under the pointer, after anything that may have moved
  // the dots under it (a zoom, a scroll) or changed them.
  void RefreshPosition();
  // The window's size for the whole screen at the zoom, fitted to room.
  QSize FittedSize(const QRect& room) const;
  // Changes the selection and tells who listens.
  void setSelection(std::optional<screen::DotRect> selection);
  void ShowDots(const screen::DotScreen& dots);

  void Press(QMouseEvent* event, screen::DotPoint dot);
  void Move(QMouseEvent* event, screen::DotPoint dot);
  void Release(QMouseEvent* event, screen::DotPoint dot);
  // What a press, a move and a release of the pointer or the keys do with
  // the tool at dot; on for the left button (dots set), off for the right.
  void Begin(screen::DotPoint dot, bool on, Qt::KeyboardModifiers modifiers);
  void Continue(screen::DotPoint dot, Qt::KeyboardModifiers modifiers);
  void Finish(screen::DotPoint dot, Qt::KeyboardModifiers modifiers);
  // The keyboard's dot cursor (forms/editor/dot_editor_keys.cpp): the arrows
  // move it and Space or Return draws there; true when the key was used.
  bool CursorKey(QKeyEvent* event);
  bool CursorKeyRelease(QKeyEvent* event);
  void MoveKeyCursor(int dx, int dy);
  void HideKeyCursor();
  void DoubleClick(QMouseEvent* event, screen::DotPoint dot);
  bool Key(QKeyEvent* event);
  screen::DotScreen Shape(screen::DotPoint to, Qt::KeyboardModifiers modifiers) const;
  void DragSelection(screen::DotPoint to, bool done);

  void BeginText(screen::DotPoint at, bool on);
  void TypeText(const QString& text);
  void InputMethod(QInputMethodEvent* event);
  void PreviewText();
  void CommitText();
  void CancelText();
  // base with text drawn at (its first cell's top-left), mirrored, and on
  // its own background when that is asked for.
  screen::DotScreen TextDots(const screen::DotScreen& base, const std::u32string& text,
                             screen::DotPoint at, bool on) const;

  // The floating part: taken from the selection, carried, shown, named on
  // the status line; what the mouse and the keys do to it.
  void Lift();
  void CarryFloating(int dx, int dy);
  void ShowFloating();
  void UpdateUndoActions();
  void ShowPlace(const screen::DotRect& rect);
  bool FloatingPress(QMouseEvent* event, screen::DotPoint dot);
  bool FloatingKey(QKeyEvent* event);
  // The selection's rectangle of dots on the clipboard, as text, as a
  // picture, and with the rows it starts and ends at within its bands.
  void CopyRect(const screen::DotScreen& dots, const screen::DotRect& rect);

  void Transform(void (*op)(screen::DotScreen&, screen::DotRect));
  void MoveSelection(int dx, int dy);
  void Shift(drawing::ShiftDirection direction);
  bool PastePicture(const QImage& image);

  Workspace* workspace_;
  DotDocument* document_;
  QMenu* toolsMenu_ = nullptr;
  std::optional<drawing::BitmapFont> font_;
  // The BDF font the text tool draws with instead of the Misaki font, and its file.
  std::optional<drawing::BdfFont> bdfFont_;
  std::unordered_map<char32_t, drawing::DotBitmap> sheetFont_;
  QString bdfFontName_;

  int frame_ = 0;
  screen::FrameRun run_;   // the run that holds frame_, as the text stands
  int heldFrames_ = 1;     // the frames the stroke being drawn edits
  int held_ = 0;           // playback's ticks on the picture shown
  bool fresh_ = false;     // a frame just stepped to: its dots, drawable or not
  bool fitOnShow_ = true;  // the size is the one reckoned for the whole canvas
  QTimer play_;
  QTimer stripLater_;
  bool stripStale_ = true;    // the text has changed since the strip last read it
  screen::DotScreen dots_{};  // the text's dots, or its last drawable ones
  bool faulty_ = false;
  screen::ReadOutcome fault_;
  int ownEdits_ = 0;  // above 0 while the editor itself changes the text
  struct OwnEdit {
    explicit OwnEdit(int& edits) : edits_(edits) { ++edits_; }
    ~OwnEdit() { --edits_; }
    OwnEdit(const OwnEdit&) = delete;
    OwnEdit& operator=(const OwnEdit&) = delete;
    int& edits_;
  };
  int knownFrames_ = 0;     // the text's frames when it last changed
  int knownRedoSteps_ = 0;  // and the steps it could be redone by
  Tool tool_ = kPen;
  std::optional<screen::DotRect> selection_;
  drawing::Pattern pattern_;
  drawing::Mirror mirror_;
  TracingPicture tracing_;
  TracingView tracingView_;
  std::optional<screen::DotPoint> tracingDrag_;
  screen::DotPoint pointer_;     // the dot last under the pointer
  std::optional<QPoint> hover_;  // the pointer in the view, while it is over the canvas

  struct Drag {
    bool active = false;
    bool on = true;  // the left button sets dots, the right clears them
    screen::DotPoint start, last;
    screen::DotScreen base{};      // the dots before the drag
    screen::DotScreen mask{};      // a pen stroke's dots so far
    bool edited = false;           // the document has this stroke's undo step to join
    bool moving = false;           // the selection's dots are being carried
    screen::DotPoint carriedFrom;  // the floating part's place when the drag began
    bool dragged = false;
    bool byKeys = false;  // begun with Space or Return at the keyboard's cursor
    bool held = false;    // a pen stroke drawn while Space is held
  } drag_;

  struct Typing {
    screen::DotPoint at;
    bool on = true;
    std::u32string text;
    QString preedit;
    screen::DotScreen base{};
  };
  std::optional<Typing> typing_;
  std::optional<floating::Part> floating_;
  QSize cellSize_{8, 8};
  std::u32string cellCharacters_;
};
