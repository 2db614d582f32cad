// The data file named on the command line.
#pragma once

#include <QString>

class TMainForm;

// Opens argument in form as soon as the event loop runs (the window is on the
// screen by then, to be the parent of a refusal's box), exactly as the open
// command would: same checks, same messages. A relative name is taken from
// the working folder and shown in full, as the open dialog would give it.
void OpenAtStart(TMainForm& form, const QString& argument);
