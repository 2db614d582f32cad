// The three sections of the last choices (import, dot editor, export): how
// each reads its words and numbers, and the one rule by which each is written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "choices/editor_settings.h"
#include "choices/export_settings.h"
#include "choices/frames_picture_settings.h"
#include "choices/import_settings.h"
#include "code/pack_code.h"

namespace {

using choices::EditorChoices;
using choices::ExportChoices;
using choices::ImportChoices;

// Each row pairs an INI text with the whole struct it must read as, so a key missing from the text
// is checked too: it has to come out at its default. The number $14 in the crop row is hexadecimal
// and reads as 20.
TEST(ImportChoices, ReadingRules) {
  ImportChoices cropped;
  cropped.placement = ImportChoices::kCrop;
  cropped.cropX = 10;
  cropped.cropY = 20;
  // threshold=300 is a number above the range and is clamped to 255 instead of being dropped. The
  // section [IMPORT] and the word Ordered show that case is ignored in both.
  ImportChoices dithered;
  dithered.threshold = 255;
  dithered.autoThreshold = true;
  dithered.dither = ImportChoices::kOrdered;
  dithered.invert = true;
  // threshold=-5 is clamped to 0, and crop_x=-3 comes out as the default 0. The next row's unknown
  // words (stretch, floyd, dark, yes) leave their fields at the defaults.
  ImportChoices clamped;
  clamped.threshold = 0;
  clamped.placement = ImportChoices::kFill;
  // The levels are clamped at both ends: brightness=-400 gives -100 and gamma_percent=5000 gives
  // 1000, while contrast=25 is in range and passes through.
  ImportChoices adjusted;
  adjusted.dither = ImportChoices::kAtkinson;
  adjusted.brightness = -100;
  adjusted.contrast = 25;
  adjusted.gamma = 1000;
  // A number out of range goes to the nearer limit, so 999 gives the highest rate and 0 the
  // lowest. The word fast is no number and gives the default rate, not a limit.
  ImportChoices fast, slow;
  fast.frameRate = choices::kMaxFrameRate;
  slow.frameRate = choices::kMinFrameRate;
  ImportChoices eight;
  eight.frameRate = 8;
  ImportChoices steady;
  steady.videoSteady = true;
  struct Case {
    const char* text;
    ImportChoices expected;
  } cases[] = {
      {"", {}},
      {"[import]\nplacement=crop\ncrop_x=10\ncrop_y=$14\n", cropped},
      {"[IMPORT]\nthreshold=300\nauto_threshold=1\ndither=Ordered\ninvert=1\n", dithered},
      {"[import]\nthreshold=-5\nplacement=FILL\ncrop_x=-3\n", clamped},
      {"[import]\nplacement=stretch\ndither=floyd\nthreshold=dark\ninvert=yes\n", {}},
      {"[import]\ndither=atkinson\nbrightness=-400\ncontrast=25\ngamma_percent=5000\n", adjusted},
      {"[import]\nframe_rate=8\n", eight},
      {"[import]\nframe_rate=999\n", fast},
      {"[import]\nframe_rate=0\n", slow},
      {"[import]\nframe_rate=fast\n", {}},
      {"[import]\nvideo_steady=1\n", steady},
      {"[import]\nvideo_steady=maybe\n", {}},
  };
  // The trace puts the row's INI text into a failure message, since the rows share one assertion.
  // Each row gets a new store, so no key carries over from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    EXPECT_EQ(choices::ReadImportChoices(ini), c.expected);
  }
}

