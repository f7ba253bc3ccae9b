#pragma once
// Key names of the local store that the feedback layer reads and writes. The main mode's
// ConstParam names the same keys with the same text.

namespace dl::sound_keys {

// int: 0 = sound effects on, any other value = off. Background music ignores it.
inline constexpr const char* Audio = "Audio";
// int: 0 = music on, any other value = off.
inline constexpr const char* Music = "Music";

}  // namespace dl::sound_keys
