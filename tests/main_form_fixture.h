// The main window on the offscreen platform, with its settings file and its
// kept text in a folder of the test's own and every dialog answered by a fake.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>
#include <string>

#include "fake_dialogs.h"
#include "forms/Unit1.h"
#include "temp_dir.h"

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A new main window on dir's settings file, shown and active.
  std::unique_ptr<TMainForm> Start();
  // The settings file as the last window left it.
  std::string Ini() const;

  // The display as it shows now.
  static QImage Shown(TMainForm& form);
  // The text area's text, lines ended by \n.
  static QString Text(TMainForm& form);

  TempDir dir;
  FakeDialogs fake;
};
