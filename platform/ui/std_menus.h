#pragma once
// The standard File, Edit and Window item lists, each ending in `next`.
#include "platform/ui/menu.h"

TMenuItem* StdFileMenuItems(TMenuItem* next);
TMenuItem* StdEditMenuItems(TMenuItem* next);
TMenuItem* StdWindowMenuItems(TMenuItem* next);
