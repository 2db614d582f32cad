// The dot editor's toolbar pictures, drawn in code so that they follow the
// window's scale and need no image files.
#pragma once

#include <QIcon>

#include "forms/editor/tool.h"

// The picture of tool; an empty icon for any other value.
QIcon ToolIcon(int tool);
