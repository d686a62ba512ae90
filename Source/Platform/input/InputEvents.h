#pragma once
// Hands one SDL event straight to the current input system, as if SDL had queued
// it, but keeping the event's own time stamp (SDL_PushEvent replaces it).

#include <SDL.h>

namespace PYX {

void FeedInputEvent(const SDL_Event& event);

}  // namespace PYX
