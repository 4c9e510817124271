#pragma once

// Ties the running program to its menu entry: the desktop file it belongs to, and the icon its
// windows show in task bars and docks.
void ApplyDesktopIdentity();
