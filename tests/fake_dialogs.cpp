/*
 * Builds the callbacks that stand in for file choosers, message boxes and modal dialogs: they note
 * the request in the FakeDialogs object and return its scripted answer at once.
 */
#include "fake_dialogs.h"

#include <gtest/gtest.h>

#include <QTest>

DialogSeam FakeDialogs::Seam() {
  DialogSeam s;
  // The callbacks hold their own copy of this helper, as they are called after Seam() has
  // returned.
  auto asked = [this](const QString& start, const QString& filter, const QString& suffix) {
    lastStart = start;
    lastFilter = filter;
    lastSuffix = suffix;
  };
  s.openFile = [this, asked](QWidget*, const QString& start, const QString& filter,
                             const QString& suffix) {
    ++opens;
    asked(start, filter, suffix);
    return fileToOpen;
  };
  s.saveFile = [this, asked](QWidget*, const QString& start, const QString& filter,
                             const QString& suffix) {
    ++saves;
    asked(start, filter, suffix);
    return fileToSave;
  };
  s.chooseFolder = [this](QWidget*, const QString&) { return folder; };
  s.chooseColor = [this](QWidget*, const QColor&) { return color; };
  s.information = [this](QWidget*, const QString& caption, const QString& text) {
    captions << caption;
    infos << text;
  };
  s.error = [this](QWidget*, const QString&, const QString& text) { errors << text; };
  s.exec = [this](QDialog& d) {
    ++runs;
    // show() returns at once, where exec() would block the test; onExec then supplies the result.
    d.show();
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    return onExec(d);
  };
  return s;
}
