#include "platform/ui/stddlg/file_dialog.h"
