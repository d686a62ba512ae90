#pragma once
// The system's message box. Without a handler it writes to stderr; the window layer
// installs one that shows a real box, and tests install one that records the texts.

namespace PYX {

using MessageBoxHandler = void (*)(const char* text, const char* caption);

void ShowMessageBox(const char* text, const char* caption);
// Returns the previous handler; null restores the stderr fallback.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace PYX
