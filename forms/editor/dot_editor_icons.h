// The dot editor's toolbar pictures, drawn in code so that they follow the
// window's scale and need no image files.
#pragma once

#include <QIcon>

#include "forms/editor/tool.h"

// The picture of tool; an empty icon for any other value.
QIcon ToolIcon(int tool);
// Mirror drawing's pictures: a shape and its image across a dashed axis,
// upright for left and right (vertical) or lying for above and below.
QIcon MirrorIcon(bool vertical);
