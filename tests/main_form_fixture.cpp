/*
 * Runs the main form on settings and state kept under the test's own folder, and reads its ini
 * file, display image and memo text back for assertions.
 */
#include "main_form_fixture.h"

#include <QTest>
#include <cstdlib>

void MainFormTest::SetUp() { ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1); }

std::unique_ptr<TMainForm> MainFormTest::Start() {
  auto form = std::make_unique<TMainForm>(QString::fromStdString(dir / "q_lvx.ini"),
                                          QString(Q_LVX_PATH), fake.Seam());
  form->show();
  form->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  return form;
}

std::string MainFormTest::Ini() const { return ReadAll(dir / "q_lvx.ini"); }

QImage MainFormTest::Shown(TMainForm& form) { return form.Display2->grab().toImage(); }

QString MainFormTest::Text(TMainForm& form) {
  // The raw text parts paragraphs with U+2029, so it is turned into newlines for comparison with
  // ordinary strings.
  return form.DataMemo->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}
