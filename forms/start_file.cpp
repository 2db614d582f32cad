/*
 * Fixes the path now and queues its opening on the form, whose destruction cancels it.
 */
#include "forms/start_file.h"

#include <QFileInfo>
#include <QTimer>

#include "forms/Unit1.h"

void OpenAtStart(TMainForm& form, const QString& argument) {
  const QString file = QFileInfo(argument).absoluteFilePath();
  QTimer::singleShot(0, &form, [&form, file] { form.OpenDataFile(file); });
}
