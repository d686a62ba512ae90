/*
 * Passes each message to one replaceable handler, or to stderr while none is set.
 */
#include "MessageBox.h"

#include <cstdio>

namespace PYX {
namespace {

void WriteToStderr(const char* text, const char* caption)
{
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
}

MessageBoxHandler g_Handler = nullptr;

}  // namespace

void ShowMessageBox(const char* text, const char* caption)
{
    (g_Handler ? g_Handler : WriteToStderr)(text, caption);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // Kept for the caller, which can put it back when its own handler is done.
    MessageBoxHandler previous = g_Handler;
    g_Handler = handler;
    return previous;
}

}  // namespace PYX