// A negative left is kept, unlike a negative width or height. $1F4 reads as 500 (256 + 15 * 16 +
// 4).
TEST(EditorChoices, ReadingRules) {
  EditorChoices placed;
  placed.left = -20;
  placed.top = 30;
  placed.width = 800;
  placed.height = 500;
  placed.zoom = 12;
  placed.open = true;
  // zoom=99 is clamped to the largest zoom. Both switches are set to 0 here because they are on by
  // default, so a reader that ignored them would fail.
  EditorChoices clamped;
  clamped.zoom = choices::kMaxEditorZoom;
  clamped.grid = false;
  clamped.guides = false;
  // zoom=1 is raised to 2, while the negative width and height fall back to their default of 0.
  EditorChoices small;
  small.zoom = 2;
  struct Case {
    const char* text;
    EditorChoices expected;
  } cases[] = {
      {"", {}},
      {"[editor]\nleft=-20\ntop=30\nwidth=800\nheight=$1F4\nzoom=12\nopen=1\n", placed},
      {"[EDITOR]\nzoom=99\ngrid=0\nguides=0\n", clamped},
      {"[editor]\nzoom=1\nwidth=-5\nheight=-1\n", small},
      {"[editor]\nzoom=big\ngrid=yes\nopen=maybe\nleft=x\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    EXPECT_EQ(choices::ReadEditorChoices(ini), c.expected);
  }
}

// The export section mixes words, numbers and switches, and each kind has its own way of treating
// a bad value: unknown words and non-numbers give the default, while most numbers out of range are
// clamped.
TEST(ExportChoices, ReadingRules) {
  ExportChoices basic;
  basic.format = ExportChoices::kBasic;
  basic.basicFirstLine = 100;
  basic.basicStep = 5;
  basic.basicDecimal = true;
  // An empty name= is kept as an empty name and not replaced by the default. bytes_per_line=999 is
  // clamped to 255, and DB-Dollar matches in any case.
  ExportChoices assembler;
  assembler.format = ExportChoices::kAsm;
  assembler.dialect = ExportChoices::kDbDollar;
  assembler.name = "";
  assembler.bytesPerLine = 255;
  assembler.bitOrder = ExportChoices::kMsbTop;
  assembler.invert = true;
  ExportChoices clamped;
  clamped.bytesPerLine = 1;
  clamped.basicFirstLine = 65529;
  clamped.basicStep = 1;
  ExportChoices readable;
  readable.format = ExportChoices::kBasic;
  readable.pictureComment = readable.binary = readable.basicStrings = true;
  ExportChoices named;
  named.name = "not a name";  // the exporter refuses it, with the name in its message
  ExportChoices counted;
  counted.frameCounts = true;
  ExportChoices packed;
  packed.pack = true;
  packed.keyEvery = 25;
  packed.budget = 1024;
  // Values that are too large are clamped to the packer's own limits, so the expectations follow
  // code's constants. Negative ones, as in the table's last row, give the defaults.
  ExportChoices packClamped;
  packClamped.keyEvery = code::kMaxPackFrames;
  packClamped.budget = static_cast<std::int32_t>(code::kMaxPackedCodeBytes);
  struct Case {
    const char* text;
    ExportChoices expected;
  } cases[] = {
      {"", {}},
      {"[export]\nformat=BASIC\nbasic_first_line=100\nbasic_step=$5\nbasic_decimal=1\n", basic},
      {"[Export]\nformat=asm\ndialect=DB-Dollar\nname=\nbytes_per_line=999\n"
       "bit_order=msb-top\ninvert=1\n",
       assembler},
      {"[export]\nbytes_per_line=0\nbasic_first_line=70000\nbasic_step=-3\n", clamped},
      {"[export]\nformat=pascal\ndialect=masm\nbit_order=middle\nbytes_per_line=many\n", {}},
      {"[export]\nname=not a name\n", named},
      {"[export]\nformat=basic\npicture_comment=1\nbinary=1\nbasic_strings=1\n", readable},
      {"[export]\nframe_counts=1\n", counted},
      {"[export]\npack=1\nkey_every=25\nbudget=$400\n", packed},
      {"[export]\nkey_every=99999\nbudget=70000\n", packClamped},
      {"[export]\npack=yes\nkey_every=-1\nbudget=-5\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    EXPECT_EQ(choices::ReadExportChoices(ini), c.expected);
  }
}

// The frames' picture: a sheet's columns clamped to the frames a text holds.
TEST(FramesPictureChoices, ReadingRules) {
  // columns=0 is raised to 1 and 99999 lowered to 4000, while the word many gives the default 8.
  // The two switches are independent of each other and of the columns.
  const struct {
    const char* text;
    int columns;
    bool sheet, crop;
  } cases[] = {
      {"", 8, false, false},
      {"[frames_picture]\ncolumns=0\nsheet=1\n", 1, true, false},
      {"[frames_picture]\ncolumns=99999\ncrop_to_dots=1\n", 4000, false, true},
      {"[frames_picture]\ncolumns=many\n", 8, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    common::IniStore ini;
    ini.Load(c.text);
    const choices::FramesPictureChoices read = choices::ReadFramesPictureChoices(ini);
    EXPECT_EQ(read.columns, c.columns);
    EXPECT_EQ(read.sheet, c.sheet);
    EXPECT_EQ(read.cropToDots, c.crop);
  }
}

// A section's write rule, for any of the three: the same file bytes whatever
// the section.
struct WriteCase {
  // Only labels the trace of a failing case; no check depends on it.
  std::string name;
  // Writes the defaults (false) or the changed choices (true).
  std::function<void(common::IniStore&, bool changed)> write;
  // Whether the section reads back as the defaults (false) or the changed choices.
  std::function<bool(const common::IniStore&, bool changed)> readsBack;
  std::string changedSection;  // the section as the changed choices write it
  std::string atDefaults;      // a line the defaults write into a section already there
};

// Wraps a section's typed read and write functions so that sections with different structs fit in
// one list. S is deduced from the function pointers, and a default-constructed S stands for the
// defaults, so S needs a default constructor and operator==.
template <class S>
WriteCase Section(std::string name, S (*read)(const common::IniStore&),
                  void (*write)(common::IniStore&, const S&), S changed, std::string changedSection,
                  std::string atDefaults) {
  // The lambdas capture by copy, because they are called after this function and its parameters
  // are gone.
  return {std::move(name),
          [=](common::IniStore& ini, bool isChanged) { write(ini, isChanged ? changed : S()); },
          [=](const common::IniStore& ini, bool isChanged) {
            return read(ini) == (isChanged ? changed : S());
          },
          std::move(changedSection), std::move(atDefaults)};
}

// Every case must change the field that its atDefaults line names, for example columns=4 against
// "columns=8". If the two agreed, the last check of the test below would pass even when nothing
// was rewritten.
std::vector<WriteCase> WriteCases() {
  ImportChoices import;
  import.dither = ImportChoices::kFloydSteinberg;
  import.cropY = 7;
  EditorChoices editor;
  editor.zoom = 4;
  editor.grid = false;
  ExportChoices exported;
  exported.dialect = ExportChoices::kDefb;
  exported.basicStep = 20;
  choices::FramesPictureChoices frames;
  frames.sheet = true;
  frames.columns = 4;
  // The section texts are compared byte for byte, including key order, CRLF line ends and the
  // closing blank line. A single changed field makes the unchanged basic keys appear as well, such
  // as threshold=128 for the import.
  return {
      Section("frames_picture", choices::ReadFramesPictureChoices,
              choices::WriteFramesPictureChoices, frames,
              "[frames_picture]\r\nsheet=1\r\ncolumns=4\r\n\r\n", "columns=8\r\n"),
      Section("import", choices::ReadImportChoices, choices::WriteImportChoices, import,
              "[import]\r\nplacement=fit\r\ncrop_x=0\r\ncrop_y=7\r\nthreshold=128\r\n"
              "auto_threshold=0\r\ndither=fs\r\ninvert=0\r\n\r\n",
              "dither=none\r\n"),
      Section("editor", choices::ReadEditorChoices, choices::WriteEditorChoices, editor,
              "[editor]\r\nleft=0\r\ntop=0\r\nwidth=0\r\nheight=0\r\nzoom=4\r\ngrid=0\r\n"
              "guides=1\r\nopen=0\r\n\r\n",
              "zoom=8\r\n"),
      Section("export", choices::ReadExportChoices, choices::WriteExportChoices, exported,
              "[export]\r\nformat=c\r\ndialect=defb\r\nname=dots\r\nbytes_per_line=16\r\n"
              "basic_first_line=1000\r\nbasic_step=20\r\nbasic_decimal=0\r\nbit_order=lsb-top\r\n"
              "invert=0\r\npicture_comment=0\r\nbinary=0\r\nbasic_strings=0\r\n\r\n",
              "dialect=gnu\r\n"),
  };
}

// Takes one store through three writes in a fixed order: defaults with no section present, changed
// choices, then defaults again. The [view] section is there to show that a write leaves other
// sections alone.
TEST(ChoicesSections, WrittenOnlyOnceTheyDifferFromTheDefaults) {
  for (const WriteCase& c : WriteCases()) {
    SCOPED_TRACE(c.name);
    common::IniStore ini;
    ini.Load("[view]\nsize=1\n");
    // Writing defaults must not create the section, so the store still holds [view] alone.
    c.write(ini, false);
    EXPECT_EQ(ini.Serialize(), "[view]\r\nsize=1\r\n\r\n");

    c.write(ini, true);
    EXPECT_EQ(ini.Serialize(), "[view]\r\nsize=1\r\n\r\n" + c.changedSection);
    EXPECT_TRUE(c.readsBack(ini, true));

    // Back at the defaults, the section already there is brought up to date.
    c.write(ini, false);
    // If defaults were skipped here as in the first write, the old values would stay in the file
    // and come back at the next read.
    EXPECT_TRUE(c.readsBack(ini, false));
    EXPECT_NE(ini.Serialize().find(c.atDefaults), std::string::npos);
  }
}

// Choices added to a section later (the import's levels, folder and frame
// rate, the export's packing, constants and counts) are written only once
// one of them is changed, and then kept.
TEST(ChoicesSections, LaterChoicesWrittenOnceSet) {
  // The same store is used throughout, because what a write does depends on the keys that earlier
  // writes left in it.
  common::IniStore ini;
  ImportChoices changed;
  changed.threshold = 100;
  choices::WriteImportChoices(ini, changed);
  for (const char* key :
       {"brightness", "contrast", "gamma", "folder", "frame_rate", "video_steady"}) {
    EXPECT_EQ(ini.Serialize().find(key), std::string::npos) << key;
  }
  // The reset also puts threshold back to its default, so the section is now rewritten for the
  // later choices alone.
  changed = {};
  changed.gamma = 220;
  changed.folder = "/home/u/pictures";
  changed.frameRate = 25;
  changed.videoSteady = true;
  choices::WriteImportChoices(ini, changed);
  EXPECT_NE(
      ini.Serialize().find(
          "gamma_percent=220\r\nfolder=/home/u/pictures\r\nframe_rate=25\r\nvideo_steady=1\r\n"),
      std::string::npos);
  // Later keys are judged one by one: brightness is still at its default and has no key yet, so it
  // stays out although gamma_percent is written.
  EXPECT_EQ(ini.Serialize().find("brightness"), std::string::npos);
  // Keys already present are set to their defaults and not removed, which is why folder= remains
  // with an empty value.
  choices::WriteImportChoices(ini, {});
  EXPECT_NE(
      ini.Serialize().find("gamma_percent=100\r\nfolder=\r\nframe_rate=10\r\nvideo_steady=0\r\n"),
      std::string::npos);
  EXPECT_EQ(choices::ReadImportChoices(ini), ImportChoices());

  // A step other than the default is needed to get an [export] section at all; without it the
  // searches for missing keys would prove nothing.
  ExportChoices exported;
  exported.basicStep = 20;
  choices::WriteExportChoices(ini, exported);
  for (const char* key : {"pack_rows", "size_constants", "frame_counts"}) {
    EXPECT_EQ(ini.Serialize().find(key), std::string::npos) << key;
  }
  for (const char* key :
       {"pack=", "key_every", "budget", "part", "left", "frames", "first_frame"}) {
    EXPECT_EQ(ini.Serialize().find(key), std::string::npos) << key;
  }
  exported.frameCounts = true;
  choices::WriteExportChoices(ini, exported);
  // frame_counts directly follows basic_strings, so the unset pack_rows and size_constants are not
  // written between them.
  EXPECT_NE(ini.Serialize().find("basic_strings=0\r\nframe_counts=1\r\n"), std::string::npos);
  EXPECT_EQ(choices::ReadExportChoices(ini), exported);
  exported.pack = true;
  exported.budget = 500;
  choices::WriteExportChoices(ini, exported);
  EXPECT_NE(ini.Serialize().find("frame_counts=1\r\npack=1\r\nbudget=500\r\n"), std::string::npos);
  EXPECT_EQ(ini.Serialize().find("key_every"), std::string::npos);
  EXPECT_EQ(choices::ReadExportChoices(ini), exported);
  // The part and the frame range are set together because the expected text is one unbroken run of
  // lines, which also fixes their order.
  exported.part = choices::ExportPart::kNumbers;
  exported.left = 10, exported.right = 20;
  exported.frames = choices::ExportFrames::kRange;
  exported.firstFrame = 2, exported.lastFrame = 5;
  choices::WriteExportChoices(ini, exported);
  EXPECT_NE(ini.Serialize().find("part=numbers\r\nleft=10\r\nright=20\r\nframes=range\r\n"
                                 "first_frame=2\r\nlast_frame=5\r\n"),
            std::string::npos)
      << ini.Serialize();
  EXPECT_EQ(choices::ReadExportChoices(ini), exported);
}

// The packer is given the interval as it is, and a budget of 0 as none.
TEST(ExportChoices, PackOptions) {
  // The column count comes from the caller and not from the choices, hence the two different
  // values, 16 and 144.
  ExportChoices c;
  code::PackOptions o = choices::ToPackOptions(c, 16);
  EXPECT_EQ(o.columns, 16);
  EXPECT_EQ(o.keyEvery, 0);
  EXPECT_FALSE(o.budget.has_value());
  c.keyEvery = 8;
  c.budget = 300;
  o = choices::ToPackOptions(c, 144);
  EXPECT_EQ(o.columns, 144);
  EXPECT_EQ(o.keyEvery, 8);
  EXPECT_EQ(o.budget, std::optional<std::size_t>(300));
}

}  // namespace

// The dot editor's cells are kept only once they differ from 8 x 8 and off.
TEST(EditorChoices, CellsWrittenOnceSet) {
  common::IniStore ini;
  EditorChoices changed;
  changed.zoom = 4;
  choices::WriteEditorChoices(ini, changed);
  // One search is enough, as "cell" occurs in all three key names.
  EXPECT_EQ(ini.Serialize().find("cell"), std::string::npos);
  changed.cells = true;
  changed.cellWidth = 4;
  changed.cellHeight = 6;
  choices::WriteEditorChoices(ini, changed);
  EXPECT_NE(ini.Serialize().find("cells=1\r\ncell_width=4\r\ncell_height=6\r\n"),
            std::string::npos);
  EXPECT_EQ(choices::ReadEditorChoices(ini), changed);
  common::IniStore odd;
  odd.Load("[editor]\ncell_width=2\ncell_height=40\n");
  // Out of range is clamped, as the zoom is.
  EXPECT_EQ(choices::ReadEditorChoices(odd).cellWidth, choices::kMinCellWidth);
  EXPECT_EQ(choices::ReadEditorChoices(odd).cellHeight, choices::kMaxCellSize);
}

// The layout, declarations, line ends and template: kept once set, read back
// as written, and handed to the exporter as its options.
TEST(ExportChoices, DeclarationsKeptOnceSet) {
  // Follows the choices through three stages: what is written, what is read back, and which
  // exporter options they become.
  common::IniStore ini;
  ExportChoices exported;
  exported.basicStep = 20;
  choices::WriteExportChoices(ini, exported);
  // These are substring searches over the whole text. "const" would also match size_constants, so
  // the test relies on that key being absent too.
  for (const char* key : {"across", "element_type", "static", "const", "qualifier",
                          "header=", "linkable", "org", "crlf", "template"}) {
    EXPECT_EQ(ini.Serialize().find(key), std::string::npos) << key;
  }
  exported.name = "walk";
  exported.across = exported.staticStorage = exported.headerPair = exported.crlf = true;
  // const is on by default, so false is the value that gets it written.
  exported.constant = false;
  exported.elementType = code::ElementType::kUint8;
  exported.qualifier = "__attribute__((section(\".rodata.gfx\")))";
  exported.linkage = code::AsmLinkage::kCoff;
  // Written in decimal: 0xC000 appears in the file as org=49152.
  exported.org = 0xC000;
  exported.templatePath = "/home/u/json.tmpl";
  choices::WriteExportChoices(ini, exported);
  EXPECT_NE(ini.Serialize().find("across=1\r\nelement_type=uint8_t\r\nstatic=1\r\nconst=0\r\n"
                                 "qualifier=__attribute__((section(\".rodata.gfx\")))\r\n"
                                 "header=1\r\nlinkable=coff\r\norg=49152\r\ncrlf=1\r\n"
                                 "template=/home/u/json.tmpl\r\n"),
            std::string::npos)
      << ini.Serialize();
  EXPECT_EQ(choices::ReadExportChoices(ini), exported);

  // The header's name is built from the array's name, walk giving walk.h.
  const code::CodeOptions o = choices::ToCodeOptions(exported);
  EXPECT_EQ(o.packing, code::RowPacking::kAcross);
  EXPECT_EQ(o.headerName, "walk.h");
  EXPECT_EQ(o.org, 0xC000);
  EXPECT_TRUE(o.crlf && o.staticStorage && !o.constant);
  // across is still set here, so this checks that packRows takes precedence over it. headerPair is
  // still set as well, yet the assembler format yields no header name.
  exported.packRows = true;  // a sprite's rows go down, whatever was chosen before
  exported.format = ExportChoices::kAsm;
  EXPECT_EQ(choices::ToCodeOptions(exported).packing, code::RowPacking::kRows);
  EXPECT_EQ(choices::ToCodeOptions(exported).headerName, "");

  // org=-7 is raised to -1, the type's name is matched in any case, and the unknown word pe gives
  // no linkage.
  common::IniStore odd;
  odd.Load("[export]\norg=-7\nelement_type=UINT8_T\nlinkable=pe\n");
  ExportChoices read = choices::ReadExportChoices(odd);
  EXPECT_EQ(read.org, -1);
  EXPECT_EQ(read.elementType, code::ElementType::kUint8);
  EXPECT_EQ(read.linkage, code::AsmLinkage::kNone);
}
