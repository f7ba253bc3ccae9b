#pragma once
// Clears every class-wide field of the game and the engine when a scene is torn down, so the
// next scene (a test building the scene again, a restart) starts from nothing.

namespace dl {

// Call after the scene is destroyed and before the services it used (stores, HTTP client,
// audio device, runtime) go away: the engine's current services fall back to their defaults.
void ResetClassWideState();

}  // namespace dl
