// The program: one main window over the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "common/settings_io.h"
#include "forms/Unit1.h"
#include "forms/start_file.h"
#include "forms/support/shutdown_requests.h"
#include "forms/support/ui_support.h"

namespace {

constexpr int kUsageError = 2;

void SetUpParser(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral(u"144 × 48 ドットの画面をドット・パターンのテキストから描きます。"));
  // Qt's own help option describes itself in English only.
  parser.addOption(
      {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral(u"この説明を表示する。")});
  parser.addVersionOption();
  // "-platform" is one option, as Qt itself reads it, not seven letters.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral(u"始めに開くデータファイル (*.lxv, *.txt)"),
                               QStringLiteral("[FILE]"));
}

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
  return arguments;
}

// Qt's Japanese catalogue lacks the kinds the file dialog shows for what is
// not a file (a file's kind comes from the MIME database, Japanese already).
class FileKindsInJapanese : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const std::pair<const char*, const char16_t*> kinds[] = {
        {"Folder", u"フォルダー"},
        {"Drive", u"ドライブ"},
        {"Alias", u"エイリアス"},
        {"Shortcut", u"ショートカット"}};
    for (const auto& [english, japanese] : kinds) {
      if (std::strcmp(source, english) == 0) return QString::fromUtf16(japanese);
    }
    return {};
  }
  bool isEmpty() const override { return false; }
};

// The program is Japanese whatever the locale, Qt's own dialogs and buttons
// included; without the catalogue they stay English, which is no reason to stop.
void SpeakJapanese(QTranslator& translator, FileKindsInJapanese& kinds) {
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  if (translator.load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::installTranslator(&kinds);
  }
}

void Print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
}

// Answers what the command line asks of the terminal alone: its help, the
// version, or why it is wrong. Returns the exit status, or -1 when the window
// is to run with the parsed arguments.
int AnswerInTerminal(const QCommandLineParser& parser, bool parsed) {
  const QString usage = QStringLiteral(u"q_lvx: %1\n詳しくは「q_lvx --help」で。\n");
  if (!parsed) {
    Print(stderr, usage.arg(parser.errorText()));
    return kUsageError;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    Print(stdout, parser.helpText());
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    Print(stdout, QStringLiteral("q_lvx %1\n").arg(QCoreApplication::applicationVersion()));
    return 0;
  }
  if (parser.positionalArguments().size() > 1) {
    Print(stderr, usage.arg(QStringLiteral(u"開けるファイルは一つだけです。")));
    return kUsageError;
  }
  return -1;
}

// The options that QApplication takes out of the command line itself.
bool AllQtOptions(const QStringList& names) {
  static const QStringList qt = {"platform",        "platformpluginpath",
                                 "platformtheme",   "plugin",
                                 "qwindowgeometry", "qwindowtitle",
                                 "qwindowicon",     "geometry",
                                 "title",           "icon",
                                 "reverse",         "session",
                                 "display",         "name",
                                 "style",           "stylesheet",
                                 "widgetcount",     "nograb",
                                 "dograb",          "sync",
                                 "visual",          "cmap",
                                 "qmljsdebugger",   "testability"};
  return std::all_of(names.begin(), names.end(),
                     [](const QString& name) { return qt.contains(name); });
}

void NameTheApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Q_LVX"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QLVX_VERSION));
}

// A Wayland compositor places every window itself; no client can put its own
// anywhere. When the window is to reopen where it was and an X server is
// there as well (XWayland), the window goes through X, where it can; Qt's
// platform plugin is chosen before the application exists. A platform the
// user chose (QT_QPA_PLATFORM, or -platform, which Qt puts above it) stays.
void PreferXWhereThePlaceIsKept(const std::string& settingsPath) {
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY") ||
      !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    return;
  }
  QLVXSetting setting;
  common::ReadSettings(common::SettingsFile(settingsPath).store(), setting);
  if (setting.PositionFlg) qputenv("QT_QPA_PLATFORM", "xcb");
}

// Natively on Wayland the window never learns where it is: Qt reports the
// corner of its own surface, which would be written over the place kept for
// the next session under X. The window keeps the place it was given instead,
// so a settings file comes out of a Wayland session as it would out of one
// where the window was not moved.
class KeepGivenPlace : public QObject {
 public:
  explicit KeepGivenPlace(QWidget& window) : QObject(&window), place_(window.pos()) {
    window.installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Before the window's own close handler, which writes the place.
    if (event->type() == QEvent::Close) static_cast<QWidget*>(watched)->move(place_);
    return false;
  }

 private:
  QPoint place_;
};

}  // namespace

int main(int argc, char** argv) {
  NameTheApplication();
  {
    // Help, the version and a wrong command line need no display, so they are
    // answered before the window system is reached. Qt's own options
    // (-platform, -style) are left to the window's application, which takes
    // them and their values out; the rest is judged after it.
    QCommandLineParser probe;
    SetUpParser(probe);
    const bool parsed = probe.parse(ArgumentsOf(argc, argv));
    if (parsed ? probe.isSet(QStringLiteral("help")) || probe.isSet(QStringLiteral("version")) ||
                     probe.positionalArguments().size() > 1
               : !AllQtOptions(probe.unknownOptionNames())) {
      QCoreApplication terminal(argc, argv);
      QTranslator japanese;
      FileKindsInJapanese kinds;
      SpeakJapanese(japanese, kinds);
      QCommandLineParser parser;
      SetUpParser(parser);
      return AnswerInTerminal(parser, parser.parse(QCoreApplication::arguments()));
    }
  }

  const std::string settings =
      common::SettingsFilePath(common::CurrentSettingsLocation(QLVX_INSTALL_BINDIR));
  PreferXWhereThePlaceIsKept(settings);

  // The icon lives in the forms library, whose resources a static link does
  // not register by itself.
  Q_INIT_RESOURCE(q_lvx);
  QApplication app(argc, argv);
  QTranslator japanese;
  FileKindsInJapanese kinds;
  SpeakJapanese(japanese, kinds);
  QCommandLineParser parser;
  SetUpParser(parser);
  if (const int status = AnswerInTerminal(parser, parser.parse(QCoreApplication::arguments()));
      status >= 0) {
    return status;
  }
  // No display name: Qt would append it to every window's title.
  QApplication::setDesktopFileName(QStringLiteral("q_lvx"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/q_lvx.png")));
  RegisterFontSubstitutions();

  // The version note is read from the running file itself, which /proc names
  // whatever bytes the path to it holds.
  TMainForm form(QFile::decodeName(settings.c_str()), QStringLiteral("/proc/self/exe"));
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    new KeepGivenPlace(form);
  }
  CloseOnShutdownRequests(form);
  form.show();

  if (!parser.positionalArguments().isEmpty()) {
    OpenAtStart(form, parser.positionalArguments().constFirst());
  }
  return app.exec();
}
