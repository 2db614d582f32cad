// The program: one main window over the event loop.
#include <QApplication>
#include <QFile>
#include <QIcon>

#include "Unit1.h"
#include "settings_io.h"
#include "ui_support.h"

int main(int argc, char** argv) {
  // The icon lives in the forms library, whose resources a static link does
  // not register by itself.
  Q_INIT_RESOURCE(q_lvx);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Q_LVX");
  QApplication::setApplicationDisplayName("Q_LVX");
  QApplication::setDesktopFileName("q_lvx");
  QApplication::setWindowIcon(QIcon(":/q_lvx.png"));
  RegisterFontSubstitutions();

  const QString exe = QCoreApplication::applicationFilePath();
  const QString settings =
      QFile::decodeName(common::SettingsFilePath(QFile::encodeName(exe).toStdString()).c_str());
  TMainForm form(settings, exe);
  form.show();
  return app.exec();
}
